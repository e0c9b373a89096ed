#pragma once
// Replies of the transient curve and harmonic commands, built through the
// frame layouts, for the reader tests and the benchmark.
#include "station/link/frames.h"

#include <QByteArray>

#include <array>

namespace testing_support {

struct CurveReply {
    int phase = 0;
    float tolerance = 0.05f;
    std::array<int, 200> samples{};
    int recoveryMs = 0;
    int extreme = 0;
    float scale = 1.0f;
};

// Counts go out as their low 16 bits, as the instrument's unsigned words.
inline QByteArray
curveFrame(const CurveReply& r,
           station::frames::Command command = station::frames::Command::IncreaseVoltageCurve) {
    station::frames::TransientReply reply;
    reply.phase = quint8(r.phase);
    reply.tolerance = r.tolerance;
    for (std::size_t i = 0; i < reply.samples.size(); ++i)
        reply.samples[i] = quint16(r.samples[i]);
    reply.recoveryMs = quint16(r.recoveryMs);
    reply.extreme = quint16(r.extreme);
    reply.scale = r.scale;
    return station::frames::encodeTransient(reply, 1, command);
}

// 128 voltage and 128 current samples as 16-bit patterns.
inline QByteArray harmonicFrame(int phase, const std::array<int, 128>& u, const std::array<int, 128>& i) {
    station::frames::HarmonicReply reply;
    reply.phase = quint8(phase);
    for (std::size_t k = 0; k < reply.voltage.size(); ++k) {
        reply.voltage[k] = qint16(quint16(u[k]));
        reply.current[k] = qint16(quint16(i[k]));
    }
    return station::frames::encodeHarmonic(reply, 1);
}

} // namespace testing_support
