/*
 * Checks ion implantation at two levels: the algorithm run straight on small generated volumes,
 * and the user-facing operation run in a TestWindow with its log lines. The algorithm tests derive
 * from depth and annealing distance which layers must turn into NDoped and compare cell by cell,
 * look at voxel flags, or repeat the run for several pool sizes. The operation tests follow the
 * order the step needs: a selected volume, proceed(), the setters, then end(), which either
 * implants or cancels.
 */
#include "Core/Operations/ionimplantation.h"
#include "Core/Operations/ionimplantationoperation.h"
#include "Core/operationcontext.h"

#include "Model/Materials/material.h"
#include "cellvolumes.h"
#include "markcounting.h"
#include "poolsizes.h"
#include "probeoperations.h"
#include "testwindow.h"
#include "unrecordedstepcase.h"
#include "Core/undoredostack.h"

#include <QtTest>

#include <boost/make_shared.hpp>

#include <random>

using namespace Core::Operations;

namespace {
const int Si = Model::Materials::Material::SiliconId;
const int Oxide = Model::Materials::Material::ThermalOxideId;
// Id the step writes into implanted cells. It must differ from Si, Oxide and 0, or the comparisons
// could not tell an implanted cell from an untouched one.
const int NDoped = 14;

// Si below z = 20 (its top at z = 19), optionally under oxide at z = 20 and 21.
VolumePtr block(unsigned sx, bool oxideCover)
{
    return makeCellVolume(sx, 6, 30, [=](int, int, int z) { return z < 20 ? Si : (oxideCover && z < 22 ? Oxide : 0); });
}
} // namespace

class TestIonImplantation : public QObject
{
    Q_OBJECT

private slots:
    void implantsAtTheDepthAndAnneals_data()
    {
        QTest::addColumn<unsigned>("sizeX");
        QTest::addColumn<bool>("oxideCover");
        QTest::addColumn<float>("depth");
        QTest::addColumn<float>("annealing");
        // lowest and highest bound the implanted layers, both inclusive. Depth counts from 1 at
        // the topmost solid cell, so without oxide layer z lies at depth 20 - z: depth 10 is z =
        // 10, and depth 10.5 falls midway between z = 9 and z = 10.
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("depth 10") << 10u << false << 10.0f << 0.0f << 10 << 10;
        QTest::newRow("depth 10.5: both cells within half a cell") << 10u << false << 10.5f << 0.0f << 9 << 10;
        // The oxide counts towards the depth: the top solid cell is now z = 21, so depth 10 is z =
        // 22 - 10 = 12.
        QTest::newRow("under two cells of oxide") << 10u << true << 10.0f << 0.0f << 12 << 12;
        // Annealing spreads by whole cells within the distance: 10 - 2 = 8 up to 10 + 2 = 12,
        // since a third cell is farther than 2.5.
        QTest::newRow("annealing 2.5") << 10u << false << 10.0f << 2.5f << 8 << 12;
        QTest::newRow("annealing 2.5, one column wide") << 1u << false << 10.0f << 2.5f << 8 << 12;
        QTest::newRow("depth 1: the top cell") << 10u << false << 1.0f << 0.0f << 19 << 19;
        // Depth 25 would be z = -5. Lowest above highest makes an empty range, so no cell may
        // change, yet the run must still report success.
        QTest::newRow("beyond the bottom") << 10u << false << 25.0f << 0.0f << 1 << 0;
    }

    void implantsAtTheDepthAndAnneals()
    {
        QFETCH(unsigned, sizeX);
        QFETCH(bool, oxideCover);
        QFETCH(float, depth);
        QFETCH(float, annealing);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        auto v = block(sizeX, oxideCover);
        IonImplantation implantation(v.get(), NDoped, depth, annealing);
        QVERIFY(implantation.runImplantation());
        for (int x = 0; x < int(sizeX); ++x)
            for (int y = 0; y < 6; ++y)
                for (int z = 0; z < 30; ++z) {
                    int expected = z < 20 ? Si : (oxideCover && z < 22 ? Oxide : 0);
                    if (z >= lowest && z <= highest)
                        expected = NDoped;
                    QCOMPARE(materialAt(v, x, y, z), expected);
                }
    }

