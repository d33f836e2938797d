#include "Core/Operations/isotropicfilmdeposition.h"
#include "Core/Operations/isotropicfilmetching.h"

#include "Model/Materials/material.h"
#include "cellvolumes.h"
#include "memorylimit.h"

#include <QtTest>

using namespace Core::Operations;

namespace {
const int Si = Model::Materials::Material::SiliconId;
const int Oxide = Model::Materials::Material::ThermalOxideId;
const int Film = 5;
} // namespace

class TestIsotropicFilm : public QObject
{
    Q_OBJECT

private slots:
    void flatDeposition_data()
    {
        QTest::addColumn<float>("thickness");
        QTest::addColumn<int>("top");
        QTest::newRow("three cells") << 3.0f << 6;
        QTest::newRow("2.5 gives two cells") << 2.5f << 5;
        QTest::newRow("one cell") << 1.0f << 4;
        QTest::newRow("zero changes nothing") << 0.0f << 3;
    }

    void flatDeposition()
    {
        QFETCH(float, thickness);
        QFETCH(int, top);
        auto v = makeCellVolume(6, 6, 12, [](int, int, int z) { return z < 4 ? Si : 0; });
        IsotropicFilmDeposition deposition(v.get(), Film, thickness);
        QVERIFY(deposition.runDeposition());
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y)
                for (int z = 0; z < 12; ++z)
                    QCOMPARE(materialAt(v, x, y, z), z < 4 ? Si : (z <= top ? Film : 0));
    }

    void outerEdgeIsRounded()
    {
        // Si everywhere below z = 3, and a block two cells higher for x < 6.
        auto v = makeCellVolume(12, 3, 12, [](int x, int, int z) { return z < 3 || (x < 6 && z < 5) ? Si : 0; });
        IsotropicFilmDeposition deposition(v.get(), Film, 2.0f);
        QVERIFY(deposition.runDeposition());
        for (int y = 0; y < 3; ++y) {
            // Two cells above the block's top, and two above the low ground.
            QCOMPARE(materialAt(v, 5, y, 5), Film);
            QCOMPARE(materialAt(v, 5, y, 6), Film);
            QCOMPARE(materialAt(v, 5, y, 7), 0);
            QCOMPARE(materialAt(v, 11, y, 4), Film);
            QCOMPARE(materialAt(v, 11, y, 5), 0);
            // One out and one up from the edge cell (5, 4): distance √2.
            QCOMPARE(materialAt(v, 6, y, 5), Film);
            // Two out and two up: distance √8.
            QCOMPARE(materialAt(v, 7, y, 6), 0);
        }
    }

    void depositionKeepsSolids()
    {
        // Reached cells that hold a material keep it; vectors run through
        // empty cells only, so the film fills the gaps within reach.
        auto v = makeCellVolume(8, 4, 8, [](int x, int, int z) { return z < 2 || (x == 4 && z == 3) ? Oxide : 0; });
        IsotropicFilmDeposition deposition(v.get(), Film, 1.0f);
        QVERIFY(deposition.runDeposition());
        QCOMPARE(materialAt(v, 4, 1, 3), Oxide);
        QCOMPARE(materialAt(v, 4, 1, 2), Film);
        QCOMPARE(materialAt(v, 4, 1, 4), Film);
        QCOMPARE(materialAt(v, 0, 1, 3), 0);
        QCOMPARE(countMaterial(v, Oxide), 8 * 4 * 2 + 4);
    }

    void depositionOfMaterialZero()
    {
        // An empty material list leaves material 0: nothing visible changes.
        auto v = makeCellVolume(6, 6, 12, [](int, int, int z) { return z < 4 ? Si : 0; });
        const QByteArray before = materialBytes(v);
        IsotropicFilmDeposition deposition(v.get(), 0, 3.0f);
        QVERIFY(deposition.runDeposition());
        QCOMPARE(materialBytes(v), before);
    }

    void etchingMeasuresThroughOtherMaterials_data()
    {
        QTest::addColumn<float>("depth");
        QTest::addColumn<int>("lowestEtched");
        QTest::newRow("depth 2 reaches below the cover") << 2.0f << 3;
        QTest::newRow("depth 3") << 3.0f << 2;
        QTest::newRow("depth 1 stops in the cover") << 1.0f << 4;
    }

    void etchingMeasuresThroughOtherMaterials()
    {
        QFETCH(float, depth);
        QFETCH(int, lowestEtched);
        // Si below z = 4 under one cell of oxide.
        auto v = makeCellVolume(6, 6, 12, [](int, int, int z) { return z < 4 ? Si : (z == 4 ? Oxide : 0); });
        IsotropicFilmEtching etching(v.get(), Si, depth);
        QVERIFY(etching.runEtching());
        for (int z = 0; z < 6; ++z) {
            int expected = z < 4 ? (z >= lowestEtched ? 0 : Si) : (z == 4 ? Oxide : 0);
            QCOMPARE(materialAt(v, 2, 3, z), expected);
        }
        // The cover took a vector but kept its material.
        QCOMPARE(voxelAt(v, 2, 3, 4).distanceZ, 1.0f);
    }

    void etchingOfAnExposedSurface()
    {
        auto v = makeCellVolume(10, 5, 10, [](int x, int, int z) { return z < 6 || (x < 3 && z < 8) ? Si : 0; });
        IsotropicFilmEtching etching(v.get(), Si, 2.0f);
        QVERIFY(etching.runEtching());
        // The low ground loses two layers, the raised block's top too.
        QCOMPARE(materialAt(v, 8, 2, 3), Si);
        QCOMPARE(materialAt(v, 8, 2, 4), 0);
        QCOMPARE(materialAt(v, 8, 2, 5), 0);
        QCOMPARE(materialAt(v, 0, 2, 5), Si);
        QCOMPARE(materialAt(v, 0, 2, 6), 0);
        // The side of the block loses two columns; below the foot of the
        // side the inner corner is rounded: √2 in reach, √5 not.
        QCOMPARE(materialAt(v, 1, 2, 6), 0);
        QCOMPARE(materialAt(v, 2, 2, 5), 0);
        QCOMPARE(materialAt(v, 1, 2, 5), Si);
    }

    void etchingOfAnotherMaterialChangesNothing()
    {
        auto v = makeCellVolume(6, 6, 12, [](int, int, int z) { return z < 4 ? Si : 0; });
        const QByteArray before = materialBytes(v);
        IsotropicFilmEtching etching(v.get(), Oxide, 5.0f);
        QVERIFY(etching.runEtching());
        QCOMPARE(materialBytes(v), before);
    }

    void depositThenEtchRestoresTheSurface()
    {
        auto v = makeCellVolume(20, 20, 20, [](int, int, int z) { return z < 5 ? Si : 0; });
        const QByteArray before = materialBytes(v);
        IsotropicFilmDeposition deposition(v.get(), Oxide, 3.0f);
        QVERIFY(deposition.runDeposition());
        QCOMPARE(countMaterial(v, Oxide), 20 * 20 * 3);
        IsotropicFilmEtching etching(v.get(), Oxide, 3.0f);
        QVERIFY(etching.runEtching());
        QCOMPARE(materialBytes(v), before);
    }

    void shortOfMemoryStopsTheRun_data()
    {
        QTest::addColumn<quint64>("memory");
        QTest::newRow("not even the front marks") << quint64(100);
        // The first front holds the 1600 cells above the substrate.
        QTest::newRow("the marks but not the first front") << quint64(40 * 40 * 4 + 64);
    }

    void shortOfMemoryStopsTheRun()
    {
        QFETCH(quint64, memory);
        PoolSize pool(1);
        auto v = makeCellVolume(40, 40, 4, [](int, int, int z) { return z < 2 ? Si : 0; });
        {
            MemoryLimit limit(memory);
            IsotropicFilmDeposition deposition(v.get(), Film, 1.0f);
            QVERIFY(!deposition.runDeposition());
        }
        // Both arrays hold the same voxels again, ready for the next step.
        const QByteArray both = cellBytes(v);
        QCOMPARE(both.left(both.size() / 2), both.mid(both.size() / 2));
        IsotropicFilmDeposition deposition(v.get(), Film, 1.0f);
        QVERIFY(deposition.runDeposition());
        QCOMPARE(countMaterial(v, Film), 40 * 40);
    }
};

QTEST_GUILESS_MAIN(TestIsotropicFilm)
#include "tst_isotropicfilm.moc"
