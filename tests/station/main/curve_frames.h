#pragma once
// Replies of the transient curve and harmonic commands built byte by byte, for
// the reader tests and the benchmark.
#include <QByteArray>

#include <array>
#include <bit>
#include <cstdint>

namespace testing_support {

struct CurveReply {
    int phase = 0;
    float tolerance = 0.05f;
    std::array<int, 200> samples{};
    int recoveryMs = 0;
    int extreme = 0;
    float scale = 1.0f;
};

inline void putU16(QByteArray& f, int at, int v) {
    f[at] = char((v >> 8) & 0xFF);
    f[at + 1] = char(v & 0xFF);
}

inline void putSingle(QByteArray& f, int at, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k)
        f[at + k] = char((bits >> (8 * k)) & 0xFF);
}

inline QByteArray finishFrame(QByteArray f) {
    int sum = 0;
    for (int k = 0; k < f.size() - 1; ++k)
        sum += quint8(f[k]);
    f[f.size() - 1] = char(sum & 0xFF);
    return f;
}

inline QByteArray curveFrame(const CurveReply& r) {
    QByteArray f(417, '\0');
    f[0] = char(0xAA);
    f[3] = char(r.phase);
    putSingle(f, 4, r.tolerance);
    for (int i = 1; i <= 200; ++i)
        putU16(f, 2 * i + 6, r.samples[std::size_t(i - 1)]);
    putU16(f, 408, r.recoveryMs);
    putU16(f, 410, r.extreme);
    putSingle(f, 412, r.scale);
    return finishFrame(f);
}

// 128 voltage and 128 current samples as unsigned 16-bit patterns.
inline QByteArray harmonicFrame(int phase, const std::array<int, 128>& u, const std::array<int, 128>& i) {
    QByteArray f(517, '\0');
    f[0] = char(0xAA);
    f[3] = char(phase);
    for (int k = 0; k < 128; ++k) {
        putU16(f, 4 + 2 * k, u[std::size_t(k)] & 0xFFFF);
        putU16(f, 260 + 2 * k, i[std::size_t(k)] & 0xFFFF);
    }
    return finishFrame(f);
}

} // namespace testing_support
