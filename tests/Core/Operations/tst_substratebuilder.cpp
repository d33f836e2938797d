/*
 * Checks that a substrate builder turns a box or a ball, given in cells, into a volume or a flat
 * list of material ids. The two results are separate: build creates the volume with both its cell
 * arrays, fillMaterials only the list, and one can succeed where the other is refused. Small
 * shapes are counted by hand, while the larger ones are compared cell by cell with a formula or
 * with the list. The remaining tests hold the limits: clipping at the edges, integer overflow, the
 * memory budget and the largest cell count.
 */
#include "Core/Operations/substratebuilder.h"

#include "cellvolumes.h"
#include "memorylimit.h"

#include <QThread>
#include <QThreadPool>
#include <QtTest>

using Core::Operations::SubstrateBuilder;

class TestSubstrateBuilder : public QObject
{
    Q_OBJECT

private slots:
    void defaultBox()
    {
        SubstrateBuilder builder(1, 100, 100, 80, Util::Vector3D(), 0u, 0u, 0u, 100u, 100u, 30u);
        VolumePtr v = builder.build();
        QVERIFY(v);
        QCOMPARE(v->getSizeX(), 100u);
        QCOMPARE(v->getSizeY(), 100u);
        QCOMPARE(v->getSizeZ(), 80u);
        QCOMPARE(v->getCellSizeX(), 1.0f);
        QCOMPARE(v->getCellSizeZ(), 1.0f);
        // 100 · 100 columns of 30 layers.
        QCOMPARE(countMaterial(v, 1), 300000);
        for (int z = 0; z < 80; ++z)
            QCOMPARE(materialAt(v, 37, 61, z), z < 30 ? 1 : 0);
        // Both arrays hold the materials.
        const Model::Automaton::Voxel *next = v->lockNextCells();
        // Indices 29 and 30 are z = 29 and z = 30 of the first column, the two sides of the
        // surface.
        QCOMPARE(next[29].material, 1);
        QCOMPARE(next[30].material, 0);
        v->unlockNextCells();
    }

    void position()
    {
        SubstrateBuilder builder(2, 4, 4, 4, Util::Vector3D(1.5, -2, 3), 0u, 0u, 0u, 1u, 1u, 1u);
        VolumePtr v = builder.build();
        QVERIFY(v);
        QCOMPARE(v->getPosition().x, 1.5);
        QCOMPARE(v->getPosition().y, -2.0);
        QCOMPARE(v->getPosition().z, 3.0);
        QCOMPARE(countMaterial(v, 2), 1);
        // The position places the volume in space only. The box's corner still counts from the
        // volume's own first cell, so (0, 0, 0) is filled.
        QCOMPARE(materialAt(v, 0, 0, 0), 2);
    }

    void box_data()
    {
        QTest::addColumn<unsigned>("cornerX");
        QTest::addColumn<unsigned>("boxSizeX");
        QTest::addColumn<int>("firstX");
        QTest::addColumn<int>("endX");
        QTest::newRow("clipped at the far side") << 90u << 20u << 90 << 100;
        QTest::newRow("inside") << 10u << 5u << 10 << 15;
        QTest::newRow("wholly outside") << 100u << 5u << 0 << 0;
        // In 32 bits 50 + 4294967295 wraps to 49, an end before the corner, and the box would come
        // out empty.
        QTest::newRow("huge extent does not wrap") << 50u << 4294967295u << 50 << 100;
    }

    void box()
    {
        QFETCH(unsigned, cornerX);
        QFETCH(unsigned, boxSizeX);
        QFETCH(int, firstX);
        QFETCH(int, endX);
        SubstrateBuilder builder(7, 100, 3, 4, Util::Vector3D(), cornerX, 1u, 1u, boxSizeX, 1u, 2u);
        VolumePtr v = builder.build();
        QVERIFY(v);
        // The box is one cell wide in y and covers z = 1 and 2, hence two cells for each x. The
        // clipped row gives (100 - 90) · 2 = 20.
        QCOMPARE(countMaterial(v, 7), (endX - firstX) * 2);
        for (int x = 0; x < 100; ++x)
            QCOMPARE(materialAt(v, x, 1, 2), x >= firstX && x < endX ? 7 : 0);
    }

