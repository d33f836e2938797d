#include "Core/Operations/frontpropagation.h"
#include "Core/Operations/isotropicfilmdeposition.h"
#include "Core/Operations/isotropicfilmetching.h"

#include "cellvolumes.h"
#include "markcounting.h"

#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

using namespace Core::Operations;
using Model::Automaton::Voxel;

namespace {

// A step of the engine for tests: material 1 is a source, 2 is blocked, every
// other cell is free; free cells of material 3 start with the vector
// (0, 1, 0) instead of (d, d, d). Free cells next to a source start the
// front, reached cells become material 9, and the 26 neighbours that are not
// sources or blocked are queued. It counts how often each cell was
// evaluated.
class ProbeStep : public FrontPropagation<ProbeStep>
{
public:
    ProbeStep(Model::Automaton::TotalVolume *volume, float thickness)
        : FrontPropagation<ProbeStep>(volume, thickness), evaluations(volume->getCellCount(), 0)
    {
    }

    std::vector<int> evaluations;

    void stepCell(int c, int x, int y, int z, int x0, int x1, unsigned slab, std::vector<int> &newFront)
    {
        // Only the slab that owns c writes its counter.
        ++evaluations[size_t(c)];
        FrontPropagation<ProbeStep>::stepCell(c, x, y, z, x0, x1, slab, newFront);
    }

private:
    friend class FrontPropagation<ProbeStep>;

    bool initializeCell(int index, int, int, int)
    {
        switch (cells[index].material) {
        case 1:
            setSource(index);
            return false;
        case 2:
            setBlocked(index);
            return false;
        case 3:
            setState(index, 0, 0.0f, 1.0f, 0.0f);
            return true;
        default:
            setFree(index);
            return true;
        }
    }
    bool startsFront(const Voxel &n) const { return n.material == 1; }
    bool queues(const Voxel &n) const { return n.material != 1 && n.material != 2; }
    void convert(const Voxel &, Voxel &next) const { next.material = 9; }
};

// A step whose start pass seeds only the cells just above a source and hands
// the ones that lie in the next slab over, and whose final pass turns every
// reached cell of its slab into material 8.
class SeededStep : public FrontPropagation<SeededStep>
{
public:
    static const bool ExchangesAfterStart = true;
    static const bool HasFinalPass = true;

    SeededStep(Model::Automaton::TotalVolume *volume, float thickness)
        : FrontPropagation<SeededStep>(volume, thickness)
    {
    }

    void initializeSlab(int x0, int x1, unsigned slab)
    {
        Slab &s = slabs[slab];
        s.front.clear();
        s.newFront.clear();
        s.lower.clear();
        s.upper.clear();
        s.reachedCells.clear();
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < sizeY; ++y)
                for (int z = 0; z < sizeZ; ++z) {
                    const int index = (x * sizeY + y) * sizeZ + z;
                    if (cells[index].material == 1) {
                        setSource(index);
                        // Seed the cell at x + 1, which may be the next slab's.
                        if (x + 1 < sizeX && cells[index + sizeY * sizeZ].material == 0) {
                            if (x + 1 >= x1)
                                s.upper.push_back(index + sizeY * sizeZ);
                            else
                                addToFront(s.newFront, index + sizeY * sizeZ);
                        }
                    } else {
                        setFree(index);
                    }
                }
    }

    void finishSlab(int x0, int x1, unsigned)
    {
        for (int i = x0 * sizeY * sizeZ; i < x1 * sizeY * sizeZ; ++i)
            if (cells[i].material == 9)
                cells[i].material = nextCells[i].material = 8;
    }

private:
    friend class FrontPropagation<SeededStep>;

    bool initializeCell(int, int, int, int) { return false; }
    bool startsFront(const Voxel &) const { return false; }
    bool queues(const Voxel &n) const { return n.material == 0; }
    void convert(const Voxel &, Voxel &next) const { next.material = 9; }
};

// A step with a growth rule of its own that turns every front cell into
// material 9 and queues nothing; it marks what it writes only when told to.
class OwnRuleStep : public FrontPropagation<OwnRuleStep>
{
public:
    OwnRuleStep(Model::Automaton::TotalVolume *volume, bool marks)
        : FrontPropagation<OwnRuleStep>(volume, 1.0f), marks(marks)
    {
    }

