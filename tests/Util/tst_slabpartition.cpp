#include "Util/slabpartition.h"

#include <QVector>
#include <QtTest>

// The cut of a volume into slabs along x, one per pool thread.
class TestSlabPartition : public QObject
{
    Q_OBJECT

private slots:
    void partition_data()
    {
        QTest::addColumn<int>("sizeX");
        QTest::addColumn<unsigned>("threads");
        QTest::addColumn<QVector<int>>("bounds");
        QTest::newRow("w = 1 runs as one slab") << 10 << 8u << QVector<int>{0, 10};
        QTest::newRow("sizeX just below 2T") << 15 << 8u << QVector<int>{0, 15};
        QTest::newRow("sizeX = 2T") << 16 << 8u << QVector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16};
        QTest::newRow("last slab takes the rest")
            << 100 << 8u << QVector<int>{0, 12, 24, 36, 48, 60, 72, 84, 100};
        QTest::newRow("one thread") << 100 << 1u << QVector<int>{0, 100};
        QTest::newRow("13 threads") << 100 << 13u
                                    << QVector<int>{0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 100};
    }

    void partition()
    {
        QFETCH(int, sizeX);
        QFETCH(unsigned, threads);
        QFETCH(QVector<int>, bounds);
        Util::SlabPartition p(sizeX, threads);
        QCOMPARE(int(p.count()), bounds.size() - 1);
        QCOMPARE(p.isSingle(), bounds.size() == 2);
        for (unsigned i = 0; i < p.count(); ++i) {
            QCOMPARE(p.x0(i), bounds[int(i)]);
            QCOMPARE(p.x1(i), bounds[int(i) + 1]);
        }
    }

    void partitionWithOwnThreshold()
    {
        // Steps that need three columns per slab give their own minimum.
        QVERIFY(Util::SlabPartition(16, 8, 3).isSingle());
        QCOMPARE(Util::SlabPartition(24, 8, 3).count(), 8u);
    }

    void partitionOfARange()
    {
        // A box from x = -1 to 12 in 4 slabs of 3, the last one taking the rest.
        Util::SlabPartition p(-1, 12, 4, 1);
        QCOMPARE(p.count(), 4u);
        const int bounds[] = {-1, 2, 5, 8, 12};
        for (unsigned i = 0; i < 4; ++i) {
            QCOMPARE(p.x0(i), bounds[i]);
            QCOMPARE(p.x1(i), bounds[i + 1]);
        }
        // Narrower than the thread count: one slab over the whole range.
        Util::SlabPartition narrow(30, 33, 16, 1);
        QVERIFY(narrow.isSingle());
        QCOMPARE(narrow.x0(0), 30);
        QCOMPARE(narrow.x1(0), 33);
    }
};

QTEST_GUILESS_MAIN(TestSlabPartition)
#include "tst_slabpartition.moc"
