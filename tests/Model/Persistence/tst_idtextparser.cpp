/*
 * Checks which texts IdTextParser accepts and which ids it reads from them. A table gives each
 * text with the number of ids asked for, the expected verdict and the expected ids. One test
 * function takes a row and parses it 120 times, over four pool sizes, five block sizes, three
 * chunk sizes and two places for the text. longText builds inputs long enough to be cut in many
 * places, together with the ids they stand for. The global thread pool is shared state that the
 * test resizes as it runs.
 */
#include "Model/Persistence/idtextparser.h"

#include <QBuffer>
#include <QThreadPool>
#include <QtTest>

#include <vector>

using Model::Persistence::IdTextParser;

Q_DECLARE_METATYPE(std::vector<int32_t>)

namespace {

// The largest int32_t, so an accepted id fits the output array. The rows test both sides:
// 2147483647 is read, 2147483648 is rejected.
const uint64_t Limit = 2147483647u;

// Many ids of every length, with mixed separators, so that block and chunk
// cuts fall on every kind of position.
QByteArray longText(std::vector<int32_t> &ids, int n, const QByteArray &bad = QByteArray(), int badAt = -1)
{
    const char *separators[] = {" ", "  ", "\t", "\r\n", "\n", " \v\f"};
    QByteArray text;
    ids.clear();
    for (int i = 0; i < n; ++i) {
        // The 64-bit product keeps the multiplication from wrapping. Each seventh id may have up
        // to ten digits, the others have at most three: i = 1 gives 761, i = 7 gives 1401181143.
        const int32_t id = int32_t((uint64_t(i) * 2654435761u) % (i % 7 == 0 ? 2147483648u : 1000u));
        text += separators[i % 6];
        // The bad text replaces the digits but ids still gets the computed id, so a row that
        // expects another value there has to patch its copy.
        if (i == badAt)
            text += bad;
        else
            text += (i % 11 == 0 ? "000" : "") + QByteArray::number(id);
        ids.push_back(id);
    }
    return text + " \n";
}

} // namespace

