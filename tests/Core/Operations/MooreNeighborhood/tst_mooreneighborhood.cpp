/*
 * Checks Moore neighbourhood deposition and etching on small volumes whose result can be worked
 * out by hand: a cube around one cell, flat and buried layers, zero steps, and step counts far
 * beyond what the volume holds. A test builds its volume from a function of the coordinates, runs
 * the operation and compares materials or bytes. Two tests set the thread pool's size, one to
 * match log lines and one to compare results between sizes.
 */
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"

#include "Model/Materials/material.h"
#include "cellvolumes.h"
#include "debuglines.h"
#include "markcounting.h"
#include "poolsizes.h"

#include <QRegularExpression>
#include <QtTest>

#include <cstdlib>

using namespace Core::Operations;

namespace {
const int Si = Model::Materials::Material::SiliconId;
const int Oxide = Model::Materials::Material::ThermalOxideId;
// The pattern for the deposited material id in logsTheStripsPerThread spells this number out, so
// the two change together.
const int Al = 4;
} // namespace

// QtTest calls a _data function before the test of the same name and runs the test once per row.
// QFETCH looks a column up by name and type, so both must agree with addColumn.
class TestMooreNeighborhood : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the first test; logsTheStripsPerThread depends on debug lines being
    // let through.
    void initTestCase() { enableDebugLines({"kelvane.process"}); }

    void growsCubesAroundACell_data()
    {
        QTest::addColumn<int>("steps");
        QTest::newRow("1 step") << 1;
        QTest::newRow("2 steps") << 2;
        // The farthest face is 10 cells from the seed, so 12 steps fill the whole volume and must
        // stop at its border.
        QTest::newRow("clipped by the volume") << 12;
    }
    void growsCubesAroundACell()
    {
        QFETCH(int, steps);
        auto v = makeCellVolume(20, 20, 20, [](int x, int y, int z) { return x == 10 && y == 10 && z == 10 ? Si : 0; });
        MooreNeighborhoodDeposition deposition(v.get(), Oxide, steps);
        QVERIFY(deposition.runDeposition());
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                for (int z = 0; z < 20; ++z) {
                    // The largest of the three axis distances: a step reaches diagonal neighbours
                    // too, so n steps make a cube of edge 2n + 1. The corner cell (11, 11, 11) has
                    // r = 1 and is filled by the first step.
                    const int r = std::max(std::abs(x - 10), std::max(std::abs(y - 10), std::abs(z - 10)));
                    QCOMPARE(materialAt(v, x, y, z), r == 0 ? Si : (r <= steps ? Oxide : 0));
                }
    }

    void flatLayersAboveAndBelow()
    {
        // A slab of Si at 5 <= z < 8: three steps fill three layers on both
        // sides; only the material changes.
        auto v = makeCellVolume(7, 5, 16, [](int, int, int z) { return z >= 5 && z < 8 ? Si : 0; });
        MooreNeighborhoodDeposition deposition(v.get(), Al, 3);
        QVERIFY(deposition.runDeposition());
        for (int z = 0; z < 16; ++z)
            QCOMPARE(materialAt(v, 3, 2, z), z >= 5 && z < 8 ? Si : (z >= 2 && z < 11 ? Al : 0));
        // Three layers below (z = 2 to 4) and three above (z = 8 to 10), each 7 by 5 cells, so the
        // growth is also complete at the side walls.
        QCOMPARE(countMaterial(v, Al), 7 * 5 * 6);
        // z = 10 is the outermost layer, filled by the last step.
        QCOMPARE(int(voxelAt(v, 3, 2, 10).flag), 0);
        QCOMPARE(voxelAt(v, 3, 2, 10).distanceX, 0.0f);
    }

    void etchingRemovesOnlyWhatTouchesTheEmptyRegion()
    {
        // Si below z = 6 with an oxide layer at z = 3 inside it, and an
        // oxide cap at z = 6: etching oxide 2 deep removes the cap only.
        auto v = makeCellVolume(6, 6, 12, [](int, int, int z) { return z < 6 ? (z == 3 ? Oxide : Si) : (z == 6 ? Oxide : 0); });
        MooreNeighborhoodEtching oxide(v.get(), Oxide, 2);
        QVERIFY(oxide.runEtching());
        // The 36 cells left are the buried 6 by 6 layer at z = 3, which has Si on both sides and
        // so never meets an empty cell.
        QCOMPARE(countMaterial(v, Oxide), 36);
        QCOMPARE(materialAt(v, 2, 2, 3), Oxide);
        QCOMPARE(materialAt(v, 2, 2, 6), 0);

        // Continues on the volume without its cap, so Si is now exposed at z = 5. Two steps take z
        // = 5 and z = 4, then the oxide at z = 3 shields the three Si layers below it.
        MooreNeighborhoodEtching silicon(v.get(), Si, 2);
        QVERIFY(silicon.runEtching());
        QCOMPARE(materialAt(v, 2, 2, 5), 0);
        QCOMPARE(materialAt(v, 2, 2, 4), 0);
        QCOMPARE(materialAt(v, 2, 2, 3), Oxide);
        QCOMPARE(countMaterial(v, Si), 36 * 3);
    }

    void hugeCountsStopWhenNothingIsLeft_data()
    {
        QTest::addColumn<bool>("etch");
        QTest::addColumn<int>("material");
        QTest::addColumn<bool>("changes");
        QTest::newRow("deposition fills the space") << false << Al << true;
        QTest::newRow("etching removes all Si") << true << Si << true;
        QTest::newRow("depositing material 0") << false << 0 << false;
        QTest::newRow("etching material 0") << true << 0 << false;
    }
    void hugeCountsStopWhenNothingIsLeft()
    {
        QFETCH(bool, etch);
        QFETCH(int, material);
        QFETCH(bool, changes);
        auto v = makeCellVolume(9, 8, 14, [](int, int, int z) { return z < 6 ? Si : 0; });
        const QByteArray before = materialBytes(v);
        int iterations;
        if (etch) {
            MooreNeighborhoodEtching etching(v.get(), material, 999999999);
            QVERIFY(etching.runEtching());
            iterations = etching.getIterationsRun();
        } else {
            MooreNeighborhoodDeposition deposition(v.get(), material, 999999999);
            QVERIFY(deposition.runDeposition());
            iterations = deposition.getIterationsRun();
        }
        // Deposition has eight empty layers to fill (z = 6 to 13) and etching six of Si to remove,
        // one per step, so a run that stops when done stays within 10 of the 999999999 steps asked
        // for.
        QVERIFY(iterations <= 10);
        if (!changes) {
            // Material 0 is empty space, so neither depositing nor etching it has anything to do,
            // and not even one iteration may be counted.
            QCOMPARE(iterations, 0);
            QCOMPARE(materialBytes(v), before);
        } else if (etch) {
            QCOMPARE(countMaterial(v, 0), 9 * 8 * 14);
        } else {
            QCOMPARE(countMaterial(v, 0), 0);
        }
    }

    void noStepsChangeNothing()
    {
        auto v = makeCellVolume(6, 6, 8, [](int, int, int z) { return z < 3 ? Si : 0; });
        const QByteArray before = cellBytes(v);
        MooreNeighborhoodDeposition deposition(v.get(), Al, 0);
        QVERIFY(deposition.runDeposition());
        QCOMPARE(cellBytes(v), before);
    }

    void logsTheStripsPerThread()
    {
        PoolSize pool(8);
        auto v = makeCellVolume(100, 3, 4, [](int, int, int z) { return z < 1 ? Si : 0; });
        // An expected message that never arrives fails the test, so these lines are checks, and
        // they must be registered before the operation runs. A width of 100 over 8 threads gives
        // 12 strips each, the division rounding down.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Steps to run +2$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Threads +8$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Strips per thread +12$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Deposited material id +4$"));
        MooreNeighborhoodDeposition deposition(v.get(), Al, 2);
        QVERIFY(deposition.runDeposition());
    }

    void sameResultForAnyPoolSize_data()
    {
        QTest::addColumn<bool>("etch");
        QTest::newRow("deposition") << false;
        QTest::newRow("etching") << true;
    }
    void sameResultForAnyPoolSize()
    {
        QFETCH(bool, etch);
        // The steps write next voxels in rules of their own: every write must
        // be marked, or phase 2 would not bring it back.
        MarkCounting counting;
        // 59 is prime, so no pool of 2 to 58 threads can cut the width into equal parts, and the
        // remainder gets tested as well.
        checkSameForPoolSizes([]() { return hillyVolume(59, 27, 19, Si, Oxide, Si); },
                              [etch](Model::Automaton::TotalVolume *v) {
                                  if (etch) {
                                      MooreNeighborhoodEtching etching(v, Si, 3);
                                      return etching.runEtching() && etching.getUnmarkedWrites() == 0;
                                  }
                                  MooreNeighborhoodDeposition deposition(v, Al, 3);
                                  return deposition.runDeposition() && deposition.getUnmarkedWrites() == 0;
                              });
    }
};

// No widgets are used here, so a core application without a GUI is enough. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestMooreNeighborhood)
#include "tst_mooreneighborhood.moc"
