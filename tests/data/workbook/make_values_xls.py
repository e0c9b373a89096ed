#!/usr/bin/env python3
"""Writes values.xls: a minimal BIFF8 workbook in a compound document, for the import test.

Sheet "static": A1 "Ua", A2 400.5, B3 -12.  Sheet "curve": C5 "δf%".
Run: python3 make_values_xls.py values.xls
"""
import struct
import sys

ENDOFCHAIN, FREESECT, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF


def rec(kind, body):
    return struct.pack('<HH', kind, len(body)) + body


def bof(dt):
    return rec(0x0809, struct.pack('<HHHHII', 0x0600, dt, 0x0DBB, 0x07CC, 0, 6))


def xl_string(text):  # XLUnicodeString, UTF-16
    return struct.pack('<HB', len(text), 1) + text.encode('utf-16-le')


def short_string(text):  # ShortXLUnicodeString, UTF-16
    return struct.pack('<BB', len(text), 1) + text.encode('utf-16-le')


def sheet_stream(cells):
    rows = [r for r, _, _ in cells]
    cols = [c for _, c, _ in cells]
    out = bof(0x0010)
    out += rec(0x0200, struct.pack('<IIHHH', min(rows), max(rows) + 1, min(cols), max(cols) + 1, 0))
    for r, c, v in cells:
        if isinstance(v, int) and not isinstance(v, bool):  # index into the shared strings
            out += rec(0x00FD, struct.pack('<HHHI', r, c, 15, v))
        else:
            out += rec(0x0203, struct.pack('<HHHd', r, c, 15, v))
    return out + rec(0x000A, b'')


def workbook_stream():
    strings = ['Ua', 'δf%']
    sheets = [('static', [(0, 0, 0), (1, 0, 400.5), (2, 1, -12.0)]), ('curve', [(4, 2, 1)])]
    sst = struct.pack('<II', len(strings), len(strings)) + b''.join(xl_string(s) for s in strings)
    font = rec(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + short_string('Arial'))
    xf = rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    cell_xf = rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, 0, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    head_wo_sheets = bof(0x0005) + rec(0x0042, struct.pack('<H', 1200)) + font * 5 + xf * 15 + cell_xf
    sheet_bodies = [sheet_stream(cells) for _, cells in sheets]
    bound_len = sum(4 + 6 + 2 + 2 * len(name) for name, _ in sheets)
    tail = rec(0x00FC, sst) + rec(0x000A, b'')
    offset = len(head_wo_sheets) + bound_len + len(tail)
    bound = b''
    for (name, _), body in zip(sheets, sheet_bodies):
        bound += rec(0x0085, struct.pack('<IBB', offset, 0, 0) + short_string(name))
        offset += len(body)
    return head_wo_sheets + bound + tail + b''.join(sheet_bodies)


def compound(stream):
    stream = stream.ljust(max(4096, (len(stream) + 511) // 512 * 512), b'\0')  # no mini stream
    n = len(stream) // 512
    fat = [FATSECT] + [i + 2 for i in range(n - 1)] + [ENDOFCHAIN, ENDOFCHAIN]
    fat += [FREESECT] * (128 - len(fat))
    dir_sector = 1 + n

    def entry(name, kind, child, start, size):
        raw = name.encode('utf-16-le') + b'\0\0' if name else b''
        return (raw.ljust(64, b'\0') + struct.pack('<HBBIII', len(raw), kind, 1, NOSTREAM, NOSTREAM, child)
                + b'\0' * 16 + b'\0' * 4 + b'\0' * 16 + struct.pack('<IQ', start, size))

    directory = (entry('Root Entry', 5, 1, ENDOFCHAIN, 0) + entry('Workbook', 2, NOSTREAM, 1, len(stream))
                 + entry('', 0, NOSTREAM, 0, 0) * 2)
    header = (b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\0' * 16
              + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
              + struct.pack('<IIIIIIIII', 0, 1, dir_sector, 0, 4096, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
              + struct.pack('<I', 0) + struct.pack('<I', FREESECT) * 108)
    return header + struct.pack('<128I', *fat) + stream + directory


if __name__ == '__main__':
    with open(sys.argv[1] if len(sys.argv) > 1 else 'values.xls', 'wb') as f:
        f.write(compound(workbook_stream()))
