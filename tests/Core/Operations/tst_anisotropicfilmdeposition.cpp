/*
 * Runs AnisotropicFilmDeposition on small hand-made silicon shapes and checks which empty cells
 * become Al. The constructor fixes volume, material, thickness, ratio and side, and
 * runDeposition() does the work and returns false for a ratio it cannot use. Thickness sets how
 * far the film grows vertically, the ratio how far the same thickness carries it sideways, and the
 * side whether surfaces facing up, down or both are coated. Extreme values must still end after
 * few iterations, and the result must not depend on the pool size.
 */
#include "Core/Operations/anisotropicfilmdeposition.h"

#include "Model/Materials/material.h"
#include "cellvolumes.h"
#include "poolsizes.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace Core::Operations;

namespace {
const int Si = Model::Materials::Material::SiliconId;
const int Al = 4;

// Si below z = 3 over the whole volume, and an overhang: a Si plate at
// z = 7 and 8 for x in [4, 10), held by nothing (the step does not care).
VolumePtr overhang()
{
    // Four empty layers, z = 3 to 6, lie between ground and plate. Two films of thickness 2, one
    // from each side, fill them exactly.
    return makeCellVolume(14, 4, 14, [](int x, int, int z) {
        return z < 3 || ((z == 7 || z == 8) && x >= 4 && x < 10) ? Si : 0;
    });
}

// A one-cell pillar rising four cells above a flat Si ground (z < 3).
VolumePtr pillar()
{
    // The pillar's top cell is z = 6, so a film of thickness 3 on it ends at z = 9, while the one
    // on the ground ends at z = 5.
    return makeCellVolume(11, 11, 12, [](int x, int y, int z) { return z < 3 || (x == 5 && y == 5 && z < 7) ? Si : 0; });
}
} // namespace

class TestAnisotropicFilmDeposition : public QObject
{
    Q_OBJECT

private slots:
    void flatSubstrate_data()
    {
        // The side is a sum of 1 for top and 2 for bottom, so 3 means both. On this substrate both
        // gives no more than top, because there is no empty cell below z = 0.
        QTest::addColumn<int>("side");
        QTest::addColumn<float>("ratio");
        QTest::addColumn<int>("layers");
        QTest::newRow("top, ratio 0.5") << 1 << 0.5f << 3;
        QTest::newRow("top, ratio 1") << 1 << 1.0f << 3;
        QTest::newRow("top, ratio 4") << 1 << 4.0f << 3;
        QTest::newRow("top, ratio 1e9") << 1 << 1e9f << 3;
        QTest::newRow("both") << 3 << 0.5f << 3;
        QTest::newRow("bottom: the substrate reaches z = 0") << 2 << 1.0f << 0;
    }
    void flatSubstrate()
    {
        QFETCH(int, side);
        QFETCH(float, ratio);
        QFETCH(int, layers);
        auto v = makeCellVolume(9, 7, 12, [](int, int, int z) { return z < 4 ? Si : 0; });
        AnisotropicFilmDeposition pvd(v.get(), Al, 3.0f, ratio, side);
        QVERIFY(pvd.runDeposition());
        // The total rules out Al elsewhere in the volume, and the single column checked next shows
        // that the layers lie directly on the silicon: z = 4, 5 and 6 for thickness 3.
        QCOMPARE(countMaterial(v, Al), 9 * 7 * layers);
        for (int z = 4; z < 12; ++z)
            QCOMPARE(materialAt(v, 4, 3, z), z < 4 + layers ? Al : 0);
        // The clamped count is large for a huge ratio; the run stops early.
        QVERIFY(pvd.getIterationsRun() <= 12);
    }

