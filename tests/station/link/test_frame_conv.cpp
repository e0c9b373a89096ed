/*
 * Tests the conversions between link buffers and values. frame_single reads a little-endian single
 * from rx_buf and returns its text. frame_int16 reads a big-endian word from blk_buf.
 * single_to_frame writes a single into tx_single high byte first. Failures are checked by the
 * error code errorOf reports: 9 for a read outside the data, 6 for a position out of 16-bit range
 * or a value that is not finite, 13 when no reply is held. The last test feeds what
 * single_to_frame wrote back through frame_single, the way a reply carries it.
 */
#include "platform/runtime/conversions.h"
#include "station/link/frame_conv.h"
#include "support/error_of.h"

#include <QtTest>
#include <limits>

using station::LinkBuffers;

namespace {

// "AA 01 02" -> bytes
QByteArray hex(const char* text) {
    // Spaces are dropped before decoding, so rows can be written byte by byte.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

class TestFrameConv : public QObject {
    Q_OBJECT
  private slots:
    void frameSingle_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        // The value starts at offset + 4 × field: here 3 + 0, so bytes 3 to 6 give 50.
        QTest::newRow("first static value") << hex("AA 01 02 00 00 48 42 55 66") << 0 << 3 << 0 << "50";
        // Field 1 at offset 3 reads bytes 7 to 10, which hold -1.
        QTest::newRow("k-th value of a layout")
            << hex("AA 01 02 00 00 48 42 00 00 80 BF 00") << 1 << 3 << 0 << "-1";
        QTest::newRow("minus one") << hex("00 00 80 BF") << 0 << 0 << 0 << "-1";
        QTest::newRow("below one") << hex("CD CC 4C 3F") << 0 << 0 << 0 << "0.8";
        QTest::newRow("zero") << hex("00 00 00 00") << 0 << 0 << 0 << "0";
        // The text carries seven significant digits and switches to exponent form for 12345678.
        QTest::newRow("seven digits") << hex("AB AA AA 3E") << 0 << 0 << 0 << "0.3333333";
        QTest::newRow("exponent form") << hex("4E 61 3C 4B") << 0 << 0 << 0 << "1.234568E+07";
        QTest::newRow("last four bytes") << hex("AA 00 00 48 42") << 0 << 1 << 0 << "50";
        // Four bytes are needed from index 1, and only three are left.
        QTest::newRow("one byte short") << hex("AA 00 00 48") << 0 << 1 << 9 << "";
        QTest::newRow("negative index") << hex("00 00 48 42") << 0 << -1 << 9 << "";
        // 8191 × 4 still fits in 16 bits but lands far past a four-byte reply, so this is a range
        // error, not an overflow.
        QTest::newRow("field far past reply") << hex("00 00 48 42") << 8191 << 0 << 9 << "";
        // 8192 × 4 = 32768 no longer fits a signed 16-bit position, so the error is 6.
        QTest::newRow("field over 16 bits") << hex("00 00 48 42") << 8192 << 0 << 6 << "";
        QTest::newRow("field under 16 bits") << hex("00 00 48 42") << -8193 << 0 << 6 << "";
        // -8192 × 4 = -32768 still fits; adding offset 32767 gives position -1, a plain error 9.
        QTest::newRow("lowest field back inside") << hex("00 00 48 42") << -8192 << 32767 << 9 << "";
        // The offset 40000 alone is above 32767.
        QTest::newRow("offset over 16 bits") << hex("00 00 48 42") << 0 << 40000 << 6 << "";
        // Non-finite values are refused with 6 rather than turned into text.
        QTest::newRow("infinity") << hex("00 00 80 7F") << 0 << 0 << 6 << "";
        QTest::newRow("not a number") << hex("00 00 C0 7F") << 0 << 0 << 6 << "";
    }
    void frameSingle() {
        QFETCH(QByteArray, reply);
        QFETCH(int, field);
        QFETCH(int, offset);
        QFETCH(int, error);
        QFETCH(QString, text);
        LinkBuffers link;
        link.rx_buf = reply;
        QString got;
        QCOMPARE(errorOf([&] { got = station::frame_single(link, field, offset); }), error);
        // On error, got keeps its empty start value.
        QCOMPARE(got, text);
    }
    void frameSingleWithoutReplyIsTypeMismatch() {
        LinkBuffers link; // the state after a time-out
        // Field 0 gives a valid position, so the missing rx_buf is what fails.
        QCOMPARE(errorOf([&] { station::frame_single(link, 0, 3); }), 13);
        QCOMPARE(errorOf([&] { station::frame_single(link, 9000, 3); }), 6); // overflow comes first
    }

    void frameInt16_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("value");
        QTest::newRow("minus two") << 10 << hex("FF FE") << 0 << -2;
        // 01 2C is 0x012C = 300, read high byte first.
        QTest::newRow("high byte first") << 10 << hex("01 2C") << 0 << 300;
        QTest::newRow("lowest") << 10 << hex("80 00") << 0 << -32768;
        QTest::newRow("highest") << 0 << hex("7F FF") << 0 << 32767;
        // 60034 is the last offset where two bytes fit and 60035 is a range error, so the buffer
        // is 60036 bytes long.
        QTest::newRow("last two bytes") << 60034 << hex("12 34") << 0 << 0x1234;
        QTest::newRow("last byte alone") << 60035 << QByteArray() << 9 << 0;
        QTest::newRow("negative") << -1 << QByteArray() << 9 << 0;
        QTest::newRow("far past") << std::numeric_limits<int>::max() << QByteArray() << 9 << 0;
    }
    void frameInt16() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        QFETCH(int, value);
        LinkBuffers link;
        // Writes the bytes under test in place; rows without bytes leave the buffer as it is.
        link.blk_buf.replace(offset, bytes.size(), bytes);
        // Confirms the setup kept blk_buf at full size, so the range checks meet the real buffer
        // end.
        QCOMPARE(link.blk_buf.size(), LinkBuffers::kBlockSize);
        qint16 got = 0;
        QCOMPARE(errorOf([&] { got = station::frame_int16(link, offset); }), error);
        QCOMPARE(int(got), value);
    }

    void singleToFrame_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QByteArray>("frame");
        // tx_single holds the single high byte first, so 50 is 42 48 00 00.
        QTest::newRow("fifty") << 50.0f << hex("42 48 00 00");
        QTest::newRow("minus one") << -1.0f << hex("BF 80 00 00");
        QTest::newRow("zero") << 0.0f << hex("00 00 00 00");
        // 1/3 goes out as the single nearest 0.3333333, not its own bits 3EAAAAAB
        QTest::newRow("third through seven digits") << 1.0f / 3.0f << hex("3E AA AA AA");
        // The same seven-digit rounding applies here. 12345678 goes out as the single of 12345680,
        // 4B3C6150, not as its own bits 4B3C614E.
        QTest::newRow("large") << 12345678.0f << QByteArray::fromHex("4B3C6150");
    }
    void singleToFrame() {
        QFETCH(float, value);
        QFETCH(QByteArray, frame);
        LinkBuffers link;
        station::single_to_frame(link, value);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(link.tx_single.data()), 4).toHex(' '),
                 frame.toHex(' '));
    }
    void singleToFrameRefusesNonFinite() {
        LinkBuffers link;
        QCOMPARE(errorOf([&] { station::single_to_frame(link, std::numeric_limits<float>::infinity()); }), 6);
        QCOMPARE(errorOf([&] { station::single_to_frame(link, std::numeric_limits<float>::quiet_NaN()); }),
                 6);
    }
    void valueSentIsReadBackAsItsText() {
        // the parameter window sends indexes 3..0: least significant byte first
        for (float v : {50.0f, -12.5f, 0.8f, 1.0f / 3.0f, 230.4567f, 1e-5f}) {
            LinkBuffers link;
            station::single_to_frame(link, v);
            QByteArray reply;
            for (int i = 3; i >= 0; --i)
                reply.append(char(link.tx_single[i]));
            link.rx_buf = reply;
            // The text read back must equal platform::singleToText of the value that was sent.
            QCOMPARE(station::frame_single(link, 0, 0), platform::singleToText(v));
        }
    }
};

QTEST_GUILESS_MAIN(TestFrameConv)
#include "test_frame_conv.moc"
