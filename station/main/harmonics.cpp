/*
 * Computes the harmonic content of one phase. fft_init fills the cosine, sine and bit-reversal
 * tables that fft_harmonics reads, so it must run first. fft_harmonics packs both channels into
 * one complex transform, then splits the spectra by conjugate symmetry and scales harmonics 2 to
 * 40 and the distortion to percent of each fundamental.
 */
#include "station/main/harmonics.h"

#include "platform/runtime/errors.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace station {

namespace {

// sin(pi/64) stands one unit in the last place below the nearest single, in
// all four places, so that results agree with the established figures.
constexpr float kSinPi64 = 0.049067672f;

std::int32_t checkedSum(std::int32_t a, std::int32_t b) {
    std::int32_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) platform::raise(6);
    return r;
}

std::int32_t checkedDifference(std::int32_t a, std::int32_t b) {
    std::int32_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) platform::raise(6);
    return r;
}

// A percentage as it is kept: four decimals (a half to even), then two
// decimals (a half away from zero), read back as a single.
float percent(double x) {
    constexpr double kLimit = 922337203685477.5807; // the fixed-point range
    if (!std::isfinite(x) || std::fabs(x) > kLimit) platform::raise(6);
    // Example: 0.125 gives 1250 ten-thousandths, then (1250 + 50) / 100 truncated to 13, so 0.13;
    // -0.125 gives -0.13, as rounding works on the magnitude and the sign is put back.
    const double tenThousandths = std::nearbyint(x * 10000.0);
    const double hundredths = std::trunc((std::fabs(tenThousandths) + 50.0) / 100.0);
    return static_cast<float>(std::copysign(hundredths, x) / 100.0);
}

} // namespace

void fft_init(Harmonics& h) {
    for (int k = 0; k < 64; ++k) {
        const long double angle = static_cast<long double>(k) * std::numbers::pi_v<long double> / 64.0L;
        h.fft_cos[k] = static_cast<float>(std::cos(angle));
        h.fft_sin[k] = static_cast<float>(std::sin(angle));
        int reversed = 0;
        // Reverses the six index bits: 1 becomes 32, and 6 (000110) becomes 24 (011000).
        for (int bit = 0; bit < 6; ++bit)
            if (k & (1 << bit)) reversed |= 1 << (5 - bit);
        h.fft_bitrev[k] = static_cast<std::uint8_t>(reversed);
    }
    // Forces cos(pi/2) to exactly 0; sin(63 pi/64), cos(31 pi/64) and -cos(33 pi/64) all equal
    // sin(pi/64).
    h.fft_cos[32] = 0.0f;
    h.fft_sin[1] = kSinPi64;
    h.fft_sin[63] = kSinPi64;
    h.fft_cos[31] = kSinPi64;
    h.fft_cos[33] = -kSinPi64;
}

void fft_harmonics(Harmonics& h) {
    // Real parts in double, imaginary parts in single precision throughout.
    std::array<double, 129> re{};
    std::array<float, 129> im{};
    const auto& u = h.fft_in;
    const std::int32_t* c = h.fft_in.data() + 128;

    // Bit reversal and the first butterfly stage in one pass: the table covers six bits, and the
    // seventh (offset 64) is handled by sum and difference, e.g. i = 1 pairs samples 32 and 96
    // into elements 2 and 3.
    for (int i = 0; i < 64; ++i) {
        const int r = h.fft_bitrev[i];
        re[2 * i] = checkedSum(u[r], u[r + 64]);
        re[2 * i + 1] = checkedDifference(u[r], u[r + 64]);
        im[2 * i] = static_cast<float>(checkedSum(c[r], c[r + 64]));
        im[2 * i + 1] = static_cast<float>(checkedDifference(c[r], c[r + 64]));
    }

    // Each butterfly multiplies element b by cos - i sin of k pi/64, a forward transform; k = j *
    // 128 / len, so len 4, j 1 gives k 32, the quarter turn.
    for (int len = 4; len <= 128; len *= 2) {
        const int half = len / 2;
        for (int s = 0; s < 128; s += len) {
            for (int j = 0; j < half; ++j) {
                const int k = j * 128 / len;
                const int a = s + j;
                const int b = a + half;
                const float cs = h.fft_cos[k];
                const float sn = h.fft_sin[k];
                const float sinIm = sn * im[b];
                const float cosIm = cs * im[b];
                const double tr = double(cs) * re[b] + double(sinIm);
                const auto ti = static_cast<float>(double(cosIm) - double(sn) * re[b]);
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] = re[a] + tr;
                im[a] = im[a] + ti;
            }
        }
    }

    float thdU = 0.0f;
    float thdI = 0.0f;
    for (int n = 1; n <= 40; ++n) {
        const int m = 128 - n;
        // With voltage real and current imaginary, A and B give twice the voltage magnitude and C
        // and D twice the current magnitude at harmonic n, from bins n and 128 - n; the factor 2
        // cancels in the percentages.
        const double A = re[n] + re[m];
        const float B = im[n] - im[m];
        const double C = re[n] - re[m];
        const float D = im[m] + im[n];
        const float B2 = B * B;
        const float D2 = D * D;
        const double E = A * A + double(B2);
        const auto F = static_cast<float>(C * C + double(D2));
        h.harm_u[n - 1] = static_cast<float>(std::sqrt(E));
        h.harm_i[n - 1] = static_cast<float>(std::sqrt(double(F)));
        // harm_u[0] and harm_i[0] keep the raw fundamental until after the loop, because every
        // division here uses them.
        if (n >= 2) {
            thdU = static_cast<float>(double(thdU) + E);
            thdI = thdI + F;
            // the quotient and the factor 100 in single precision
            if (h.harm_u[0] > 0.0f) h.harm_u[n - 1] = percent(h.harm_u[n - 1] / h.harm_u[0] * 100.0f);
            if (h.harm_i[0] > 0.0f) h.harm_i[n - 1] = percent(h.harm_i[n - 1] / h.harm_i[0] * 100.0f);
        }
    }
    if (h.harm_u[0] > 0.0f) thdU = percent(std::sqrt(double(thdU)) / h.harm_u[0] * 100.0);
    if (h.harm_i[0] > 0.0f) thdI = percent(std::sqrt(double(thdI)) / h.harm_i[0] * 100.0);
    h.thd_u = thdU;
    h.thd_i = thdI;
    h.harm_u[0] = 100.0f;
    h.harm_i[0] = 100.0f;
}

} // namespace station
