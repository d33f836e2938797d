#include "Core/Operations/simpledoping.h"

#include "Model/Materials/material.h"
#include "cellvolumes.h"
#include "poolsizes.h"

#include <QtTest>

using namespace Core::Operations;

namespace {
const int Si = Model::Materials::Material::SiliconId;
const int Oxide = Model::Materials::Material::ThermalOxideId;
const int Al = 4;
const int NSi = 14;
const int PSi = 15;
} // namespace

class TestSimpleDoping : public QObject
{
    Q_OBJECT

private slots:
    void dopableSetOfTheProcess()
    {
        auto v = makeCellVolume(2, 2, 2, [](int, int, int) { return 0; });
        SimpleDoping doping(v.get(), NSi, 1.0f);
        QCOMPARE(doping.getDopableMaterials(), (std::set<unsigned>{1, 14, 15, 16}));
    }

    void flatSubstrate_data()
    {
        QTest::addColumn<float>("depth");
        QTest::addColumn<int>("lowest");
        QTest::newRow("depth 1") << 1.0f << 9;
        QTest::newRow("depth 2") << 2.0f << 8;
        QTest::newRow("depth 1.5") << 1.5f << 9;
        QTest::newRow("depth 10") << 10.0f << 0;
        QTest::newRow("depth 0") << 0.0f << 10;
    }
    void flatSubstrate()
    {
        QFETCH(float, depth);
        QFETCH(int, lowest);
        auto v = makeCellVolume(7, 6, 16, [](int, int, int z) { return z < 10 ? Si : 0; });
        SimpleDoping doping(v.get(), NSi, depth);
        QVERIFY(doping.runDoping());
        for (int z = 0; z < 16; ++z)
            QCOMPARE(materialAt(v, 3, 2, z), z >= 10 ? 0 : (z >= lowest ? NSi : Si));
        QCOMPARE(countMaterial(v, NSi), 7 * 6 * (10 - lowest));
    }

    void onlyFaceChainsWithinTheDepth()
    {
        // An empty notch at (2, 2, 4) in the top layer of Si below z = 5: at
        // depth 1 the cell under the notch is doped, the cells that touch it
        // only along an edge (distance √2) are not.
        auto v = makeCellVolume(8, 5, 8, [](int x, int y, int z) {
            if (x == 2 && y == 2 && z == 4)
                return 0;
            return z < 5 ? Si : 0;
        });
        SimpleDoping doping(v.get(), PSi, 1.0f);
        QVERIFY(doping.runDoping());
        QCOMPARE(materialAt(v, 2, 2, 3), PSi);
        QCOMPARE(materialAt(v, 1, 2, 4), PSi);
        QCOMPARE(materialAt(v, 1, 2, 3), Si);
        QCOMPARE(materialAt(v, 1, 1, 3), Si);
        QCOMPARE(materialAt(v, 2, 2, 2), Si);
    }

    void otherMaterialsBlock()
    {
        // Si under an oxide cover with a window at x < 2: only the window's
        // Si is doped, and the cover and the Al stay as they are.
        auto v = makeCellVolume(8, 4, 10, [](int x, int, int z) {
            if (z < 5)
                return z == 0 ? Al : Si;
            return z == 5 && x >= 2 ? Oxide : 0;
        });
        SimpleDoping doping(v.get(), NSi, 2.0f);
        QVERIFY(doping.runDoping());
        QCOMPARE(materialAt(v, 0, 1, 4), NSi);
        QCOMPARE(materialAt(v, 0, 1, 3), NSi);
        QCOMPARE(materialAt(v, 2, 1, 4), NSi); // one step sideways from the window's Si
        QCOMPARE(materialAt(v, 3, 1, 4), Si);  // (1, 0, 1) + a lateral step is beyond 2
        QCOMPARE(materialAt(v, 6, 1, 4), Si);
        QCOMPARE(countMaterial(v, Oxide), 6 * 4);
        QCOMPARE(countMaterial(v, Al), 8 * 4);
    }

    void aHugeDepthStopsWhenEverythingIsDoped()
    {
        auto v = makeCellVolume(9, 7, 14, [](int, int, int z) { return z < 8 ? Si : 0; });
        SimpleDoping doping(v.get(), NSi, 1e9f);
        QVERIFY(doping.runDoping());
        QCOMPARE(countMaterial(v, NSi), 9 * 7 * 8);
        QVERIFY(doping.getIterationsRun() < 60);
    }

    void sameResultForAnyPoolSize()
    {
        checkSameForPoolSizes([]() { return hillyVolume(58, 31, 18, Si, PSi, Oxide); },
                              [](Model::Automaton::TotalVolume *v) {
                                  SimpleDoping doping(v, NSi, 3.5f);
                                  return doping.runDoping();
                              });
    }
};

QTEST_GUILESS_MAIN(TestSimpleDoping)
#include "tst_simpledoping.moc"
