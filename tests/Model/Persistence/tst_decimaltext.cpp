/*
 * Checks the conversion of numbers to text against the C library's printf format and against two
 * parsers. A float must get the shortest text that reads back to the same value, a value outside
 * the float range the general format, and an unsigned integer its bare digits, written into a
 * caller's buffer of either character type.
 */
#include "Model/Persistence/decimaltext.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using Model::Persistence::DecimalText;

namespace {

QString cFormat(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return QString::fromLatin1(text);
}

// Both Qt's parser and the C library's must return the value. The comparison takes 0 and -0 as
// equal, and a NaN never passes.
bool readsBack(const QString &text, float value)
{
    bool ok = false;
    return text.toFloat(&ok) == value && ok && std::strtof(text.toLatin1().constData(), nullptr) == value;
}

} // namespace

class TestDecimalText : public QObject
{
    Q_OBJECT

private slots:
    // Over floats of every magnitude, denormals included: the text reads
    // back to the float, no fewer digits do, and six digits that do are
    // written as %g writes them.
    void writesTheShortestTextThatReadsBack()
    {
        // snprintf and strtof follow this locale; a decimal comma would spoil the reference texts.
        std::setlocale(LC_NUMERIC, "C");
        // The fixed seed gives the same values in every run, so a failure can be repeated.
        QRandomGenerator generator(23);
        QList<float> values = {0.0f, -0.0f, 1.0f, 0.1f, 98765.4321f, 0.123456789f, 1e-7f, -3.75f,
                               std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
        for (int i = 0; i < 20000; ++i) {
            // Random bits reach all exponents evenly, which random values would not. Patterns that
            // form an infinity or a NaN are skipped.
            quint32 bits = generator.generate();
            float v;
            std::memcpy(&v, &bits, sizeof v);
            if (std::isfinite(v))
                values << v;
        }
        for (const float v : values) {
            const QString text = DecimalText::shortestFloat(v);
            QVERIFY2(readsBack(text, v), qPrintable(text));
            if (readsBack(cFormat(v, 6), v)) {
                QCOMPARE(text, cFormat(v, 6));
                QCOMPARE(text, DecimalText::general(v));
                continue;
            }
            // Six digits have already failed, and nine are enough for any float. For 98765.4321f
            // the six digits 98765.4 miss, and seven give 98765.43.
            int digits = 7;
            while (digits < 9 && !readsBack(cFormat(v, digits), v))
                ++digits;
            // Rounded to eight digits the largest float becomes 3.4028235e+38, slightly above the
            // float range, so for it and its negative only reading back is checked.
            if (std::fabs(v) < std::numeric_limits<float>::max())
                QCOMPARE(text, cFormat(v, digits));
        }
    }

    // Beyond the float range, the text is %g's, as before.
    void writesValuesBeyondTheFloatsAsGeneral()
    {
        QCOMPARE(DecimalText::shortestFloat(1e39), QString("1e+39"));
        QCOMPARE(DecimalText::shortestFloat(-std::numeric_limits<double>::infinity()), QString("-inf"));
        QCOMPARE(DecimalText::shortestFloat(std::nan("")), DecimalText::general(std::nan("")));
    }

    // The ids of the documents' and the undo records' cell texts, into
    // both kinds of buffer, with nothing written past the digits.
    void writesUnsignedDigits_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << quint32(0) << "0";
        QTest::newRow("one digit") << quint32(7) << "7";
        QTest::newRow("a trailing zero") << quint32(10) << "10";
        QTest::newRow("largest id") << quint32(2147483647) << "2147483647";
        // Ten digits are the most a 32-bit value needs, so the buffers of 12 keep at least two
        // marks after the text.
        QTest::newRow("largest value") << quint32(4294967295u) << "4294967295";
    }

    void writesUnsignedDigits()
    {
        QFETCH(quint32, value);
        QFETCH(QString, text);
        char bytes[12];
        std::memset(bytes, '#', sizeof bytes);
        // The returned pointer is the only sign of the length, since no end mark is written: the
        // character there must still be the filler.
        const char *byteEnd = DecimalText::writeUnsigned(bytes, value);
        QCOMPARE(QString::fromLatin1(bytes, int(byteEnd - bytes)), text);
        QCOMPARE(bytes[byteEnd - bytes], '#');
        QChar chars[12];
        std::fill(std::begin(chars), std::end(chars), QLatin1Char('#'));
        const QChar *charEnd = DecimalText::writeUnsigned(chars, value);
        QCOMPARE(QString(chars, int(charEnd - chars)), text);
        QCOMPARE(chars[charEnd - chars], QLatin1Char('#'));
    }
};

QTEST_GUILESS_MAIN(TestDecimalText)
#include "tst_decimaltext.moc"
