/*
 * Fixes the text forms of numbers. formatNumber and formatSingle apply a picture pattern, val
 * reads the leading number in a text, and cint and clng round to 16- and 32-bit whole numbers.
 * singleToText and doubleToText give the general text of a float or a double. Each case is a data
 * row fed through one assertion; out-of-range or non-finite input must raise 6 and unreadable text
 * 13, both read through errorOf.
 */
#include "platform/runtime/conversions.h"
#include "platform/runtime/number_format.h"
#include "support/error_of.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace platform;

class TestNumberText : public QObject {
    Q_OBJECT
  private slots:
    // In a pattern 0 is a required digit and # an optional one. Rounding works on the decimal
    // value, half away from zero, so 2.675 gives 2.68 and -1.005 gives -1.01 even though the
    // doubles lie just below those values. Integer placeholders never limit the digits, and
    // optional decimals drop trailing zeros but keep the point (5 with ##0.## gives 5.). A
    // negative that rounds to zero loses its sign, % multiplies by 100, and other characters are
    // copied.
    void patterns_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("one decimal") << 230.456 << "######0.0"
                                     << "230.5";
        QTest::newRow("half of last place up") << 0.05 << "######0.0"
                                               << "0.1";
        QTest::newRow("zero keeps required digits") << 0.0 << "######0.00"
                                                    << "0.00";
        QTest::newRow("decimal not binary half") << 2.675 << "######0.00"
                                                 << "2.68";
        QTest::newRow("negative half away from zero") << -1.005 << "######0.00"
                                                      << "-1.01";
        // 9.996 rounds to 10.00, so the carry adds an integer digit.
        QTest::newRow("carry into integer") << 9.996 << "######0.00"
                                            << "10.00";
        QTest::newRow("more digits than placeholders") << 123456789.5 << "######0.0"
                                                       << "123456789.5";
        // Even 1e20 is written out in full digits, not in exponent form.
        QTest::newRow("huge") << 1e20 << "0.0"
                              << "100000000000000000000.0";
        QTest::newRow("negative") << -12.5 << "######0.0"
                                  << "-12.5";
        QTest::newRow("negative rounding to zero has no sign") << -0.04 << "######0.0"
                                                               << "0.0";
        QTest::newRow("optional decimal dropped") << 5.0 << "###0.0#"
                                                  << "5.0";
        QTest::newRow("optional decimal shown") << 5.25 << "###0.0#"
                                                << "5.25";
        QTest::newRow("optional decimal rounded") << 5.255 << "###0.0#"
                                                  << "5.26";
        QTest::newRow("optional decimal zero dropped") << 5.201 << "###0.0#"
                                                       << "5.2";
        QTest::newRow("no decimals left keeps point") << 5.0 << "##0.##"
                                                      << "5.";
        QTest::newRow("two optional decimals") << 12.345 << "##0.##"
                                               << "12.35";
        QTest::newRow("rounds up to whole") << 0.999 << "##0.##"
                                            << "1.";
        QTest::newRow("tiny to zero") << 0.004 << "##0.##"
                                      << "0.";
        QTest::newRow("three decimals") << 0.1234 << "######0.0##"
                                        << "0.123";
        QTest::newRow("three decimals rounded") << 1.0005 << "######0.0##"
                                                << "1.001";
        QTest::newRow("three decimals trimmed") << 1.5 << "######0.0##"
                                                << "1.5";
        QTest::newRow("fixed three") << 2.0 << "######0.000"
                                     << "2.000";
        QTest::newRow("two digits") << 7.0 << "00"
                                    << "07";
        // 6.5 with 00 gives 07, because patterns round half away from zero, unlike cint's half to
        // even.
        QTest::newRow("two digits rounded") << 6.5 << "00"
                                            << "07";
        QTest::newRow("three digit hours") << 123.0 << "00"
                                           << "123";
        QTest::newRow("harmonic order") << 5.0 << "00:   "
                                        << "05:   ";
        QTest::newRow("harmonic order 40") << 40.0 << "00:   "
                                           << "40:   ";
        QTest::newRow("unit after digits") << 12.34 << "##0.0V"
                                           << "12.3V";
        QTest::newRow("seconds") << 1.2345 << "##0.000s"
                                 << "1.235s";
        // 0.256 with 0% is 25.6 rounded to 26.
        QTest::newRow("percent") << 0.256 << "0%"
                                 << "26%";
        QTest::newRow("optional only") << 5.0 << "#"
                                       << "5";
        // A value of zero with only optional placeholders gives empty text.
        QTest::newRow("optional only zero") << 0.0 << "#"
                                            << "";
    }
    void patterns() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value, pattern), text);
    }

    void singleRoundsOnItsSevenDigits() {
        // 2.675f lies below 2.675, but a single is seen through its seven digits.
        QCOMPARE(formatSingle(2.675f, QStringLiteral("0.00")), QStringLiteral("2.68"));
        // Widened to double, the float keeps its full binary value and rounds down to 2.67; only
        // formatSingle first goes through seven digits.
        QCOMPARE(formatNumber(double(2.675f), QStringLiteral("0.00")), QStringLiteral("2.67"));
        QCOMPARE(formatSingle(12.35f, QStringLiteral("######0.0#")), QStringLiteral("12.35"));
    }

    // val reads as far as a number goes and gives 0 when nothing is read. Blanks are skipped even
    // inside digits, sign and exponent, and leading tabs and line feeds are skipped too, but a
    // carriage return stops the read. E or D starts an exponent; an exponent letter with no digits
    // is ignored, so 1e gives 1.
    void val_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("unit after") << "400 V" << 400.0;
        QTest::newRow("letter first") << "V400" << 0.0;
        QTest::newRow("exponent") << "1.5e3" << 1500.0;
        QTest::newRow("D exponent") << "2D2" << 200.0;
        QTest::newRow("negative exponent") << "25E-1" << 2.5;
        QTest::newRow("blanks inside") << " 1 2 3" << 123.0;
        QTest::newRow("blanks in exponent") << "1 e 2" << 100.0;
        QTest::newRow("sign and blanks") << "-  5.5" << -5.5;
        QTest::newRow("tabs and line feeds") << "\t\n7" << 7.0;
        QTest::newRow("plus") << "+3" << 3.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("comma stops") << "1,5" << 1.0;
        QTest::newRow("bare exponent letter") << "1e" << 1.0;
        QTest::newRow("exponent sign only") << "1e+" << 1.0;
        QTest::newRow("percent sign") << "50%" << 50.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("carriage return is not a blank") << "\r4" << 0.0;
        QTest::newRow("seven digit text") << "0.3333333" << 0.3333333;
    }
    void val() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(platform::val(text), value);
    }
    void valOverflow() {
        // A number past the range of a double raises 6 instead of giving infinity.
        QCOMPARE(errorOf([] { platform::val(QStringLiteral("1e400")); }), 6);
    }

    // Both round half to even. For example, 32767.5 rounds to 32768, which is past 16 bits but
    // fine for clng, while -32768.5 rounds to the even -32768 and stays in range.
    void wholeNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("int16"); // -99999 = overflow
        QTest::addColumn<qint64>("int32");
        QTest::newRow("half down to even") << 2.5 << 2 << qint64(2);
        QTest::newRow("half up to even") << 3.5 << 4 << qint64(4);
        QTest::newRow("negative half") << -2.5 << -2 << qint64(-2);
        QTest::newRow("below half") << 2.4999 << 2 << qint64(2);
        QTest::newRow("int16 top") << 32767.4 << 32767 << qint64(32767);
        QTest::newRow("int16 past top") << 32767.5 << -99999 << qint64(32768);
        QTest::newRow("int16 bottom") << -32768.5 << -32768 << qint64(-32768);
        QTest::newRow("int16 past bottom") << -32768.6 << -99999 << qint64(-32769);
        QTest::newRow("int32 top") << 2147483647.4 << -99999 << qint64(2147483647);
        QTest::newRow("int32 past top") << 2147483647.5 << -99999 << qint64(-99999);
        QTest::newRow("int32 bottom") << -2147483648.5 << -99999 << qint64(-2147483648LL);
    }
    void wholeNumbers() {
        QFETCH(double, value);
        QFETCH(int, int16);
        QFETCH(qint64, int32);
        if (int16 == -99999)
            QCOMPARE(errorOf([&] { cint(value); }), 6);
        else
            QCOMPARE(int(cint(value)), int16);
        if (int32 == -99999)
            QCOMPARE(errorOf([&] { clng(value); }), 6);
        else
            QCOMPARE(qint64(clng(value)), int32);
    }

    // Unlike val, the whole text must read as a number apart from blanks at either end. Trailing
    // letters, an inner blank or a bare sign or point give 13, while 40000 reads but overflows 16
    // bits with 6. 12.5 rounds half to even to 12.
    void wholeNumbersFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("value");
        QTest::newRow("blanks around") << " 12 " << 0 << 12;
        QTest::newRow("exponent") << "1e3" << 0 << 1000;
        QTest::newRow("half to even") << "12.5" << 0 << 12;
        QTest::newRow("trailing point") << "5." << 0 << 5;
        QTest::newRow("negative") << "-7" << 0 << -7;
        QTest::newRow("empty") << "" << 13 << 0;
        QTest::newRow("blank") << "  " << 13 << 0;
        QTest::newRow("letters") << "abc" << 13 << 0;
        QTest::newRow("number then letters") << "12abc" << 13 << 0;
        QTest::newRow("blank inside") << "1 2" << 13 << 0;
        QTest::newRow("sign only") << "-" << 13 << 0;
        QTest::newRow("point only") << "." << 13 << 0;
        QTest::newRow("unfinished exponent") << "1e" << 13 << 0;
        QTest::newRow("past 16 bits") << "40000" << 6 << 0;
    }
    void wholeNumbersFromText() {
        QFETCH(QString, text);
        QFETCH(int, error);
        QFETCH(int, value);
        // got stays 0 when the call raises, and it is compared only on success.
        qint16 got = 0;
        QCOMPARE(errorOf([&] { got = cint(text); }), error);
        if (error == 0) QCOMPARE(int(got), value);
    }
    void longFromText() {
        QCOMPARE(clng(QStringLiteral("40000")), 40000);
        QCOMPARE(errorOf([] { clng(QStringLiteral("3000000000")); }), 6);
        // Empty text is a type mismatch, not zero.
        QCOMPARE(errorOf([] { clng(QString()); }), 13);
    }
    // Infinity and NaN count as overflow, 6, in every conversion and formatter tried here.
    void nonFiniteIsOverflow() {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(errorOf([&] { cint(nan); }), 6);
        QCOMPARE(errorOf([&] { clng(inf); }), 6);
        QCOMPARE(errorOf([&] { formatNumber(inf, QStringLiteral("0.0")); }), 6);
        QCOMPARE(errorOf([&] { singleToText(float(nan)); }), 6);
        QCOMPARE(errorOf([&] { doubleToText(-inf); }), 6);
    }

    // A float is shown with at most seven significant digits, without trailing zeros or point.
    // From ten million up, and below 0.0001, it switches to a mantissa, E, a sign and at least two
    // exponent digits; a value that rounds up to ten million also takes the exponent form.
    // Negative zero shows as 0.
    void singleText_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 50.0f << "50";
        QTest::newRow("hundred") << 100.0f << "100";
        QTest::newRow("below one") << 0.8f << "0.8";
        QTest::newRow("tenth") << 0.1f << "0.1";
        QTest::newRow("third") << 1.0f / 3.0f << "0.3333333";
        QTest::newRow("negative") << -12.5f << "-12.5";
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("negative zero") << -0.0f << "0";
        QTest::newRow("seven digits") << 123.456f << "123.456";
        QTest::newRow("largest plain") << 9999999.0f << "9999999";
        QTest::newRow("ten million") << 1e7f << "1E+07";
        QTest::newRow("exponent form") << 12345678.0f << "1.234568E+07";
        QTest::newRow("rounds into exponent form") << 9999999.5f << "1E+07";
        QTest::newRow("large") << 1e38f << "1E+38";
        QTest::newRow("smallest plain") << 0.0001f << "0.0001";
        QTest::newRow("small") << 1e-5f << "1E-05";
        QTest::newRow("small with digits") << -1.5e-5f << "-1.5E-05";
    }
    void singleText() {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(singleToText(value), text);
    }

    // A double uses fifteen significant digits, which hides the binary error of 0.1 + 0.2. It
    // switches to exponent form from 1e15 and below 0.0001, with three exponent digits when
    // needed.
    void doubleText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3";
        QTest::newRow("third") << 1.0 / 3.0 << "0.333333333333333";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("twelve digits") << 123456789012.0 << "123456789012";
        QTest::newRow("largest plain") << 999999999999999.0 << "999999999999999";
        QTest::newRow("exponent form") << 1e15 << "1E+15";
        QTest::newRow("three digit exponent") << 1.23e100 << "1.23E+100";
        QTest::newRow("small") << 1e-5 << "1E-05";
        QTest::newRow("smallest plain") << 0.000123 << "0.000123";
    }
    void doubleText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(doubleToText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