    void eighthOfABall()
    {
        // A centre and a radius select the ball, a corner and three extents the box. Centred on
        // the corner cell, with radius 50 inside all three sizes, just one eighth of the ball lies
        // in the volume.
        SubstrateBuilder builder(1, 100, 100, 80, Util::Vector3D(), 0, 0, 0, 50);
        QVERIFY(builder.fillMaterials());
        const int *ids = builder.getMaterialIds();
        QCOMPARE(builder.getMaterialCount(), size_t(800000));
        int count = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                for (int z = 0; z < 80; ++z) {
                    // Compared in squares, so no root is rounded. The surface belongs to the ball:
                    // (50, 0, 0) gives exactly 2500 and is filled.
                    const bool inside = x * x + y * y + z * z <= 2500;
                    // The list has the layout of the volume's cells, z fastest and x slowest. (1,
                    // 2, 3) is at (100 + 2) · 80 + 3 = 8163.
                    const int id = ids[size_t((x * 100 + y) * 80 + z)];
                    if (id != (inside ? 1 : 0))
                        QFAIL(qPrintable(QString("cell %1 %2 %3").arg(x).arg(y).arg(z)));
                    count += inside;
                }
        QCOMPARE(count, 68393);
    }

    // The volume is filled in slabs on the pool, the list on one thread:
    // both hold the same cells, in both arrays, for every pool size.
    void buildsWhatTheListHolds_data()
    {
        QTest::addColumn<bool>("ball");
        QTest::addColumn<int>("threads");
        QTest::newRow("ball, one thread") << true << 1;
        QTest::newRow("ball, all threads") << true << QThread::idealThreadCount();
        QTest::newRow("box, three threads") << false << 3;
        QTest::newRow("box, all threads") << false << QThread::idealThreadCount();
    }

    void buildsWhatTheListHolds()
    {
        QFETCH(bool, ball);
        QFETCH(int, threads);
        // The ball reaches beyond the volume in x, y and z (x up to 37, y from -8 to 26, z up to
        // 47), so clipping is compared too. The box lies wholly inside.
        SubstrateBuilder builder = ball ? SubstrateBuilder(5, 37, 23, 41, Util::Vector3D(), 20, 9, 30, 17)
                                        : SubstrateBuilder(5, 37, 23, 41, Util::Vector3D(), 3u, 4u, 5u, 30u, 10u, 20u);
        const int before = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        VolumePtr v = builder.build();
        // The pool is shared by the whole process. Its size is put back before the first check,
        // because a failing QVERIFY returns at once and would leave later tests with the changed
        // size.
        QThreadPool::globalInstance()->setMaxThreadCount(before);
        QVERIFY(v);
        QVERIFY(builder.fillMaterials());
        const int *ids = builder.getMaterialIds();
        // Holds both arrays locked until the end of the scope, also when QFAIL returns early.
        const Model::Automaton::TotalVolume::ArrayLocks locks(*v);
        int filled = 0;
        for (size_t i = 0; i < builder.getMaterialCount(); ++i) {
            if (locks.cells()[i].material != ids[i] || locks.nextCells()[i].material != ids[i])
                QFAIL(qPrintable(QString("cell %1").arg(i)));
            filled += ids[i] == 5;
        }
        // Without this, two results that are both empty or both full would agree and prove nothing
        // about the shape.
        QVERIFY(filled > 0 && filled < 37 * 23 * 41);
    }