    void stepCell(int c, int, int, int, int, int, unsigned slab, std::vector<int> &)
    {
        nextCells[c].material = 9;
        if (marks)
            markReached(slab, c);
    }

private:
    friend class FrontPropagation<OwnRuleStep>;

    bool initializeCell(int index, int, int, int)
    {
        if (cells[index].material != 0) {
            setSource(index);
            return false;
        }
        setFree(index);
        return true;
    }
    bool startsFront(const Voxel &n) const { return n.material != 0; }
    bool queues(const Voxel &) const { return false; }
    void convert(const Voxel &, Voxel &) const {}

    bool marks;
};

// An irregular solid: fixed-seed columns of Si (1) and oxide (3) of random
// heights, with a few floating blocks, so fronts cross every slab border.
VolumePtr irregularVolume(unsigned sx, unsigned sy, unsigned sz)
{
    std::mt19937 random(20240601u);
    std::vector<int> height(size_t(sx) * sy);
    for (int &h : height)
        h = int(random() % (sz / 2));
    std::vector<int> blocks(size_t(sx) * sy * sz, 0);
    for (int i = 0; i < 40; ++i)
        blocks[random() % blocks.size()] = 3;
    return makeCellVolume(sx, sy, sz, [&](int x, int y, int z) {
        const int h = height[size_t(x) * sy + y];
        if (z < h)
            return z < h / 2 ? 1 : 3;
        return blocks[(size_t(x) * sy + y) * sz + z];
    });
}

} // namespace