    void startStateOfEveryCell()
    {
        // Column (0, 0) is empty, column (1, 0) is Si up to the top face.
        auto v = makeCellVolume(2, 1, 8, [](int x, int, int) { return x == 1 ? Si : 0; });
        IonImplantation implantation(v.get(), NDoped, 3.0f, 0.0f);
        QVERIFY(implantation.runImplantation());
        for (int z = 0; z < 8; ++z) {
            const Model::Automaton::Voxel empty = voxelAt(v, 0, 0, z);
            QCOMPARE(int(empty.flag), 1);
            QCOMPARE(empty.distanceX, 0.0f);
            // k = 1 is the top cell itself: depth 3 is z = 5.
            QCOMPARE(materialAt(v, 1, 0, z), z == 5 ? NDoped : Si);
            // The implanted cell carries flag 1 like the empty ones, while untouched Si stays at
            // 0.
            QCOMPARE(int(voxelAt(v, 1, 0, z).flag), z == 5 ? 1 : 0);
        }
    }

    void sameResultForAnyPoolSize()
    {
        auto make = [] {
            return randomHeightVolume(61, 9, 24, 5u, 8, 10, [](int x, int, int z, int h) {
                // Columns with x % 7 == 0 get two oxide cells, which raises the level at depth 4
                // by two cells against a bare column of the same height h.
                return z < h ? Si : (z < h + 2 && x % 7 == 0 ? Oxide : 0);
            });
        };
        // Every next voxel written in a compute wave is one the step marked.
        MarkCounting counting;
        checkSameForPoolSizes(make, [](Model::Automaton::TotalVolume *v) {
            IonImplantation implantation(v, NDoped, 4.0f, 3.5f);
            // The count is read only after a successful run; a failed run or a single unmarked
            // write makes the check fail.
            return implantation.runImplantation() && implantation.getUnmarkedWrites() == 0;
        });
    }

    void operation_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("changed");
        QTest::newRow("implants") << NDoped
                                  << QStringList{"Ion Implantation: This step cannot be undone; the undo history was "
                                                 "cleared.",
                                                 "Ion Implantation: Operation finished."}
                                  << true;
        QTest::newRow("no doped material")
            << 0
            << QStringList{"Ion Implantation: No doped material available.", "Ion Implantation: Operation Canceled!"}
            << false;
    }

    void operation()
    {
        QFETCH(int, material);
        QFETCH(QStringList, lines);
        QFETCH(bool, changed);
        // Outlives the window, whose undo stack holds the probe that writes to it.
        QStringList calls;
        TestWindow window;
        const UnrecordedStepCase earlier(window, block(10, false), true, &calls);
        auto op = boost::make_shared<IonImplantationOperation>(&window.context);
        op->proceed();
        QCOMPARE(window.log.last(), QString("Ion Implantation: Cell volume selected."));
        // Zero annealing still has to be set: endWithoutEveryValueCancels leaves out just this
        // setter and gets a cancel.
        op->setAnnealingDistance(0.0f);
        op->setImplantationDepth(10.0f);
        op->setDopedMaterial(material);
        window.log.clear();
        op->end();
        QCOMPARE(window.log, lines);
        earlier.check(changed);
    }

    void endWithoutEveryValueCancels()
    {
        TestWindow window;
        Core::OperationContext &context = window.context;
        QStringList &log = window.log;
        auto v = block(10, false);
        context.getViewInputState().setSelectedObjects({v});
        auto op = boost::make_shared<IonImplantationOperation>(&context);
        op->proceed();
        op->setDopedMaterial(NDoped);
        op->setImplantationDepth(10.0f);
        op->end();
        QCOMPARE(log.last(), QString("Ion Implantation: Operation Canceled!"));
        QCOMPARE(countMaterial(v, NDoped), 0);
    }
};

QTEST_GUILESS_MAIN(TestIonImplantation)
#include "tst_ionimplantation.moc"
