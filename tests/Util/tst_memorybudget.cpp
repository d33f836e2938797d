/*
 * Checks the memory budget at three levels: the two parsers on fixed texts, the figure read from
 * the real machine, and the answers while a MemoryLimit is in place. Each _data method fills a
 * table whose rows the test of the same name fetches by column name, so the values of a row must
 * follow the order and types of the addColumn calls. Amounts are 64-bit byte counts. Unknown is
 * the answer to text that yields no figure, and also the cap for a product that overflows.
 */
#include "Util/memorybudget.h"

#include "memorylimit.h"

#include <QtTest>

using Util::MemoryBudget;

class TestMemoryBudget : public QObject
{
    Q_OBJECT

private slots:
    void parsesMeminfo_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<quint64>("bytes");

        // Only MemAvailable and SwapFree enter the sum: 9000000 + 1000000 = 10000000 kB, times
        // 1024. Adding MemFree or taking SwapTotal would miss the expected value.
        const QByteArray typical = "MemTotal:       16318112 kB\n"
                                   "MemFree:          812340 kB\n"
                                   "MemAvailable:    9000000 kB\n"
                                   "Buffers:          120000 kB\n"
                                   "SwapTotal:       2097148 kB\n"
                                   "SwapFree:        1000000 kB\n";
        QTest::newRow("available plus free swap") << typical << quint64(10000000) * 1024;
        QTest::newRow("no swap line") << QByteArray("MemAvailable: 4 kB\nCached: 7 kB\n") << quint64(4096);
        QTest::newRow("last line without a break") << QByteArray("SwapFree: 1 kB\nMemAvailable: 2 kB")
                                                   << quint64(3072);
        QTest::newRow("a longer name is another field")
            << QByteArray("MemAvailableX: 9 kB\nMemAvailable: 1 kB\n") << quint64(1024);
        QTest::newRow("no MemAvailable (old kernels)") << QByteArray("MemFree: 100 kB\nSwapFree: 5 kB\n")
                                                       << quint64(MemoryBudget::Unknown);
        QTest::newRow("unreadable number") << QByteArray("MemAvailable: lots kB\n")
                                           << quint64(MemoryBudget::Unknown);
        // The number is 2^54, which fits 64 bits, but times 1024 it is 2^64, one more than they
        // hold. The conversion to bytes has to notice this instead of wrapping to 0.
        QTest::newRow("kB beyond 64 bits") << QByteArray("MemAvailable: 18014398509481984 kB\n")
                                           << quint64(MemoryBudget::Unknown);
        QTest::newRow("empty") << QByteArray() << quint64(MemoryBudget::Unknown);
    }

    void parsesMeminfo()
    {
        QFETCH(QByteArray, text);
        QFETCH(quint64, bytes);
        QCOMPARE(quint64(MemoryBudget::parseMeminfo(text.constData(), size_t(text.size()))), bytes);
    }

    void parsesCgroup_data()
    {
        QTest::addColumn<QByteArray>("limit");
        QTest::addColumn<QByteArray>("usage");
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<quint64>("bytes");

        const QByteArray v2Stat = "anon 700\nfile 400\nactive_file 100\ninactive_file 300\n";
        QTest::newRow("v2: limit less usage") << QByteArray("1000\n") << QByteArray("600\n") << QByteArray()
                                              << quint64(400);
        // Inactive file pages come off the usage before the usage comes off the limit: 1000 - (900
        // - 300) = 400.
        QTest::newRow("v2: inactive file pages count as free")
            << QByteArray("1000\n") << QByteArray("900\n") << v2Stat << quint64(400);
        QTest::newRow("v2: no limit") << QByteArray("max\n") << QByteArray("900\n") << v2Stat
                                      << quint64(MemoryBudget::Unknown);
        QTest::newRow("usage above the limit") << QByteArray("1000\n") << QByteArray("1200\n") << QByteArray()
                                               << quint64(0);
        // The reduced usage stops at 0, as 100 - 300 would wrap in unsigned arithmetic. The result
        // is then the whole limit and never more than it.
        QTest::newRow("more inactive than usage") << QByteArray("1000") << QByteArray("100")
                                                  << QByteArray("inactive_file 300\n") << quint64(1000);
        // total_inactive_file takes precedence when both fields are present: 2000 - (1500 - 800) =
        // 1300, where inactive_file would give 501.
        QTest::newRow("v1: the hierarchy's figure")
            << QByteArray("2000\n") << QByteArray("1500\n")
            << QByteArray("cache 10\ninactive_file 1\ntotal_cache 900\ntotal_inactive_file 800\n") << quint64(1300);
        // The huge limit gets no special case: it goes through the same subtraction as a small
        // one.
        QTest::newRow("v1: no limit is a huge one")
            << QByteArray("9223372036854771712\n") << QByteArray("21794172928\n")
            << QByteArray("total_inactive_file 13275156480\n")
            << quint64(9223372036854771712ull - (21794172928ull - 13275156480ull));
        // Matching only the start of the name would pick 500 and give 600 instead of 200.
        QTest::newRow("a longer name is another field")
            << QByteArray("1000") << QByteArray("900") << QByteArray("inactive_files 500\ninactive_file 100\n")
            << quint64(200);
        QTest::newRow("no usage") << QByteArray("1000\n") << QByteArray() << QByteArray()
                                  << quint64(MemoryBudget::Unknown);
        QTest::newRow("unreadable limit") << QByteArray("lots\n") << QByteArray("1\n") << QByteArray()
                                          << quint64(MemoryBudget::Unknown);
        QTest::newRow("limit beyond 64 bits") << QByteArray("18446744073709551616\n") << QByteArray("1\n")
                                              << QByteArray() << quint64(MemoryBudget::Unknown);
    }

    void parsesCgroup()
    {
        QFETCH(QByteArray, limit);
        QFETCH(QByteArray, usage);
        QFETCH(QByteArray, stat);
        QFETCH(quint64, bytes);
        // constData() of a null QByteArray still points at an empty string, so a null stat is
        // turned into nullptr by hand. The casts to quint64 give QCOMPARE the same type on both
        // sides, which its template needs.
        QCOMPARE(quint64(MemoryBudget::parseCgroup(limit.constData(), size_t(limit.size()), usage.constData(),
                                                   size_t(usage.size()), stat.isNull() ? nullptr : stat.constData(),
                                                   size_t(stat.size()))),
                 bytes);
    }

    void machineBudgetIsRead()
    {
        // Linux always has /proc/meminfo with MemAvailable.
        const uint64_t have = MemoryBudget::available();
        QVERIFY(have != MemoryBudget::Unknown);
        QVERIFY(have > 0);
        QVERIFY(MemoryBudget::fits(1));
        // bytesFor() answers Unknown on overflow, so a request of that size must be refused
        // however much the machine has.
        QVERIFY(!MemoryBudget::fits(MemoryBudget::Unknown));
    }

    void testLimitReplacesTheMachine()
    {
        {
            MemoryLimit limit(1000);
            QCOMPARE(quint64(MemoryBudget::available()), quint64(1000));
            QVERIFY(MemoryBudget::fits(1000));
            QVERIFY(!MemoryBudget::fits(1001));
        }
        {
            // Zero is a real limit, not the absence of one: only a request for nothing fits.
            MemoryLimit none(0);
            QVERIFY(MemoryBudget::fits(0));
            QVERIFY(!MemoryBudget::fits(1));
        }
        // Both guards have ended, so the figure comes from the machine again.
        QVERIFY(MemoryBudget::available() != 1000);
    }

    void bytesForSaturates()
    {
        // The product is 103079215056, which needs more than 32 bits.
        QCOMPARE(quint64(MemoryBudget::bytesFor(2147483647u, 48)), quint64(2147483647u) * 48);
        QCOMPARE(quint64(MemoryBudget::bytesFor(UINT64_MAX / 2, 3)), quint64(MemoryBudget::Unknown));
        // Zero bytes per item make zero in total, even for the largest count.
        QCOMPARE(quint64(MemoryBudget::bytesFor(UINT64_MAX, 0)), quint64(0));
    }
};

QTEST_GUILESS_MAIN(TestMemoryBudget)
#include "tst_memorybudget.moc"