    void sidesOfAnOverhang_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("ground");
        QTest::addColumn<bool>("above");
        QTest::addColumn<bool>("below");
        QTest::newRow("top") << 1 << true << true << false;
        QTest::newRow("bottom") << 2 << false << false << true;
        QTest::newRow("both") << 3 << true << true << true;
    }
    void sidesOfAnOverhang()
    {
        QFETCH(int, side);
        QFETCH(bool, ground);
        QFETCH(bool, above);
        QFETCH(bool, below);
        auto v = overhang();
        AnisotropicFilmDeposition pvd(v.get(), Al, 2.0f, 0.5f, side);
        QVERIFY(pvd.runDeposition());
        for (int y = 0; y < 4; ++y) {
            // x = 1 is open ground beside the plate and x = 7 is below or above its middle, so
            // each group of checks sees one surface.
            QCOMPARE(materialAt(v, 1, y, 3), ground ? Al : 0);
            QCOMPARE(materialAt(v, 1, y, 4), ground ? Al : 0);
            QCOMPARE(materialAt(v, 1, y, 5), 0);
            QCOMPARE(materialAt(v, 7, y, 9), above ? Al : 0);
            QCOMPARE(materialAt(v, 7, y, 10), above ? Al : 0);
            QCOMPARE(materialAt(v, 7, y, 11), 0);
            // Under the plate the film grows downwards from its underside.
            QCOMPARE(materialAt(v, 7, y, 6), below ? Al : 0);
            // The film from the underside takes z = 6 and 5 and ends there; in the bottom row z =
            // 4 below it therefore has to stay empty.
            QCOMPARE(materialAt(v, 7, y, 5), below ? Al : 0);
            // Between the two films one empty layer stays.
            QCOMPARE(materialAt(v, 12, y, 5), 0);
        }
        // Nothing shadows the ground under the plate.
        QCOMPARE(materialAt(v, 7, 1, 4), ground ? Al : 0);
    }

    // A lateral step uses up 1 / ratio of the thickness. With thickness 3, ratio 1 allows three
    // steps (x = 2 to 8), while ratio 0.5 makes each step count 2, so one fits and a second would
    // need 4.
    void lateralGrowthFollowsTheRatio_data()
    {
        QTest::addColumn<float>("ratio");
        QTest::addColumn<int>("reach");
        QTest::newRow("ratio 1") << 1.0f << 3;
        QTest::newRow("ratio 0.5: each lateral step counts 2") << 0.5f << 1;
    }
    void lateralGrowthFollowsTheRatio()
    {
        QFETCH(float, ratio);
        QFETCH(int, reach);
        auto v = pillar();
        AnisotropicFilmDeposition pvd(v.get(), Al, 3.0f, ratio, 1);
        QVERIFY(pvd.runDeposition());
        // Level with the pillar's top cell (z = 6), along the row y = 5.
        for (int x = 0; x < 11; ++x) {
            // This is the pillar itself, which stays silicon.
            if (x == 5)
                continue;
            QCOMPARE(materialAt(v, x, 5, 6), std::abs(x - 5) <= reach ? Al : 0);
        }
        // Straight up the film is three cells for both ratios, z = 7 to 9.
        QCOMPARE(materialAt(v, 5, 5, 9), Al);
        QCOMPARE(materialAt(v, 5, 5, 10), 0);
    }

    void aThinFilmDepositsNothing()
    {
        auto v = makeCellVolume(6, 6, 8, [](int, int, int z) { return z < 3 ? Si : 0; });
        const QByteArray before = materialBytes(v);
        AnisotropicFilmDeposition pvd(v.get(), Al, 0.9f, 1.0f, 1);
        // A film below one cell is a valid request with nothing to do, so the run returns true,
        // unlike one with a bad ratio.
        QVERIFY(pvd.runDeposition());
        QCOMPARE(materialBytes(v), before);
    }

    void hugeValuesStopWhenTheFrontsAreEmpty()
    {
        // A huge ratio lets the film at the pillar's top spread over the whole
        // layer; a huge thickness fills every empty cell.
        auto spread = pillar();
        AnisotropicFilmDeposition wide(spread.get(), Al, 3.0f, 1e9f, 1);
        QVERIFY(wide.runDeposition());
        QVERIFY(wide.getIterationsRun() < 100);
        // Film from the ground ends at z = 5, so Al in this corner at z = 6 to 9 must have spread
        // from the pillar. The empty cell at z = 10 shows that the thickness still limits the
        // height.
        QCOMPARE(materialAt(spread, 0, 0, 6), Al);
        QCOMPARE(materialAt(spread, 0, 0, 9), Al);
        QCOMPARE(materialAt(spread, 0, 0, 10), 0);

        auto full = pillar();
        AnisotropicFilmDeposition thick(full.get(), Al, 1e9f, 0.5f, 3);
        QVERIFY(thick.runDeposition());
        QVERIFY(thick.getIterationsRun() < 100);
        // The material 0 stands for an empty cell, so none may be left.
        QCOMPARE(countMaterial(full, 0), 0);
    }

    void badRatiosAreRefused_data()
    {
        QTest::addColumn<float>("ratio");
        QTest::newRow("0") << 0.0f;
        QTest::newRow("negative") << -1.0f;
        // Large finite ratios such as 1e9 are accepted in other tests; infinity is not.
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
    }
    void badRatiosAreRefused()
    {
        QFETCH(float, ratio);
        auto v = pillar();
        const QByteArray before = cellBytes(v);
        AnisotropicFilmDeposition pvd(v.get(), Al, 3.0f, ratio, 1);
        // The refusal has to come before any cell is written, hence the comparison of the whole
        // cell bytes.
        QVERIFY(!pvd.runDeposition());
        QCOMPARE(cellBytes(v), before);
    }

    void sameResultForAnyPoolSize_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("top") << 1;
        QTest::newRow("both") << 3;
    }
    void sameResultForAnyPoolSize()
    {
        QFETCH(int, side);
        checkSameForPoolSizes([]() { return hillyVolume(57, 33, 21, Si, Al, Si); },
                              [side](Model::Automaton::TotalVolume *v) {
                                  // Neither value is whole: a lateral step costs 1 / 0.7 ≈ 1.43,
                                  // so three steps (4.29) fit into 4.5 and the growth mixes
                                  // fractional distances.
                                  AnisotropicFilmDeposition pvd(v, Al, 4.5f, 0.7f, side);
                                  return pvd.runDeposition();
                              });
    }
};

QTEST_GUILESS_MAIN(TestAnisotropicFilmDeposition)
#include "tst_anisotropicfilmdeposition.moc"
