#include "Core/Operations/Planarization/planarization.h"

#include "cellvolumes.h"

#include <QtTest>

using namespace Core::Operations;
using Model::Automaton::Voxel;

namespace {

// Materials 1 to 4 in bands, with marks in the other fields that the step
// must leave alone.
VolumePtr markedVolume(unsigned sizeX, unsigned sizeZ = 10)
{
    auto v = makeCellVolume(sizeX, 5, sizeZ, [](int x, int y, int z) { return 1 + (x + y + z) % 4; });
    Voxel *cells = v->lockCells();
    Voxel *next = v->lockNextCells();
    for (unsigned i = 0; i < v->getCellCount(); ++i) {
        for (Voxel *c : {&cells[i], &next[i]}) {
            c->flag = uint8_t(i % 3);
            c->distanceX = float(i % 7);
            c->atomCount = int(i % 5);
        }
    }
    v->unlockCells();
    v->unlockNextCells();
    return v;
}

} // namespace

class TestPlanarization : public QObject
{
    Q_OBJECT

private slots:
    void keepsOnlyTheBand_data()
    {
        QTest::addColumn<unsigned>("minimum");
        QTest::addColumn<unsigned>("maximum");
        QTest::addColumn<int>("keptFrom");
        QTest::addColumn<int>("keptTo");
        QTest::newRow("band 2 to 5") << 2u << 5u << 2 << 5;
        QTest::newRow("whole height changes nothing") << 0u << 10u << 0 << 10;
        QTest::newRow("maximum beyond the volume") << 3u << 999999999u << 3 << 10;
        QTest::newRow("minimum at the height empties all") << 10u << 10u << 0 << 0;
        QTest::newRow("minimum beyond the volume empties all") << 50u << 999u << 0 << 0;
        QTest::newRow("minimum above maximum empties all") << 6u << 3u << 0 << 0;
        QTest::newRow("maximum 0 empties all") << 0u << 0u << 0 << 0;
    }

    void keepsOnlyTheBand()
    {
        QFETCH(unsigned, minimum);
        QFETCH(unsigned, maximum);
        QFETCH(int, keptFrom);
        QFETCH(int, keptTo);
        auto v = markedVolume(12);
        auto reference = markedVolume(12);
        Planarization planarization(v.get(), maximum, minimum);
        planarization.runPlanarization();
        const Voxel *cells = v->lockCells();
        const Voxel *next = v->lockNextCells();
        const Voxel *original = reference->lockCells();
        for (unsigned i = 0; i < v->getCellCount(); ++i) {
            const int z = int(i % 10);
            const int expected = z >= keptFrom && z < keptTo ? original[i].material : 0;
            QCOMPARE(cells[i].material, expected);
            QCOMPARE(next[i].material, expected);
            QCOMPARE(cells[i].flag, original[i].flag);
            QCOMPARE(cells[i].distanceX, original[i].distanceX);
            QCOMPARE(next[i].atomCount, original[i].atomCount);
        }
        reference->unlockCells();
        v->unlockCells();
        v->unlockNextCells();
    }

    void sameResultForAnyPoolSize_data()
    {
        // 20 wide runs on the calling thread for 8 and 13 threads (slabs
        // narrower than 3), in slabs for 3.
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
            auto v = markedVolume(sizeX, 17);
            Planarization planarization(v.get(), 11, 4);
            planarization.runPlanarization();
            const QByteArray bytes = cellBytes(v);
            if (reference.isEmpty()) {
                reference = bytes;
                QCOMPARE(countMaterial(v, 0), int(sizeX) * 5 * 10);
                continue;
            }
            QVERIFY2(bytes == reference, qPrintable(QString("pool of %1 threads differs").arg(threads)));
        }
    }
};

QTEST_GUILESS_MAIN(TestPlanarization)
#include "tst_planarization.moc"
