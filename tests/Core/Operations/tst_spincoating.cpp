#include "Core/Operations/spincoating.h"

#include "cellvolumes.h"

#include <QtTest>

using namespace Core::Operations;
using Model::Automaton::Voxel;

namespace {
const int Si = 1;
const int Pdms = 13;

// 20 × 20 × 20, Si below z = 10 but for a trench (x 8..11, z 6..9) and a
// sealed cavity (x, y 3..4, z 2..3).
VolumePtr trenchAndCavity(unsigned sizeX = 20)
{
    return makeCellVolume(sizeX, 20, 20, [](int x, int y, int z) {
        const bool trench = x >= 8 && x < 12 && z >= 6;
        const bool cavity = x >= 3 && x < 5 && y >= 3 && y < 5 && z >= 2 && z < 4;
        return z < 10 && !trench && !cavity ? Si : 0;
    });
}
} // namespace

class TestSpinCoating : public QObject
{
    Q_OBJECT

private slots:
    void fillsEveryEmptyCellBelowTheHeight_data()
    {
        QTest::addColumn<unsigned>("height");
        QTest::addColumn<int>("level");
        QTest::newRow("height 12") << 12u << 12;
        QTest::newRow("height 0 fills nothing") << 0u << 0;
        QTest::newRow("height 7 fills the trench's foot and the cavity") << 7u << 7;
        QTest::newRow("beyond the volume fills everything") << 999999999u << 20;
    }

    void fillsEveryEmptyCellBelowTheHeight()
    {
        QFETCH(unsigned, height);
        QFETCH(int, level);
        auto v = trenchAndCavity();
        auto original = trenchAndCavity();
        SpinCoating coating(v.get(), Pdms, height);
        coating.runSpinCoating();
        const Voxel *cells = v->lockCells();
        const Voxel *next = v->lockNextCells();
        const Voxel *before = original->lockCells();
        for (unsigned i = 0; i < v->getCellCount(); ++i) {
            const int z = int(i % 20);
            const int expected = before[i].material != 0 ? before[i].material : (z < level ? Pdms : 0);
            QCOMPARE(cells[i].material, expected);
            QCOMPARE(next[i].material, expected);
            // The other fields stay as they were.
            QCOMPARE(cells[i].distanceX, before[i].distanceX);
            QCOMPARE(next[i].flag, before[i].flag);
        }
        original->unlockCells();
        v->unlockCells();
        v->unlockNextCells();
    }

    void materialZeroChangesNothing()
    {
        auto v = trenchAndCavity();
        const QByteArray before = cellBytes(v);
        SpinCoating coating(v.get(), 0, 15);
        coating.runSpinCoating();
        QCOMPARE(cellBytes(v), before);
    }

    void sameResultForAnyPoolSize_data()
    {
        // 20 wide runs on the calling thread for 8 and 13 threads.
        QTest::addColumn<unsigned>("sizeX");
        QTest::newRow("100 wide") << 100u;
        QTest::newRow("20 wide") << 20u;
    }

    void sameResultForAnyPoolSize()
    {
        QFETCH(unsigned, sizeX);
        QByteArray reference;
        for (int threads : {1, 3, 8, 13}) {
            PoolSize pool(threads);
            auto v = trenchAndCavity(sizeX);
            SpinCoating coating(v.get(), Pdms, 14);
            coating.runSpinCoating();
            const QByteArray bytes = cellBytes(v);
            if (reference.isEmpty()) {
                reference = bytes;
                QVERIFY(countMaterial(v, Pdms) > 0);
                continue;
            }
            QVERIFY2(bytes == reference, qPrintable(QString("pool of %1 threads differs").arg(threads)));
        }
    }
};

QTEST_GUILESS_MAIN(TestSpinCoating)
#include "tst_spincoating.moc"
