#pragma once
// Harmonics 1 to 40 of one phase: 128 voltage and 128 current samples, taken
// as one period of the fundamental, go through one 128-point complex transform
// (voltage real, current imaginary); the two spectra are separated and each
// harmonic is given in percent of its channel's fundamental.
#include <array>
#include <cstdint>

namespace station {

struct Harmonics {
    // Constant tables, written by fft_init.
    std::array<float, 64> fft_cos{};           // cos(k pi / 64)
    std::array<float, 64> fft_sin{};           // sin(k pi / 64)
    std::array<std::uint8_t, 64> fft_bitrev{}; // the six bits of the index reversed

    // Input: 0..127 voltage samples, 128..255 current samples, in time order.
    std::array<std::int32_t, 256> fft_in{};

    // Outputs of the last run: element h-1 is harmonic h in percent of the
    // fundamental (element 0 is 100); distortion in percent.
    std::array<float, 40> harm_u{};
    std::array<float, 40> harm_i{};
    float thd_u = 0.0f;
    float thd_i = 0.0f;
};

void fft_init(Harmonics& h);

// Reads fft_in and the tables, writes harm_u, harm_i, thd_u and thd_i. A
// channel whose fundamental is 0 keeps unscaled magnitudes and its distortion
// the unscaled sum of squares. Error 6 when the samples are too large for the
// sums of the first stage or a percentage leaves the fixed-point range.
void fft_harmonics(Harmonics& h);

} // namespace station