class TestFrontPropagation : public QObject
{
    Q_OBJECT

private slots:
    void iterationCount_data()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::addColumn<float>("distance");
        QTest::addColumn<float>("cellSize");
        QTest::addColumn<int>("count");
        QTest::newRow("2.5 over half cells") << 2.5f << 0.5f << 12;
        QTest::newRow("zero") << 0.0f << 1.0f << 0;
        QTest::newRow("ten") << 10.0f << 1.0f << 22;
        QTest::newRow("one") << 1.0f << 1.0f << 4;
        QTest::newRow("0.99 rounds up") << 0.99f << 1.0f << 4;
        QTest::newRow("1e8 still fits") << 1e8f << 1.0f << 200000002;
        QTest::newRow("above the int range clamps") << 2e9f << 1.0f << INT_MAX;
        QTest::newRow("infinite quotient clamps") << 1.0f << 1e-40f << INT_MAX;
        QTest::newRow("negative") << -3.0f << 1.0f << 0;
        QTest::newRow("NaN") << nan << 1.0f << 0;
        QTest::newRow("infinite distance") << inf << 1.0f << INT_MAX;
    }

    void iterationCount()
    {
        QFETCH(float, distance);
        QFETCH(float, cellSize);
        QFETCH(int, count);
        QCOMPARE(IterationCount::forDistance(distance, cellSize), count);
    }

    void iterationFactor()
    {
        QCOMPARE(IterationCount::K, 1.7071067811865472);
        QCOMPARE(IterationCount::smallestCellSize(1.0f, 1.0f, 0.5f), 0.5f);
    }

    void iterationsOfARun()
    {
        // d = 2.5 with cell sizes (1, 1, 0.5): at most 12 iterations; the film
        // is 5 half cells thick, and the run stops once the front ran dry.
        auto v = makeCellVolume(4, 4, 20, [](int, int, int z) { return z < 4 ? 1 : 0; }, 1.0f, 1.0f, 0.5f);
        IsotropicFilmDeposition deposition(v.get(), 3, 2.5f);
        QVERIFY(deposition.runDeposition());
        QCOMPARE(deposition.getIterationsRun(), 6);
        for (int z = 4; z < 20; ++z)
            QCOMPARE(materialAt(v, 1, 2, z), z <= 8 ? 3 : 0);
    }

    void refusedCellSizes_data()
    {
        QTest::addColumn<float>("cellSize");
        QTest::newRow("zero") << 0.0f;
        QTest::newRow("negative") << -1.0f;
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
    }

    void refusedCellSizes()
    {
        QFETCH(float, cellSize);
        auto v = makeCellVolume(4, 4, 8, [](int, int, int z) { return z < 2 ? 1 : 0; }, 1.0f, cellSize, 1.0f);
        QVERIFY(v);
        const QByteArray before = cellBytes(v);
        IsotropicFilmDeposition deposition(v.get(), 3, 2.0f);
        QVERIFY(!deposition.runDeposition());
        IsotropicFilmEtching etching(v.get(), 1, 2.0f);
        QVERIFY(!etching.runEtching());
        QCOMPARE(cellBytes(v), before);
        // The locks were never taken.
        v->lockCells();
        v->lockNextCells();
        v->unlockCells();
        v->unlockNextCells();
    }

    void growthLimit_data()
    {
        QTest::addColumn<float>("thickness");
        QTest::addColumn<bool>("reached");
        QTest::newRow("length equal to d is accepted") << 1.0f << true;
        QTest::newRow("just below one cell") << 0.99f << false;
    }

    void growthLimit()
    {
        QFETCH(float, thickness);
        QFETCH(bool, reached);
        auto v = makeCellVolume(1, 1, 2, [](int, int, int z) { return z == 0 ? 1 : 0; });
        IsotropicFilmDeposition deposition(v.get(), 5, thickness);
        QVERIFY(deposition.runDeposition());
        const Voxel cell = voxelAt(v, 0, 0, 1);
        QCOMPARE(cell.material, reached ? 5 : 0);
        QCOMPARE(cell.distanceZ, reached ? -1.0f : thickness);
        QCOMPARE(cell.distanceX, reached ? 0.0f : thickness);
        QCOMPARE(int(cell.flag), 0);
        // The source keeps its fixed state.
        const Voxel source = voxelAt(v, 0, 0, 0);
        QCOMPARE(int(source.flag), 1);
        QCOMPARE(source.distanceZ, 0.0f);
    }

    void tieBreaks()
    {
        // Sources on both sides along z: the face (0, 0, -1) comes first.
        auto v = makeCellVolume(1, 1, 3, [](int, int, int z) { return z == 1 ? 0 : 1; });
        IsotropicFilmDeposition a(v.get(), 5, 1.0f);
        QVERIFY(a.runDeposition());
        QCOMPARE(voxelAt(v, 0, 0, 1).distanceZ, -1.0f);

        // Sources below (face 0) and at x - 1 (face 4): face 0 wins.
        auto w = makeCellVolume(2, 1, 2, [](int x, int, int z) { return x == 1 && z == 1 ? 0 : 1; });
        IsotropicFilmDeposition b(w.get(), 5, 1.0f);
        QVERIFY(b.runDeposition());
        const Voxel cell = voxelAt(w, 1, 0, 1);
        QCOMPARE(cell.distanceX, 0.0f);
        QCOMPARE(cell.distanceZ, -1.0f);

        // Two fronts meet in the middle of 1 × 1 × 5: the middle cell's two
        // candidates of length 2 are equal, so the earlier face's stays.
        auto line = makeCellVolume(1, 1, 5, [](int, int, int z) { return z == 0 || z == 4 ? 1 : 0; });
        IsotropicFilmDeposition c(line.get(), 5, 2.0f);
        QVERIFY(c.runDeposition());
        QCOMPARE(voxelAt(line, 0, 0, 1).distanceZ, -1.0f);
        QCOMPARE(voxelAt(line, 0, 0, 2).distanceZ, -2.0f);
        QCOMPARE(voxelAt(line, 0, 0, 3).distanceZ, 1.0f);
    }

    void candidateMustBeShorterThanOwnVector_data()
    {
        QTest::addColumn<int>("freeMaterial");
        QTest::addColumn<int>("expected");
        // Material 3 starts with length 1, as long as the candidate (0, 0, -1).
        QTest::newRow("as long as the own vector") << 3 << 3;
        QTest::newRow("longer own vector") << 0 << 9;
    }

    void candidateMustBeShorterThanOwnVector()
    {
        QFETCH(int, freeMaterial);
        QFETCH(int, expected);
        auto v = makeCellVolume(1, 1, 2, [&](int, int, int z) { return z == 0 ? 1 : freeMaterial; });
        ProbeStep step(v.get(), 5.0f);
        QVERIFY(step.run());
        const Voxel cell = voxelAt(v, 0, 0, 1);
        QCOMPARE(cell.material, expected);
        QCOMPARE(cell.distanceY, expected == 9 ? 0.0f : 1.0f);
    }

    void blockedCellsNeverSource()
    {
        // A blocked cell holds (d, d, d) and is never evaluated: the free cell
        // behind it along z is reached only from the source at its side.
        auto v = makeCellVolume(2, 1, 3, [](int x, int, int z) {
            if (x == 0 && z == 0)
                return 2;
            if (x == 1 && z == 1)
                return 1;
            return 0;
        });
        ProbeStep step(v.get(), 1.0f);
        QVERIFY(step.run());
        QCOMPARE(materialAt(v, 0, 0, 0), 2);
        QCOMPARE(step.evaluations[0], 0);
        const Voxel c = voxelAt(v, 0, 0, 1);
        QCOMPARE(c.material, 9);
        QCOMPARE(c.distanceX, 1.0f);
        QCOMPARE(c.distanceZ, 0.0f);
    }

    void frontStopsEarly()
    {
        // Once every front is empty the remaining iterations are skipped; a
        // thickness of 1e9 (INT_MAX iterations) fills every empty cell at once.
        auto big = makeCellVolume(40, 30, 30, [](int, int, int z) { return z < 10 ? 1 : 0; });
        auto reference = makeCellVolume(40, 30, 30, [](int, int, int z) { return z < 10 ? 1 : 0; });
        IsotropicFilmDeposition huge(big.get(), 3, 1e9f);
        QVERIFY(huge.runDeposition());
        QVERIFY(huge.getIterationsRun() < 100);
        QCOMPARE(countMaterial(big, 0), 0);
        // With d = 100 (202 iterations) every cell is within reach as well,
        // so both runs must agree cell for cell.
        IsotropicFilmDeposition enough(reference.get(), 3, 100.0f);
        QVERIFY(enough.runDeposition());
        QVERIFY(enough.getIterationsRun() < 202);
        QCOMPARE(materialBytes(big), materialBytes(reference));

        // No starting cell at all: only the start pass runs.
        auto empty = makeCellVolume(20, 4, 4, [](int, int, int) { return 0; });
        IsotropicFilmDeposition none(empty.get(), 3, 5.0f);
        QVERIFY(none.runDeposition());
        QCOMPARE(none.getIterationsRun(), 0);
    }

    // Around an outer 3-D corner the film needs about √3 iterations per cell
    // of thickness: with d = 50 around one solid cell the count must still
    // let every front run dry, giving what an unbounded run gives.
    void fullThicknessAtOuterCorners()
    {
        auto cornered = makeCellVolume(101, 101, 101, [](int x, int y, int z) { return x == 50 && y == 50 && z == 50; });
        auto unbounded = makeCellVolume(101, 101, 101, [](int x, int y, int z) { return x == 50 && y == 50 && z == 50; });
        IsotropicFilmDeposition counted(cornered.get(), 3, 50.0f);
        QVERIFY(counted.runDeposition());
        IsotropicFilmDeposition reference(unbounded.get(), 3, 50.0f);
        QVERIFY(reference.runIterations(INT_MAX));
        QVERIFY(counted.getIterationsRun() < IterationCount::forDistance(50.0f, 1.0f));
        QCOMPARE(counted.getIterationsRun(), reference.getIterationsRun());
        QCOMPARE(materialBytes(cornered), materialBytes(unbounded));
    }

    // Phase 2 copies back only marked cells, so a growth rule of a step's
    // own that forgets a mark loses its write: the check finds it.
    void unmarkedWritesAreFound_data()
    {
        QTest::addColumn<bool>("marks");
        QTest::addColumn<int>("threads");
        QTest::newRow("marked, one slab") << true << 1;
        QTest::newRow("marked, slabs") << true << 4;
        QTest::newRow("unmarked, one slab") << false << 1;
        QTest::newRow("unmarked, slabs") << false << 4;
    }
    void unmarkedWritesAreFound()
    {
        QFETCH(bool, marks);
        QFETCH(int, threads);
        auto v = makeCellVolume(16, 4, 8, [](int, int, int z) { return z < 3 ? 1 : 0; });
        OwnRuleStep step(v.get(), marks);
        bool ran = false;
        {
            MarkCounting counting;
            PoolSize pool(threads);
            ran = step.runIterations(3);
        }
        QVERIFY(ran);
        if (marks) {
            QCOMPARE(step.getUnmarkedWrites(), uint64_t(0));
            QCOMPARE(countMaterial(v, 9), 16 * 4);
        } else {
            QCOMPARE(step.getUnmarkedWrites(), uint64_t(16 * 4));
            QCOMPARE(countMaterial(v, 9), 0);
        }
    }

    void zeroThicknessRunsOnlyTheStartPass()
    {
        auto v = makeCellVolume(6, 6, 12, [](int, int, int z) { return z < 4 ? 1 : 0; });
        const QByteArray before = materialBytes(v);
        IsotropicFilmDeposition deposition(v.get(), 3, 0.0f);
        QVERIFY(deposition.runDeposition());
        QCOMPARE(deposition.getIterationsRun(), 0);
        QCOMPARE(materialBytes(v), before);
        QCOMPARE(int(voxelAt(v, 0, 0, 0).flag), 1);
        QCOMPARE(int(voxelAt(v, 0, 0, 5).flag), 0);
    }

    void sameResultForAnyPoolSize_data()
    {
        QTest::addColumn<unsigned>("sizeX");
        QTest::addColumn<bool>("etch");
        QTest::addColumn<float>("thickness");
        QTest::newRow("deposition 100 wide") << 100u << false << 4.5f;
        QTest::newRow("etching 100 wide") << 100u << true << 3.5f;
        QTest::newRow("deposition 15 wide") << 15u << false << 4.5f;
        QTest::newRow("deposition 26 wide") << 26u << false << 6.0f;
        QTest::newRow("etching 39 wide") << 39u << true << 6.0f;
    }

    void sameResultForAnyPoolSize()
    {
        QFETCH(unsigned, sizeX);
        QFETCH(bool, etch);
        QFETCH(float, thickness);
        QByteArray reference;
        int referenceIterations = -1;
        for (int threads : {1, 3, 8, 13}) {
            PoolSize pool(threads);
            auto v = irregularVolume(sizeX, 37, 23);
            int iterations;
            if (etch) {
                IsotropicFilmEtching e(v.get(), 1, thickness);
                QVERIFY(e.runEtching());
                iterations = e.getIterationsRun();
            } else {
                IsotropicFilmDeposition d(v.get(), 5, thickness);
                QVERIFY(d.runDeposition());
                iterations = d.getIterationsRun();
            }
            const QByteArray bytes = cellBytes(v);
            if (reference.isEmpty()) {
                reference = bytes;
                referenceIterations = iterations;
                // The run changed something, so the comparison means something.
                QVERIFY(bytes != cellBytes(irregularVolume(sizeX, 37, 23)));
                continue;
            }
            QVERIFY2(bytes == reference, qPrintable(QString("pool of %1 threads differs").arg(threads)));
            QCOMPARE(iterations, referenceIterations);
        }
    }

    void seededStartAndFinalPass()
    {
        // One source column at x = 11, on a slab border for 4 and 8 threads:
        // the seed at x = 12 is handed over, and only it is reached (d = 1).
        for (int threads : {1, 4, 8}) {
            PoolSize pool(threads);
            auto v = makeCellVolume(48, 3, 3, [](int x, int, int) { return x == 11 ? 1 : 0; });
            SeededStep step(v.get(), 1.0f);
            QVERIFY(step.run());
            QCOMPARE(countMaterial(v, 8), 9);
            QCOMPARE(countMaterial(v, 9), 0);
            QCOMPARE(materialAt(v, 12, 1, 1), 8);
            QCOMPARE(materialAt(v, 10, 1, 1), 0);
        }
    }

    void handOffQueuesEachCellOnce()
    {
        // A cell queued by several cells, across a slab border too, is in the
        // next front once: every cell is evaluated as often as in the
        // single-slab run, and at most once per iteration.
        std::vector<int> reference;
        for (int threads : {1, 4, 8}) {
            PoolSize pool(threads);
            auto v = makeCellVolume(32, 6, 10, [](int x, int y, int z) {
                return z < 2 || (x == 15 && y == 3 && z < 5) || (x == 16 && z < 4) ? 1 : 0;
            });
            ProbeStep step(v.get(), 3.0f);
            QVERIFY(step.run());
            for (int count : step.evaluations)
                QVERIFY(count <= step.getIterationsRun());
            if (reference.empty())
                reference = step.evaluations;
            else
                QVERIFY(step.evaluations == reference);
        }
        // The border cell (16, 3, 5) above the pillar at x = 15 gets queued
        // from both sides and counted once per iteration.
        QVERIFY(reference[size_t((16 * 6 + 3) * 10 + 5)] > 0);
    }
};

QTEST_GUILESS_MAIN(TestFrontPropagation)
#include "tst_frontpropagation.moc"
