#pragma once
// A small Windows metafile built word by word: a red rectangle on a 100 x 50
// window, with the placeable header that logo files carry.
#include <QByteArray>
#include <QtEndian>
#include <initializer_list>

namespace testing_support {

inline QByteArray logoWmf() {
    QByteArray out;
    auto w16 = [&out](int v) {
        const quint16 le = qToLittleEndian(quint16(v));
        out.append(reinterpret_cast<const char*>(&le), 2);
    };
    auto w32 = [&](quint32 v) {
        w16(int(v & 0xFFFF));
        w16(int(v >> 16));
    };
    // Placeable header: key, handle, bounds, units per inch, reserved, checksum.
    w32(0x9AC6CDD7u);
    w16(0);
    for (int v : {0, 0, 100, 50})
        w16(v);
    w16(1440);
    w32(0);
    quint16 sum = 0;
    for (int k = 0; k < 20; k += 2)
        sum ^= quint16(quint8(out[k]) | (quint8(out[k + 1]) << 8));
    w16(sum);

    auto record = [&](int function, std::initializer_list<int> params) {
        w32(quint32(3 + params.size()));
        w16(function);
        for (int p : params)
            w16(p);
    };
    // Header: type, header words, version, size in words, objects, largest record, unused.
    const int words = 9 + 5 + 5 + 7 + 4 + 7 + 3;
    w16(1);
    w16(9);
    w16(0x0300);
    w32(quint32(words));
    w16(1);
    w32(7);
    w16(0);
    record(0x020B, {0, 0});            // window origin
    record(0x020C, {50, 100});         // window extent
    record(0x02FC, {0, 0x00FF, 0, 0}); // solid red brush
    record(0x012D, {0});               // select it
    record(0x041B, {45, 95, 5, 5});    // rectangle
    record(0x0000, {});                // end
    return out;
}

} // namespace testing_support