    void sphere_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("centre");
        QTest::addColumn<int>("cells");
        // The radius squared is 10000000000, which does not fit 32 bits.
        QTest::newRow("huge radius fills everything") << 100000 << 0 << 1000;
        // The centre cell and its six face neighbours. The edge neighbours have a squared distance
        // of 2, more than 1.
        QTest::newRow("radius 1 in the middle") << 1 << 5 << 7;
        QTest::newRow("centre far outside") << 3 << 1000 << 0;
        // Centre plus radius overflows an int here, and the three squared distances add up to
        // about 1.4e19, more than a signed 64-bit integer holds.
        QTest::newRow("centre at the int limit") << 3 << 2147483647 << 0;
    }

    void sphere()
    {
        QFETCH(int, radius);
        QFETCH(int, centre);
        QFETCH(int, cells);
        SubstrateBuilder builder(4, 10, 10, 10, Util::Vector3D(), centre, centre, centre, radius);
        VolumePtr v = builder.build();
        QVERIFY(v);
        QCOMPARE(countMaterial(v, 4), cells);
    }

    // 10·10·10 cells: the build needs two voxels each; the id list alone
    // needs 4 bytes each.
    void memoryBudget_data()
    {
        QTest::addColumn<quint64>("budget");
        QTest::addColumn<bool>("builds");
        QTest::addColumn<bool>("fills");
        const quint64 ids = 1000 * sizeof(int);
        const quint64 whole = Model::Automaton::TotalVolume::admissionBytes(10, 10, 10);
        // The budget is inclusive: exactly the need is enough, one byte less is refused.
        QTest::newRow("the whole need") << whole << true << true;
        QTest::newRow("one byte short") << whole - 1 << false << true;
        // The admitted need is more than the two bare arrays, so a budget that covers just those
        // must fail.
        QTest::newRow("the arrays without the reserve")
            << quint64(1000 * 2 * sizeof(Model::Automaton::Voxel)) << false << true;
        QTest::newRow("the ids fit, the arrays do not") << ids << false << true;
        QTest::newRow("not even the ids") << ids - 1 << false << false;
    }

    void memoryBudget()
    {
        QFETCH(quint64, budget);
        QFETCH(bool, builds);
        QFETCH(bool, fills);
        SubstrateBuilder builder(1, 10, 10, 10, Util::Vector3D(), 0u, 0u, 0u, 10u, 10u, 5u);
        QCOMPARE(quint64(builder.memoryNeed()), quint64(Model::Automaton::TotalVolume::admissionBytes(10, 10, 10)));
        MemoryLimit limit(budget);
        QCOMPARE(builder.fitsMemory(), builds);
        VolumePtr v = builder.build();
        QCOMPARE(bool(v), builds);
        if (v)
            QCOMPARE(countMaterial(v, 1), 500);
        // The list has its own, smaller need of 4000 bytes, so it can still be filled after build
        // has returned null. A refused fill leaves the count at 0.
        QCOMPARE(builder.fillMaterials(), fills);
        QCOMPARE(builder.getMaterialCount(), size_t(fills ? 1000 : 0));
    }

    void cellLimit_data()
    {
        QTest::addColumn<unsigned>("sizeX");
        QTest::addColumn<unsigned>("sizeY");
        QTest::addColumn<unsigned>("sizeZ");
        QTest::addColumn<bool>("fits");
        QTest::newRow("largest count") << 1u << 1u << 2147483647u << true;
        // 2^31 cells, one more than the largest int.
        QTest::newRow("one more") << 1024u << 1024u << 2048u << false;
        QTest::newRow("the dialog's largest") << 10000u << 10000u << 10000u << false;
        // The product is 2^32, which is 0 in 32 bits and would pass for a small count.
        QTest::newRow("wraps in 32 bits") << 65536u << 65536u << 1u << false;
        // A volume without cells counts as not fitting, though its product is far below the limit.
        QTest::newRow("empty") << 0u << 10u << 10u << false;
    }

    void cellLimit()
    {
        QFETCH(unsigned, sizeX);
        QFETCH(unsigned, sizeY);
        QFETCH(unsigned, sizeZ);
        QFETCH(bool, fits);
        SubstrateBuilder builder(1, sizeX, sizeY, sizeZ, Util::Vector3D(), 0u, 0u, 0u, 1u, 1u, 1u);
        QCOMPARE(builder.fitsLimit(), fits);
        // The full count is reported even when it is over the limit. The cast on the first factor
        // makes the whole product 64 bits wide.
        QCOMPARE(builder.cellCount(), uint64_t(sizeX) * sizeY * sizeZ);
        // The row that fits ends here, as its id list alone would take about 8 GiB.
        if (!fits) {
            QVERIFY(!builder.fillMaterials());
            QVERIFY(!builder.getMaterialIds());
            QCOMPARE(builder.getMaterialCount(), size_t(0));
            QVERIFY(!builder.build());
        }
    }
};

QTEST_GUILESS_MAIN(TestSubstrateBuilder)
#include "tst_substratebuilder.moc"
