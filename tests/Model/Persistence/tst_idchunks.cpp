#include "Model/Persistence/idchunks.h"
#include "cellvolumes.h"

#include <QtTest>

#include <vector>

using Model::Persistence::IdChunks;

Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(IdChunks::Separators)
Q_DECLARE_METATYPE(IdChunks::OverLimit)

namespace {

const uint64_t Limit = 2147483647u;

bool isSeparator(IdChunks::Separators separators, char c)
{
    return c == ' ' || (separators == IdChunks::Separators::WhiteSpace && unsigned(c - '\t') < 5u);
}

} // namespace

class TestIdChunks : public QObject
{
    Q_OBJECT

private slots:
    // The rules of both readers: the document's "State" texts (spaces only,
    // ids above the limit read as 0, the distinct ids collected) and the undo
    // records (any white space, ids above the limit refused, parsed up to a
    // given count).
    void parsesTheSameForEveryCut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<IdChunks::Separators>("separators");
        QTest::addColumn<IdChunks::OverLimit>("overLimit");
        // How many ids are wanted; -1 for every word.
        QTest::addColumn<int>("wanted");
        QTest::addColumn<std::vector<int>>("ids");
        QTest::addColumn<bool>("bad");
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<bool>("otherBytes");
        // The distinct ids in the order of first appearance, or where the
        // separators after the last wanted id start.
        QTest::addColumn<std::vector<int>>("distinct");
        QTest::addColumn<int>("lastEnd");