class TestIdTextParser : public QObject
{
    Q_OBJECT

private slots:
    void parsesAsTheRecordDefines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<unsigned>("count");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<std::vector<int32_t>>("ids");
        const std::vector<int32_t> three{1, 22, 333};
        QTest::newRow("single spaces") << QByteArray(" 1 22 333\n") << 3u << true << three;
        QTest::newRow("runs of white space") << QByteArray(" \t1  \v22\f \t333 \n") << 3u << true << three;
        // A line break between ids is plain white space. The record ends at the first line break
        // after the last id asked for.
        QTest::newRow("line breaks between ids") << QByteArray(" 1\n22\r\n333\n") << 3u << true << three;
        QTest::newRow("CRLF end") << QByteArray(" 1 22 333\r\n") << 3u << true << three;
        QTest::newRow("end of text") << QByteArray(" 1 22 333") << 3u << true << three;
        QTest::newRow("white space at the end of text") << QByteArray(" 1 22 333 \t\r") << 3u << true << three;
        // Leading zeros don't count towards the size of an id, so a limit on the number of digits
        // would be wrong here.
        QTest::newRow("leading zeros") << QByteArray(" 0001 000000000000000000000000000022 0333 00\n") << 4u
                                       << true << std::vector<int32_t>{1, 22, 333, 0};
        QTest::newRow("largest id") << QByteArray(" 2147483647 0\n") << 2u << true
                                    << std::vector<int32_t>{2147483647, 0};
        // Text after the closing line break belongs to the caller and must not cause a rejection.
        QTest::newRow("next line is another record") << QByteArray(" 1 22 333\nDoping 1 x y\n") << 3u << true << three;
        QTest::newRow("no ids") << QByteArray(" \n5") << 0u << true << std::vector<int32_t>();
        QTest::newRow("empty text, no ids") << QByteArray() << 0u << true << std::vector<int32_t>();
        // For rejected rows the ids column is a filler: the test compares values when the row is
        // accepted.
        QTest::newRow("id above the limit") << QByteArray(" 1 2147483648 3\n") << 3u << false << three;
        QTest::newRow("zeros before an id above the limit") << QByteArray(" 1 00000000000000000002147483648\n") << 2u
                                                            << false << three;
        // 29 nines don't fit in 64 bits, so the parser must notice the excess before a running
        // value can wrap back into range.
        QTest::newRow("many digits") << QByteArray(" 99999999999999999999999999999\n") << 1u << false << three;
        QTest::newRow("too few ids") << QByteArray(" 1 22\n") << 3u << false << three;
        QTest::newRow("too few ids at the end of text") << QByteArray(" 1 22") << 3u << false << three;
        QTest::newRow("empty text") << QByteArray() << 1u << false << three;
        QTest::newRow("too many ids") << QByteArray(" 1 22 333 4\n") << 3u << false << three;
        QTest::newRow("word after the last id") << QByteArray(" 1 22 333 \tx\n") << 3u << false << three;
        QTest::newRow("letter in the last id") << QByteArray(" 1 22 333x\n") << 3u << false << three;
        QTest::newRow("sign") << QByteArray(" 1 -22 333\n") << 3u << false << three;
        // The explicit length is needed because a QByteArray made from a plain C string stops at
        // the first zero byte. An octal escape takes at most three digits, so the 2 after \000 is
        // a character of its own.
        QTest::newRow("nul byte") << QByteArray(" 1 2\0002 333\n", 12) << 3u << false << three;
        std::vector<int32_t> ids;
        const QByteArray good = longText(ids, 3000);
        QTest::newRow("long text") << good << 3000u << true << ids;
        QTest::newRow("long text, one id too few") << good << 3001u << false << ids;
        QTest::newRow("long text, one id too many") << good << 2999u << false << ids;
        QTest::newRow("bad character in a later chunk") << longText(ids, 3000, "12a", 2500) << 3000u << false << ids;
        // The 701 characters of this id are longer than the block sizes 1, 2, 5 and 64, so there
        // the number runs across several blocks. Its value is still 7.
        QTest::newRow("long run of zeros in a later chunk")
            << longText(ids, 3000, QByteArray(700, '0') + "7", 2000) << 3000u << true << [&ids]() {
                   std::vector<int32_t> v = ids;
                   v[2000] = 7;
                   return v;
               }();
    }

    // Every block size, chunk size, pool size and split between the text
    // already read and the device gives the same answer.
    void parsesAsTheRecordDefines()
    {
        QFETCH(QByteArray, text);
        QFETCH(unsigned, count);
        QFETCH(bool, accepted);
        QFETCH(std::vector<int32_t>, ids);
        QThreadPool *pool = QThreadPool::globalInstance();
        // The pool belongs to the whole process, so its size is noted here and set back after the
        // loops.
        const int threads = pool->maxThreadCount();
        for (int poolSize : {1, 3, 4, 8}) {
            pool->setMaxThreadCount(poolSize);
            for (size_t block : {size_t(1), size_t(2), size_t(5), size_t(64), size_t(16) << 20}) {
                for (size_t chunk : {size_t(1), size_t(3), size_t(64) << 10}) {
                    for (bool inHead : {false, true}) {
                        QBuffer device;
                        // QBuffer ignores setData once it is open, so the data goes in first. The
                        // device stays empty when the text is handed over as the head.
                        device.setData(inHead ? QByteArray() : text);
                        device.open(QIODevice::ReadOnly);
                        // The spare element gives data() a real element to point at even when
                        // count is 0. It is dropped before the comparison so that the sizes match.
                        std::vector<int32_t> values(count + 1, -1);
                        const bool ok = IdTextParser(block, chunk)
                                            .parse(inHead ? text.constData() : nullptr,
                                                   inHead ? size_t(text.size()) : 0, device, count, Limit,
                                                   values.data());
                        // The row name alone doesn't tell which of the combinations failed, so the
                        // message names it.
                        const QByteArray where = QByteArray("pool ") + QByteArray::number(poolSize) + ", block "
                                                 + QByteArray::number(qulonglong(block)) + ", chunk "
                                                 + QByteArray::number(qulonglong(chunk))
                                                 + (inHead ? ", in head" : "");
                        QVERIFY2(ok == accepted, where.constData());
                        if (accepted) {
                            values.pop_back();
                            QVERIFY2(values == ids, where.constData());
                        }
                    }
                }
            }
        }
        pool->setMaxThreadCount(threads);
    }
};

QTEST_GUILESS_MAIN(TestIdTextParser)
#include "tst_idtextparser.moc"