        const auto space = IdChunks::Separators::Space;
        const auto white = IdChunks::Separators::WhiteSpace;
        const auto zero = IdChunks::OverLimit::ReadAsZero;
        const auto refuse = IdChunks::OverLimit::Refuse;
        QTest::newRow("state: written") << QByteArray("1 3 4 1 ") << space << zero << -1
                                        << std::vector<int>{1, 3, 4, 1} << false << false << false
                                        << std::vector<int>{1, 3, 4} << 7;
        QTest::newRow("state: leading zeros") << QByteArray("007 0000000000000000000002147483647 ") << space << zero
                                              << -1 << std::vector<int>{7, 2147483647} << false << false << false
                                              << std::vector<int>{7, 2147483647} << 35;
        QTest::newRow("state: above the limit read as 0")
            << QByteArray("5 2147483648 99999999999999999999999 5") << space << zero << -1
            << std::vector<int>{5, 0, 0, 5} << false << true << false << std::vector<int>{5} << 38;
        QTest::newRow("state: 0 written is an id") << QByteArray("0 0 5 0") << space << zero << -1
                                                   << std::vector<int>{0, 0, 5, 0} << false << false << false
                                                   << std::vector<int>{0, 5} << 7;
        QTest::newRow("state: first appearance across chunks")
            << QByteArray("9 9 9 9 9 9 2 2 2 2 2 9 9 9 9 9 1 1 1 2 2 2 ") << space << zero << -1
            << std::vector<int>{9, 9, 9, 9, 9, 9, 2, 2, 2, 2, 2, 9, 9, 9, 9, 9, 1, 1, 1, 2, 2, 2} << false << false
            << false << std::vector<int>{9, 2, 1} << 43;
        QTest::newRow("state: a line break is no separator") << QByteArray("1\n2 ") << space << zero << -1
                                                             << std::vector<int>() << true << false << true
                                                             << std::vector<int>() << -1;
        QTest::newRow("record: any white space") << QByteArray(" \t1  \v22\f\n333\r\n") << white << refuse << -1
                                                 << std::vector<int>{1, 22, 333} << false << false << false
                                                 << std::vector<int>() << 13;
        QTest::newRow("record: largest id and leading zeros")
            << QByteArray(" 2147483647 000000000000000000000000000022") << white << refuse << -1
            << std::vector<int>{2147483647, 22} << false << false << false << std::vector<int>() << 42;
        QTest::newRow("record: above the limit refused") << QByteArray(" 1 2147483648 3") << white << refuse << -1
                                                         << std::vector<int>() << true << false << false
                                                         << std::vector<int>() << -1;
        QTest::newRow("record: a letter in an id") << QByteArray(" 1 2x 3") << white << refuse << -1
                                                   << std::vector<int>() << true << false << true
                                                   << std::vector<int>() << -1;
        QTest::newRow("record: the next record is not parsed")
            << QByteArray(" 1 22 333\nDoping 1 x y\n") << white << refuse << 3 << std::vector<int>{1, 22, 333}
            << false << false << true << std::vector<int>() << 9;
    }

    void parsesTheSameForEveryCut()
    {
        QFETCH(QByteArray, text);
        QFETCH(IdChunks::Separators, separators);
        QFETCH(IdChunks::OverLimit, overLimit);
        QFETCH(int, wanted);
        QFETCH(std::vector<int>, ids);
        QFETCH(bool, bad);
        QFETCH(bool, tooLarge);
        QFETCH(bool, otherBytes);
        QFETCH(std::vector<int>, distinct);
        QFETCH(int, lastEnd);
        const bool collect = overLimit == IdChunks::OverLimit::ReadAsZero;
        for (const int threads : {1, 3, 8}) {
            PoolSize pool(threads);
            for (const size_t chunk : {size_t(1), size_t(3), size_t(7), size_t(1) << 16}) {
                const QByteArray where = "pool " + QByteArray::number(threads) + ", chunk "
                                         + QByteArray::number(qulonglong(chunk));
                IdChunks chunks(text.constData(), size_t(text.size()), chunk, separators);
                // The chunks cover the text, each after the first right after a
                // separator or at the end: no word spans two.
                size_t covered = 0;
                for (const IdChunks::Chunk &c : chunks.chunks()) {
                    QVERIFY2(c.begin == covered, where.constData());
                    const bool afterSeparator = c.begin == 0 || c.begin == size_t(text.size())
                                                || isSeparator(separators, text.at(int(c.begin) - 1));
                    QVERIFY2(afterSeparator, where.constData());
                    covered = c.end;
                }
                QVERIFY2(covered == size_t(text.size()), where.constData());
                const uint64_t words = chunks.count(0);
                QVERIFY2(chunks.holdsOtherBytes() == otherBytes, where.constData());
                const uint64_t count = wanted < 0 ? words : uint64_t(wanted);
                std::vector<int32_t> values(size_t(count) + 1, -1);
                chunks.parse(count, Limit, overLimit, collect, values.data());
                bool anyBad = false;
                bool anyTooLarge = false;
                int end = -1;
                for (const IdChunks::Chunk &c : chunks.chunks()) {
                    anyBad = anyBad || c.bad;
                    anyTooLarge = anyTooLarge || c.tooLarge;
                    if (c.holdsLast)
                        end = int(c.lastEnd);
                }
                QVERIFY2(anyBad == bad, where.constData());
                if (bad)
                    continue;
                QVERIFY2(anyTooLarge == tooLarge, where.constData());
                QVERIFY2(values.back() == -1, where.constData());
                values.pop_back();
                QVERIFY2(std::vector<int>(values.begin(), values.end()) == ids, where.constData());
                QVERIFY2(end == lastEnd, where.constData());
                const std::vector<uint32_t> found = chunks.distinct();
                QVERIFY2(std::vector<int>(found.begin(), found.end()) == distinct, where.constData());
            }
        }
    }

    // A single chunk is numbered without a count; several are counted.
    void numbersTheChunks()
    {
        const QByteArray text = " 1 2 3 4 5 6 7 8";
        for (const int threads : {1, 3, 8}) {
            PoolSize pool(threads);
            IdChunks chunks(text.constData(), size_t(text.size()), 2, IdChunks::Separators::WhiteSpace);
            chunks.number(10);
            uint64_t next = 10;
            for (const IdChunks::Chunk &c : chunks.chunks()) {
                QCOMPARE(c.first, next);
                next += c.words;
            }
            QCOMPARE(chunks.chunks().size() == 1, threads == 1);
            QCOMPARE(chunks.count(10), uint64_t(18));
        }
    }
};

QTEST_GUILESS_MAIN(TestIdChunks)
#include "tst_idchunks.moc"
