/*
 * Lays silicon lattices over small voxel volumes and checks grid size, cell keys, atom placement,
 * bonds, atom counts per voxel and refused builds. makeVolume turns a material rule into a volume,
 * rebuildSiLattice builds the lattice the volume then holds, and copyCells takes snapshots of the
 * current or next voxel array under the locks. buildReference makes the same lattice serially,
 * cell by cell, and matchesPlainBuild compares the two atom by atom. A build writes atom counts to
 * both voxel arrays, so many checks loop over the two. Tests of refusal also prove that the counts
 * are cleared and the locks released.
 */
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"

#include "debuglines.h"
#include "memorylimit.h"

#include <QtTest>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstdint>
#include <atomic>
#include <limits>
#include <map>
#include <thread>
#include <vector>

using Model::Automaton::SiAtom;
using Model::Automaton::SiCell;
using Model::Automaton::SiLattice;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using Util::Vector3D;

Q_DECLARE_METATYPE(Util::Vector3D)

struct VolumeShape
{
    // Number of voxels along x, y and z. The rows fill this struct by position, so the order of
    // the fields matters.
    unsigned sx, sy, sz;
    // Edge lengths of one voxel in world units; a lattice cell has edge 1 whatever these are.
    float csx, csy, csz;
    // World position of the corner where voxel (0, 0, 0) starts.
    Vector3D position;
};
Q_DECLARE_METATYPE(VolumeShape)

namespace {

// Material of cell (x, y, z): 0 empty, 1 silicon, 2 another material.
typedef int (*MaterialRule)(unsigned x, unsigned y, unsigned z);

int allSilicon(unsigned, unsigned, unsigned) { return 1; }
// A checkerboard of empty and other material, so atoms land inside the volume but none in silicon.
int noSilicon(unsigned x, unsigned y, unsigned z) { return (x + y + z) % 2 ? 2 : 0; }
int scattered(unsigned x, unsigned y, unsigned z)
{
    // A fixed pseudo-random mix, mostly silicon so that kept cells have
    // both kept and missing neighbours.
    uint32_t h = x * 73856093u ^ y * 19349663u ^ z * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // 0 to 5 give silicon, 6 and 7 empty, 8 and 9 the other material. Unsigned overflow in the
    // hash wraps by definition, so the mix is the same everywhere.
    const unsigned r = h % 10;
    return r < 6 ? 1 : (r < 8 ? 0 : 2);
}
int siliconBelow2(unsigned, unsigned, unsigned z) { return z < 2 ? 1 : 0; }
int oneSilicon(unsigned x, unsigned y, unsigned z) { return x == 2 && y == 1 && z == 1 ? 1 : 0; }
// Uses 3 where the other rules use 2: any id but 0 and 1 has to be treated as another material.
int siliconDiagonal(unsigned x, unsigned y, unsigned) { return x == y ? 1 : 3; }
// Six voxels, 3 x 2 x 1. The volume must reach past x = 5, y = 1 and z = 2, or it holds no silicon
// at all.
int siliconBlock(unsigned x, unsigned y, unsigned z) { return x >= 5 && x < 8 && y >= 1 && y < 3 && z == 2 ? 1 : 0; }

boost::shared_ptr<TotalVolume> makeVolume(const VolumeShape &v, MaterialRule rule)
{
    std::vector<int> ids;
    ids.reserve(size_t(v.sx) * v.sy * v.sz);
    // z runs fastest and x slowest, which matches the voxel index (x * sy + y) * sz + z used
    // throughout these tests.
    for (unsigned x = 0; x < v.sx; ++x)
        for (unsigned y = 0; y < v.sy; ++y)
            for (unsigned z = 0; z < v.sz; ++z)
                ids.push_back(rule(x, y, z));
    return TotalVolume::create(v.sx, v.sy, v.sz, v.csx, v.csy, v.csz, v.position, ids);
}

// Returns a copy, so the caller can compare at leisure and rebuild without holding a lock.
std::vector<Voxel> copyCells(TotalVolume &volume, bool next)
{
    const unsigned n = volume.getCellCount();
    std::vector<Voxel> out;
    if (next) {
        // For the next array both locks are taken, the current one first, in the same order as in
        // locksAreFree. Threads that agree on the order cannot block each other.
        volume.lockCells();
        const Voxel *c = volume.lockNextCells();
        out.assign(c, c + n);
        volume.unlockCells();
        volume.unlockNextCells();
    } else {
        const Voxel *c = volume.lockCells();
        out.assign(c, c + n);
        volume.unlockCells();
    }
    return out;
}

// Whether another thread can take and release both array locks within a few
// seconds (a lock left held would make it wait for ever).
bool locksAreFree(TotalVolume &volume)
{
    std::atomic<bool> done(false);
    // A second thread does the waiting, so a lock left held makes the check return false instead
    // of hanging the test.
    std::thread probe([&volume, &done]() {
        volume.lockCells();
        volume.lockNextCells();
        volume.unlockNextCells();
        volume.unlockCells();
        done = true;
    });
    // 500 waits of 10 ms give the probe about five seconds.
    for (int wait = 0; wait < 500 && !done; ++wait)
        QTest::qSleep(10);
    if (!done) {
        // join would wait for ever on a stuck probe, and destroying a std::thread that is still
        // joinable ends the program.
        probe.detach();
        return false;
    }
    probe.join();
    return true;
}

// Looks at both arrays, since counts left behind in either one would count as a failure.
bool allAtomCountsZero(TotalVolume &volume)
{
    for (bool next : {false, true})
        for (const Voxel &v : copyCells(volume, next))
            if (v.atomCount != 0)
                return false;
    return true;
}

// The lattice built cell by cell the plain way: every grid cell made,
// turned and moved, its atoms placed, kept ones stored in a key map and
// then linked through neighborKey.
struct Reference
{
    // Owns the cells, sorted by key; this is the order in which the lattice lists its own.
    std::map<unsigned, boost::shared_ptr<SiCell>> cells;
    // Finds the key from a cell's address, because the reference cells are made without being
    // given their key.
    std::map<const SiCell *, unsigned> keyOf;
    // Atoms placed in silicon, per voxel index.
    std::vector<int> counts;
};

// Grid counts, offset and neighborKey come from the lattice under test, so an error in those would
// not show up here; the grid and neighborKey tests check them on their own. Atom states, voxel
// indices, counts and the choice of kept cells are worked out independently.
void buildReference(TotalVolume &volume, const SiLattice &lattice, Reference &ref)
{
    const std::vector<Voxel> cur = copyCells(volume, false);
    const unsigned sx = volume.getSizeX(), sy = volume.getSizeY(), sz = volume.getSizeZ();
    const Vector3D pos = volume.getPosition();
    ref.counts.assign(cur.size(), 0);
    const int A = lattice.getCellCountA(), B = lattice.getCellCountB(), C = lattice.getCellCountC();
    for (int i = 0; i < A; ++i)
        for (int j = 0; j < B; ++j)
            for (int k = 0; k < C; ++k) {
                boost::shared_ptr<SiCell> cell = boost::make_shared<SiCell>(Vector3D(i, j, k));
                // Turning and moving do not commute, so their order has to stay. The positions are
                // later compared bit for bit.
                cell->rotate(0, 0, 45);
                cell->translate(lattice.getOffset());
                bool silicon = false;
                for (int n = 0; n < 8; ++n) {
                    SiAtom *a = cell->getAtom(n);
                    const Vector3D p = a->getPosition();
                    // The division is done in double and then narrowed to float, which decides
                    // borderline atoms: 2.99999999 becomes 3.0f and is outside a volume three
                    // voxels wide. Without the narrowing such atoms would get another voxel than
                    // in the lattice.
                    const float u = float((p.x - pos.x) / double(volume.getCellSizeX()));
                    const float v = float((p.y - pos.y) / double(volume.getCellSizeY()));
                    const float w = float((p.z - pos.z) / double(volume.getCellSizeZ()));
                    // This comes before the casts below, as converting a negative float to
                    // unsigned is undefined. The upper faces are exclusive. Atoms outside are
                    // Fixed and keep the voxel index they were made with.
                    if (u < 0 || v < 0 || w < 0 || u >= float(sx) || v >= float(sy) || w >= float(sz)) {
                        a->setState(SiAtom::Fixed);
                        continue;
                    }
                    // In a 6 x 5 x 4 volume (1.2, 2.7, 3.1) falls in voxel (1, 2, 3), index (1 * 5
                    // + 2) * 4 + 3 = 31.
                    const unsigned index = (unsigned(u) * sy + unsigned(v)) * sz + unsigned(w);
                    const int m = cur[index].material;
                    if (m == 1) {
                        ++ref.counts[index];
                        silicon = true;
                    } else {
                        // Only atoms in silicon are counted and keep their initial state. The
                        // others inside the volume are Removed in empty voxels and Fixed in other
                        // material, yet still get their voxel index.
                        a->setState(m == 0 ? SiAtom::Removed : SiAtom::Fixed);
                    }
                    a->setVoxelIndex(int(index));
                }
                // One atom in silicon is enough to keep the whole cell, along with its Removed and
                // Fixed atoms.
                if (silicon) {
                    // k runs fastest, then j, then i. With B = 3 and C = 1, cell (1, 2, 0) has key
                    // 0 + (2 + 1 * 3) * 1 = 5.
                    const unsigned key = k + (j + i * B) * C;
                    ref.cells[key] = cell;
                    ref.keyOf[cell.get()] = key;
                }
            }
    // Linking needs a second pass: the neighbours lie in the plus directions, so the first pass
    // makes them after the cell itself.
    for (int i = 0; i < A; ++i)
        for (int j = 0; j < B; ++j)
            for (int k = 0; k < C; ++k) {
                const auto here = ref.cells.find(k + (j + i * B) * C);
                if (here == ref.cells.end())
                    continue;
                for (int d = 0; d < SiCell::DirectionCount; ++d) {
                    const unsigned nk = lattice.neighborKey(i, j, k, d);
                    const auto there = ref.cells.find(nk);
                    // neighborKey answers 0 for "no neighbour". Key 0 is cell (0, 0, 0), which no
                    // plus step can reach, so the two meanings do not clash.
                    if (nk != 0 && there != ref.cells.end())
                        here->second->linkNeighbor(there->second.get(), d);
                }
            }
}

// Position of the partner in bond slot s relative to the atom, for the
// sublattice of atom n (the etches' table).
Vector3D bondVector(int n, unsigned s)
{
    // The steps are √2/4 sideways and 1/4 up or down, which gives a bond length of √3/4, about
    // 0.433.
    const double b = std::sqrt(2.0) / 4.0;
    static const double a[4][3] = {{1, 0, -1}, {-1, 0, -1}, {0, -1, 1}, {0, 1, 1}};
    static const double bb[4][3] = {{0, -1, -1}, {0, 1, -1}, {1, 0, 1}, {-1, 0, 1}};
    // Atoms 0, 1, 4 and 5 use the first table, 2, 3, 6 and 7 the second. Slots 0 and 1 point down,
    // 2 and 3 up. Slot s of one table is the reverse of slot 3 - s of the other: (1, 0, -1)
    // against (-1, 0, 1) for s = 0.
    const double(*t)[3] = (n / 2) % 2 == 0 ? a : bb;
    return Vector3D(t[s][0] * b, t[s][1] * b, t[s][2] * 0.25);
}

} // namespace

class TestSiLattice : public QObject
{
    Q_OBJECT

private slots:
    // The refusal tests wait for debug messages through ignoreMessage, and Qt Test fails a test
    // whose expected message does not arrive, so these lines must be switched on.
    void initTestCase() { enableDebugLines({"kelvane.model"}); }

    void grid_data();
    void grid();
    void unitCellVectors();
    void neighborKey();
    void noSiliconGivesNoCells();
    void matchesPlainBuild_data();
    void matchesPlainBuild();
    void fullSiliconBonds();
    void rebuildDoesNotDoubleCounts();
    void everySiliconCellGetsAtoms_data();
    void everySiliconCellGetsAtoms();
    void placeCellAtomsAtFaces();
    void findCell();
    void destructionClearsBoundaryAtoms();
    void refusedOverBudget();
    void refusedOutOfRange_data();
    void refusedOutOfRange();
    void estimateBoundsTheKeptCells_data();
    void estimateBoundsTheKeptCells();
    void placeCellAtomsWithoutBuild();
};

void TestSiLattice::grid_data()
{
    QTest::addColumn<unsigned>("sx");
    QTest::addColumn<unsigned>("sy");
    QTest::addColumn<unsigned>("sz");
    QTest::addColumn<float>("cs");
    // Expected for A and B alike, as both equal the rounded-up (x extent + y extent) / √2. For 7 x
    // 3 voxels of size 1 that is 10 / 1.414 = 7.07, so 8.
    QTest::addColumn<int>("countA");
    QTest::addColumn<int>("countC");

    QTest::newRow("2x2x1") << 2u << 2u << 1u << 1.0f << 3 << 1;
    QTest::newRow("100x100x80") << 100u << 100u << 80u << 1.0f << 142 << 80;
    QTest::newRow("7x3x5") << 7u << 3u << 5u << 1.0f << 8 << 5;
    QTest::newRow("cell size 2") << 10u << 10u << 5u << 2.0f << 29 << 10;
    // The extents are 5 x 5 x 2.5, which gives 7.07 and 2.5, rounded up to 8 and 3.
    QTest::newRow("cell size 0.5") << 10u << 10u << 5u << 0.5f << 8 << 3;
}

void TestSiLattice::grid()
{
    QFETCH(unsigned, sx);
    QFETCH(unsigned, sy);
    QFETCH(unsigned, sz);
    QFETCH(float, cs);
    QFETCH(int, countA);
    QFETCH(int, countC);

    const Vector3D pos(1.5, -2.0, 3.0);
    boost::shared_ptr<TotalVolume> volume = makeVolume({sx, sy, sz, cs, cs, cs, pos}, siliconBelow2);
    QVERIFY(volume);
    SiLattice lattice(volume.get());
    QCOMPARE(lattice.getCellCountA(), countA);
    QCOMPARE(lattice.getCellCountB(), countA);
    QCOMPARE(lattice.getCellCountC(), countC);
    QCOMPARE(lattice.getSizeX(), sx);
    QCOMPARE(lattice.getVolume(), volume.get());
    QCOMPARE(lattice.getPosition().y, -2.0);
    lattice.build();
    // The grid is turned by 45 degrees and starts half the x extent to the right of the volume's
    // corner and as far below it. The volume's two lower corners then lie on the grid's j and i
    // axes, and its upper corners are (x extent + y extent) / √2 away along i or j. For 2 x 2 x 1
    // the offset is (2.5, -3, 3).
    const double half = double(sx) * double(cs) * 0.5;
    QCOMPARE(lattice.getOffset().x, 1.5 + half);
    QCOMPARE(lattice.getOffset().y, -2.0 - half);
    QCOMPARE(lattice.getOffset().z, 3.0);
    if (cs == 1.0f) {
        // Unit cells: exactly the counts and offset from the cell counts alone.
        QCOMPARE(lattice.getCellCountA(), int(std::ceil(double(sx + sy) / std::sqrt(2.0))));
        QCOMPARE(lattice.getCellCountC(), int(sz));
        QCOMPARE(lattice.getOffset().x, 1.5 + sx * 0.5);
        QCOMPARE(lattice.getOffset().y, -2.0 - sx * 0.5);
    }
    if (sx == 2 && sy == 2 && sz == 1)
        QCOMPARE(lattice.key(1, 2, 0), 5u);
    QCOMPARE(lattice.key(0, 0, 0), 0u);
}

void TestSiLattice::unitCellVectors()
{
    boost::shared_ptr<TotalVolume> volume = makeVolume({2, 2, 1, 1, 1, 1, Vector3D()}, allSilicon);
    SiLattice lattice(volume.get());
    const std::vector<Vector3D> v = lattice.getUnitCellVectors();
    QCOMPARE(v.size(), size_t(8));
    const double r = std::sqrt(2.0) / 2.0;
    // The corners of the turned unit cube, with k running fastest, then j, then i: entry 2 is the
    // j axis (-r, r, 0), entry 4 the i axis (r, r, 0), and entry 6 their sum.
    const double expected[8][3] = {{0, 0, 0}, {0, 0, 1}, {-r, r, 0}, {-r, r, 1},
                                   {r, r, 0},  {r, r, 1}, {0, std::sqrt(2.0), 0}, {0, std::sqrt(2.0), 1}};
    for (int n = 0; n < 8; ++n) {
        QCOMPARE(v[n].x, expected[n][0]);
        QCOMPARE(v[n].y, expected[n][1]);
        QCOMPARE(v[n].z, expected[n][2]);
        // w must be 0, while the other three components are the corner's coordinates.
        QCOMPARE(v[n].w, 0.0);
    }
}

void TestSiLattice::neighborKey()
{
    // 2 x 2 x 2: A = B = 3, C = 2.
    boost::shared_ptr<TotalVolume> volume = makeVolume({2, 2, 2, 1, 1, 1, Vector3D()}, allSilicon);
    // The keys are k + (j + 3i) * 2 here, so key(0, 1, 0) is 2, key(1, 0, 0) is 6 and key(2, 2, 0)
    // is 16.
    SiLattice lattice(volume.get());
    QCOMPARE(lattice.neighborKey(0, 0, 0, SiCell::PlusJ), lattice.key(0, 1, 0));
    QCOMPARE(lattice.neighborKey(0, 0, 0, SiCell::PlusI), lattice.key(1, 0, 0));
    QCOMPARE(lattice.neighborKey(0, 0, 0, SiCell::PlusK), 1u);
    QCOMPARE(lattice.neighborKey(1, 1, 0, SiCell::PlusIJ), lattice.key(2, 2, 0));
    QCOMPARE(lattice.neighborKey(1, 0, 0, SiCell::PlusIK), lattice.key(2, 0, 1));
    QCOMPARE(lattice.neighborKey(0, 1, 0, SiCell::PlusJK), lattice.key(0, 2, 1));
    // Beyond the grid along the stepped axis only.
    QCOMPARE(lattice.neighborKey(2, 0, 0, SiCell::PlusI), 0u);
    // Being at the edge in i does not stop a step in j: the result is (1 + 2 * 3) * 2 = 14.
    QCOMPARE(lattice.neighborKey(2, 0, 0, SiCell::PlusJ), lattice.key(2, 1, 0));
    QCOMPARE(lattice.neighborKey(0, 2, 0, SiCell::PlusIJ), 0u);
    // Adding 1 to the key without a range check would give 2, which is cell (0, 1, 0) in the next
    // column.
    QCOMPARE(lattice.neighborKey(0, 0, 1, SiCell::PlusK), 0u);
    QCOMPARE(lattice.neighborKey(0, 0, 1, SiCell::PlusJK), 0u);
    QCOMPARE(lattice.neighborKey(0, 0, 0, 6), 0u);
}

void TestSiLattice::noSiliconGivesNoCells()
{
    boost::shared_ptr<TotalVolume> volume = makeVolume({4, 3, 3, 1, 1, 1, Vector3D()}, noSilicon);
    volume->rebuildSiLattice();
    boost::shared_ptr<SiLattice> lattice = volume->getSiLattice();
    // A volume without silicon still gets a lattice, just an empty one; after a refused build the
    // pointer is null.
    QVERIFY(lattice);
    QVERIFY(lattice->getCells().empty());
    QVERIFY(lattice->getBoundaryAtoms().empty());
    QVERIFY(!lattice->findCell(0));
    for (bool next : {false, true})
        for (const Voxel &v : copyCells(*volume, next))
            QCOMPARE(v.atomCount, 0);
}

void TestSiLattice::matchesPlainBuild_data()
{
    QTest::addColumn<VolumeShape>("shape");
    // Index into the rules array of matchesPlainBuild, whose order differs from the one in
    // estimateBoundsTheKeptCells.
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("threads");

    struct Case
    {
        const char *name;
        VolumeShape shape;
        int rule;
    };
    // Twelve cases at four pool sizes give 48 rows.
    const Case cases[] = {
        {"mixed 6x5x4 at origin", {6, 5, 4, 1, 1, 1, Vector3D()}, 0},
        {"mixed 5x7x3 moved", {5, 7, 3, 1, 1, 1, Vector3D(2.5, -3.25, 1.5)}, 0},
        {"full 4x4x4", {4, 4, 4, 1, 1, 1, Vector3D()}, 1},
        {"full 1x1x1", {1, 1, 1, 1, 1, 1, Vector3D()}, 1},
        {"cell size 2", {4, 3, 3, 2, 2, 2, Vector3D(-1, 0.5, 0)}, 0},
        {"cell sizes 1.5 0.75 2", {5, 3, 4, 1.5f, 0.75f, 2, Vector3D()}, 0},
        // Silicon in a small part of the volume: the walk covers only its box.
        {"block off-centre", {9, 6, 4, 1, 1, 1, Vector3D(3, -1, 0.5)}, 2},
        {"block, cell sizes 2 0.5 1.5", {9, 6, 4, 2, 0.5f, 1.5f, Vector3D()}, 2},
        {"one cell, size 0.8", {5, 4, 3, 0.8f, 0.8f, 0.8f, Vector3D(-1, 0, 0)}, 3},
        {"diagonal, cell size 2", {8, 8, 2, 2, 2, 2, Vector3D()}, 4},
        // Wide enough for a slab per thread at every pool size below.
        {"mixed 30x22x5", {30, 22, 5, 1, 1, 1, Vector3D(-4, 2, 0)}, 0},
        {"full 26x20x3", {26, 20, 3, 1, 1, 1, Vector3D()}, 1},
    };
    // The lattice must not depend on how many slabs build it.
    for (const Case &c : cases)
        for (int threads : {1, 3, 8, 13})
            QTest::newRow(qPrintable(QString("%1, %2 threads").arg(c.name).arg(threads)))
                << c.shape << c.rule << threads;
}

void TestSiLattice::matchesPlainBuild()
{
    QFETCH(VolumeShape, shape);
    QFETCH(int, rule);
    QFETCH(int, threads);

    const MaterialRule rules[] = {scattered, allSilicon, siliconBlock, oneSilicon, siliconDiagonal};
    boost::shared_ptr<TotalVolume> volume = makeVolume(shape, rules[rule]);
    QVERIFY(volume);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int poolSize = pool->maxThreadCount();
    pool->setMaxThreadCount(threads);
    // The result is stored and checked only after the pool has its old size back. QVERIFY returns
    // on failure, and the global pool would otherwise keep the changed size for the tests that
    // follow.
    const bool built = volume->rebuildSiLattice();
    pool->setMaxThreadCount(poolSize);
    QVERIFY(built);
    const SiLattice &lattice = *volume->getSiLattice();
    Reference ref;
    buildReference(*volume, lattice, ref);

    const SiLattice::CellList &cells = lattice.getCells();
    // With equal sizes checked first, the iterator r cannot run past the end of the reference map
    // in the loop below.
    QCOMPARE(cells.size(), ref.cells.size());
    QVERIFY(!cells.empty());
    auto r = ref.cells.begin();
    for (const auto &cell : cells) {
        QCOMPARE(cell->getKey(), r->first);
        const SiCell &expected = *r->second;
        // Plain == on purpose: QCOMPARE treats doubles that nearly agree as equal, while the
        // positions have to be identical.
        QVERIFY(cell->getOrigin().x == expected.getOrigin().x);
        QVERIFY(cell->getOrigin().y == expected.getOrigin().y);
        QVERIFY(cell->getOrigin().z == expected.getOrigin().z);
        for (int n = 0; n < 8; ++n) {
            const SiAtom *a = cell->getAtom(n);
            const SiAtom *e = expected.getAtom(n);
            const Vector3D pa = a->getPosition(), pe = e->getPosition();
            if (pa.x != pe.x || pa.y != pe.y || pa.z != pe.z)
                QFAIL(qPrintable(QString("position of atom %1 in cell %2").arg(n).arg(cell->getKey())));
            QCOMPARE(a->getState(), e->getState());
            QCOMPARE(a->getVoxelIndex(), e->getVoxelIndex());
            QCOMPARE(a->getFraction(), 1.0f);
            QCOMPARE(a->getCell(), cell);
            for (unsigned s = 0; s < 4; ++s) {
                // From here to the end of the slot loop pa and pe are the bond partners; they hide
                // the positions of the same names above.
                const SiAtom *pa = a->getBond(s);
                const SiAtom *pe = e->getBond(s);
                QCOMPARE(pa == nullptr, pe == nullptr);
                if (!pa)
                    continue;
                // The partners belong to two separate sets of cells, so their addresses differ.
                // Cell key and atom number identify them instead.
                QCOMPARE(pa->getCell()->getKey(), ref.keyOf.at(pe->getCell()));
                QCOMPARE(pa->getCell()->indexOf(pa), pe->getCell()->indexOf(pe));
            }
        }
        ++r;
    }

    // Both voxel arrays must hold the reference counts, including 0 in voxels that are not
    // silicon.
    for (bool next : {false, true}) {
        const std::vector<Voxel> v = copyCells(*volume, next);
        for (size_t i = 0; i < v.size(); ++i)
            QCOMPARE(v[i].atomCount, ref.counts[i]);
    }
}

void TestSiLattice::fullSiliconBonds()
{
    boost::shared_ptr<TotalVolume> volume = makeVolume({10, 10, 10, 1, 1, 1, Vector3D(3, 4, 5)}, allSilicon);
    volume->rebuildSiLattice();
    const SiLattice &lattice = *volume->getSiLattice();
    const int A = lattice.getCellCountA(), C = lattice.getCellCountC();

    int surrounded = 0;
    for (const auto &cell : lattice.getCells()) {
        // Takes the key apart again; A stands in for B, as the two are equal. With A = 15 and C =
        // 10, key 1234 gives k = 4, j = 123 % 15 = 3 and i = 123 / 15 = 8.
        const unsigned key = cell->getKey();
        const int k = int(key % unsigned(C));
        const int j = int((key / unsigned(C)) % unsigned(A));
        const int i = int(key / unsigned(C) / unsigned(A));
        bool allKept = true;
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj)
                for (int dk = -1; dk <= 1; ++dk) {
                    // The range test has to come before key(), since an index beyond the grid
                    // would produce the key of some other cell.
                    const int ni = i + di, nj = j + dj, nk = k + dk;
                    if (ni < 0 || nj < 0 || nk < 0 || ni >= A || nj >= A || nk >= C
                        || !lattice.findCell(lattice.key(ni, nj, nk)))
                        allKept = false;
                }
        int bonds = 0;
        for (int n = 0; n < 8; ++n) {
            const SiAtom *a = cell->getAtom(n);
            for (unsigned s = 0; s < 4; ++s) {
                const SiAtom *p = a->getBond(s);
                if (!p)
                    continue;
                ++bonds;
                // Bonds are mutual: if slot s of one atom holds the partner, slot 3 - s of the
                // partner holds that atom.
                QCOMPARE(p->getBond(3 - s), a);
                // The partner sits where the etches expect it (up to the
                // single-precision degree factor of the turn).
                const Vector3D d = p->getPosition() - a->getPosition();
                const Vector3D b = bondVector(n, s);
                QVERIFY(std::fabs(d.x - b.x) < 1e-7 && std::fabs(d.y - b.y) < 1e-7
                        && std::fabs(d.z - b.z) < 1e-7);
            }
        }
        if (allKept) {
            ++surrounded;
            // Eight atoms with four bonds each. Cells with a missing neighbour may have fewer, so
            // they are left out.
            QCOMPARE(bonds, 32);
        }
        // Cells at the top of the grid have nobody above: atoms 6 and 7
        // lack their upward partners there.
        if (k == C - 1)
            QVERIFY(!cell->getAtom(6)->getBond(3) && !cell->getAtom(7)->getBond(2));
    }
    // Makes sure that the check for 32 bonds has really been applied to a good number of cells.
    QVERIFY(surrounded > 100);
}

void TestSiLattice::rebuildDoesNotDoubleCounts()
{
    boost::shared_ptr<TotalVolume> volume = makeVolume({6, 6, 4, 1, 1, 1, Vector3D()}, scattered);
    volume->rebuildSiLattice();
    const std::vector<Voxel> first = copyCells(*volume, false);
    // Holding the old lattice through the rebuild keeps its address in use, so comparing the
    // pointers really tells the two apart.
    boost::shared_ptr<SiLattice> old = volume->getSiLattice();
    volume->rebuildSiLattice();
    QVERIFY(volume->getSiLattice() != old);
    // The old lattice is let go before the counts are read again, so its destruction must not
    // change them either.
    old.reset();
    const boost::shared_ptr<SiLattice> lattice = volume->getSiLattice();

    std::vector<int> placed(volume->getCellCount(), 0);
    for (const auto &cell : lattice->getCells())
        for (int n = 0; n < 8; ++n) {
            const SiAtom *a = cell->getAtom(n);
            // Only Present atoms count. Removed and Fixed ones may have a voxel index too but add
            // nothing to atomCount.
            if (a->getState() == SiAtom::Present)
                ++placed[a->getVoxelIndex()];
        }
    for (bool next : {false, true}) {
        const std::vector<Voxel> v = copyCells(*volume, next);
        int total = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            QCOMPARE(v[i].atomCount, placed[i]);
            QCOMPARE(v[i].atomCount, first[i].atomCount);
            if (v[i].material == 1)
                total += v[i].atomCount;
        }
        // Guards against arrays that agree merely because all counts are 0.
        QVERIFY(total > 0);
    }
}

void TestSiLattice::everySiliconCellGetsAtoms_data()
{
    QTest::addColumn<VolumeShape>("shape");

    // No row has a voxel edge below 1. With eight atoms to a unit cube, much smaller voxels would
    // leave some without an atom.
    QTest::newRow("unit cells") << VolumeShape{8, 6, 5, 1, 1, 1, Vector3D()};
    QTest::newRow("cell size 2") << VolumeShape{8, 6, 5, 2, 2, 2, Vector3D()};
    QTest::newRow("cell size 2 moved") << VolumeShape{6, 8, 3, 2, 2, 2, Vector3D(-7.5, 12, 0.25)};
    QTest::newRow("cell size 3 in x") << VolumeShape{5, 9, 3, 3, 1, 1, Vector3D()};
    QTest::newRow("cell size 2.5 in y") << VolumeShape{9, 4, 3, 1, 2.5f, 1, Vector3D()};
    QTest::newRow("cell size 4 in z") << VolumeShape{5, 5, 3, 1, 1, 4, Vector3D()};
}

void TestSiLattice::everySiliconCellGetsAtoms()
{
    QFETCH(VolumeShape, shape);

    boost::shared_ptr<TotalVolume> volume = makeVolume(shape, allSilicon);
    volume->rebuildSiLattice();
    const SiLattice &lattice = *volume->getSiLattice();
    const Vector3D pos = volume->getPosition();

    for (bool next : {false, true})
        for (const Voxel &v : copyCells(*volume, next))
            QVERIFY(v.atomCount > 0);

    // Every placed atom lies in the world box of its voxel.
    const unsigned sy = shape.sy, sz = shape.sz;
    for (const auto &cell : lattice.getCells())
        for (int n = 0; n < 8; ++n) {
            const SiAtom *a = cell->getAtom(n);
            // A negative index marks an atom outside the volume. It must be Fixed, and it has no
            // voxel box to check.
            if (a->getVoxelIndex() < 0) {
                QCOMPARE(a->getState(), int(SiAtom::Fixed));
                continue;
            }
            const unsigned index = unsigned(a->getVoxelIndex());
            // Undoes (x * sy + y) * sz + z. With sy = 6 and sz = 5, index 47 gives x = 47 / 30 =
            // 1, y = 9 % 6 = 3 and z = 2.
            const unsigned x = index / (sy * sz), y = index / sz % sy, z = index % sz;
            const Vector3D p = a->getPosition();
            // The 1e-9 takes up rounding for atoms that lie right on a voxel face.
            QVERIFY(p.x >= pos.x + x * shape.csx - 1e-9 && p.x < pos.x + (x + 1) * shape.csx + 1e-9);
            QVERIFY(p.y >= pos.y + y * shape.csy - 1e-9 && p.y < pos.y + (y + 1) * shape.csy + 1e-9);
            QVERIFY(p.z >= pos.z + z * shape.csz - 1e-9 && p.z < pos.z + (z + 1) * shape.csz + 1e-9);
        }
}

void TestSiLattice::placeCellAtomsAtFaces()
{
    const Vector3D pos(10, 20, 30);
    boost::shared_ptr<TotalVolume> volume = makeVolume({3, 3, 3, 1, 1, 1, pos}, allSilicon);
    volume->rebuildSiLattice();
    SiLattice &lattice = *volume->getSiLattice();
    // Taken from the current array but compared with the next one below; this works because a
    // build leaves the same counts in both.
    const std::vector<Voxel> before = copyCells(*volume, false);

    // Unturned cell whose atoms 1 and 4 lie exactly on the far x face.
    SiCell far(Vector3D(pos.x + 2.5, pos.y + 1, pos.z + 1));
    QVERIFY(lattice.placeCellAtoms(&far));
    // Their x is 13, so u = 13 - 10 = 3.0, and the upper face of a volume three voxels wide is
    // already outside.
    for (int n : {1, 4}) {
        QCOMPARE(far.getAtom(n)->getState(), int(SiAtom::Fixed));
        QCOMPARE(far.getAtom(n)->getVoxelIndex(), -1);
    }
    // Atom 0 at u = 2.5, v = 1, w = 1 is in cell (2, 1, 1), with atoms 2, 5 and 7.
    QCOMPARE(far.getAtom(0)->getState(), int(SiAtom::Present));
    // The index is (2 * 3 + 1) * 3 + 1 = 22; the four atoms named above raise its count by 4
    // further down.
    QCOMPARE(far.getAtom(0)->getVoxelIndex(), (2 * 3 + 1) * 3 + 1);

    // Atom 0 at u = 0 lies in the first column.
    SiCell near(Vector3D(pos.x, pos.y + 0.5, pos.z + 2.5));
    QVERIFY(lattice.placeCellAtoms(&near));
    // u = 0 is inside, since the lower face is inclusive. v = 0.5 and w = 2.5 then give voxel (0,
    // 0, 2), index 2.
    QCOMPARE(near.getAtom(0)->getVoxelIndex(), 0 * 9 + 0 * 3 + 2);
    QCOMPARE(near.getAtom(0)->getState(), int(SiAtom::Present));
    // Atoms 5 and 7 stick out above the top face.
    QCOMPARE(near.getAtom(5)->getVoxelIndex(), -1);
    QCOMPARE(near.getAtom(7)->getState(), int(SiAtom::Fixed));

    const std::vector<Voxel> after = copyCells(*volume, true);
    QCOMPARE(after[(2 * 3 + 1) * 3 + 1].atomCount, before[(2 * 3 + 1) * 3 + 1].atomCount + 4);
    // Atoms 0 and 2 of the near cell.
    QCOMPARE(after[2].atomCount, before[2].atomCount + 2);

    // About five voxels to the left of the volume no atom lands inside, and the call reports that
    // with false.
    SiCell away(Vector3D(pos.x - 5, pos.y, pos.z));
    QVERIFY(!lattice.placeCellAtoms(&away));
}

void TestSiLattice::findCell()
{
    boost::shared_ptr<TotalVolume> volume = makeVolume({5, 4, 3, 1, 1, 1, Vector3D()}, scattered);
    volume->rebuildSiLattice();
    const SiLattice &lattice = *volume->getSiLattice();
    unsigned previous = 0;
    bool first = true;
    for (const auto &cell : lattice.getCells()) {
        // Keys must rise strictly, without duplicates. The first cell is exempt because its key
        // may be 0, which is not greater than the initial previous.
        QVERIFY(first || cell->getKey() > previous);
        QCOMPARE(lattice.findCell(cell->getKey()), cell);
        // A gap between two listed keys belongs to a grid cell that was not kept, and looking it
        // up must give null.
        if (!first && cell->getKey() > previous + 1)
            QVERIFY(!lattice.findCell(previous + 1));
        previous = cell->getKey();
        first = false;
    }
    QVERIFY(!lattice.findCell(previous + 1));
}

void TestSiLattice::destructionClearsBoundaryAtoms()
{
    boost::shared_ptr<TotalVolume> volume = makeVolume({3, 3, 2, 1, 1, 1, Vector3D()}, allSilicon);
    volume->rebuildSiLattice();
    boost::shared_ptr<SiLattice> lattice = volume->getSiLattice();

    // Two boundary atoms in empty slots, one also held outside the lattice.
    std::vector<std::pair<SiAtom *, unsigned>> free;
    for (const auto &cell : lattice->getCells())
        for (int n = 0; n < 8 && free.size() < 2; ++n)
            for (unsigned s = 0; s < 4 && free.size() < 2; ++s)
                if (!cell->getAtom(n)->getBond(s))
                    free.emplace_back(cell->getAtom(n), s);
    QCOMPARE(free.size(), size_t(2));
    boost::shared_ptr<SiAtom> held;
    for (const auto &slot : free) {
        boost::shared_ptr<SiAtom> b = boost::make_shared<SiAtom>(Vector3D(), nullptr, true);
        // Fills both ends: slot s of the lattice atom and slot 3 - s of the boundary atom.
        SiAtom::link(slot.first, b.get(), slot.second);
        lattice->getBoundaryAtoms().push_back(b);
        // Ends up holding the second atom. The first is then owned by the lattice's list alone.
        held = b;
    }

    // Dropping the list frees the first, which leaves its slot.
    lattice->getBoundaryAtoms().erase(lattice->getBoundaryAtoms().begin());
    QVERIFY(!free[0].first->getBond(free[0].second));
    QCOMPARE(free[1].first->getBond(free[1].second), held.get());

    // The lattice goes; the atom held outside keeps no pointer into it.
    lattice.reset();
    // The volume owns the lattice as well, so resetting the local pointer does not destroy it; the
    // rebuild replaces it. From then on free[1].first points to a destroyed atom, and only the
    // slot number is read.
    volume->rebuildSiLattice();
    QVERIFY(!held->getBond(3 - free[1].second));
}

// A refused rebuild leaves no lattice, no atom counts from the one before and
// both locks free.
void TestSiLattice::refusedOverBudget()
{
    boost::shared_ptr<TotalVolume> volume = makeVolume({10, 10, 10, 1, 1, 1, Vector3D()}, allSilicon);
    QVERIFY(volume->rebuildSiLattice());
    QVERIFY(!allAtomCountsZero(*volume));
    uint64_t need = 0;
    {
        const Voxel *cells = volume->lockCells();
        // The estimate reads the raw voxel array, hence the lock around it. It needs the lattice,
        // so it is taken before the refused rebuild drops it.
        need = volume->getSiLattice()->estimate(cells).bytes;
        volume->unlockCells();
    }
    {
        // One byte too few must be refused, while exactly the needed amount passes further down.
        // Each limit lives in its own block, so the first is gone before the second is made.
        MemoryLimit limit(need - 1);
        // Has to be registered before the call that prints the message. The byte count in the
        // pattern ties the message to the estimate.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Silicon lattice refused: about \\d+ atoms need "
                                                            + QString::number(need) + " bytes"));
        QVERIFY(!volume->rebuildSiLattice());
    }
    QVERIFY(!volume->getSiLattice());
    QVERIFY(allAtomCountsZero(*volume));
    QVERIFY(locksAreFree(*volume));
    {
        MemoryLimit limit(need);
        QVERIFY(volume->rebuildSiLattice());
    }
    QVERIFY(!volume->getSiLattice()->getCells().empty());
}

void TestSiLattice::refusedOutOfRange_data()
{
    QTest::addColumn<VolumeShape>("shape");
    // Start of the expected message. "refused" also marks the row whose grid is in range but whose
    // memory need is too high.
    QTest::addColumn<QString>("reason");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("cell size 1e30") << VolumeShape{2, 2, 1, 1e30f, 1e30f, 1e30f, Vector3D()} << "grid out of range";
    QTest::newRow("cell height 1e30") << VolumeShape{2, 2, 1, 1, 1, 1e30f, Vector3D()} << "grid out of range";
    // 200000 / √2 is about 141422 cells each along A and B, some 2 * 10^10 in all, far more than a
    // 32-bit key can number.
    QTest::newRow("more grid cells than keys")
        << VolumeShape{100, 100, 1, 1000, 1000, 1, Vector3D()} << "grid out of range";
    QTest::newRow("zero cell size") << VolumeShape{2, 2, 1, 0, 1, 1, Vector3D()} << "grid out of range";
    // Ordered comparisons with NaN are false, so a check that only looks for values that are too
    // large would let this one through.
    QTest::newRow("NaN cell size") << VolumeShape{2, 2, 1, 1, nan, 1, Vector3D()} << "grid out of range";
    // 2829² · 20 grid cells fit the keys, but the silicon would need tens of GB.
    QTest::newRow("cell size 20 on 100x100x1") << VolumeShape{100, 100, 1, 20, 20, 20, Vector3D()} << "refused";
}

void TestSiLattice::refusedOutOfRange()
{
    QFETCH(VolumeShape, shape);
    QFETCH(QString, reason);
    boost::shared_ptr<TotalVolume> volume = makeVolume(shape, allSilicon);
    QVERIFY(volume);
    {
        SiLattice lattice(volume.get());
        // Constructing the lattice has to work even for these sizes; the range is asked about
        // afterwards.
        QCOMPARE(lattice.isGridInRange(), reason == "refused");
    }
    // One GiB fixes the budget, so that the last row is refused whatever memory the machine has.
    MemoryLimit limit(uint64_t(1) << 30);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Silicon lattice " + reason));
    QVERIFY(!volume->rebuildSiLattice());
    QVERIFY(!volume->getSiLattice());
    QVERIFY(allAtomCountsZero(*volume));
    QVERIFY(locksAreFree(*volume));
}

// The build reserves what the estimate says and fails past it, so the
// estimate must never be below the cells kept.
void TestSiLattice::estimateBoundsTheKeptCells_data()
{
    QTest::addColumn<VolumeShape>("shape");
    // Index into the rules array of estimateBoundsTheKeptCells, where 0 is solid silicon; in
    // matchesPlainBuild 0 is the scattered mix.
    QTest::addColumn<int>("rule");
    QTest::newRow("full 10x10x10") << VolumeShape{10, 10, 10, 1, 1, 1, Vector3D()} << 0;
    QTest::newRow("full, cell size 0.5") << VolumeShape{9, 7, 5, 0.5f, 0.5f, 0.5f, Vector3D(1, 2, 3)} << 0;
    QTest::newRow("full, cell sizes 3 1 1") << VolumeShape{5, 9, 3, 3, 1, 1, Vector3D()} << 0;
    QTest::newRow("scattered, cell sizes 1.5 0.75 2") << VolumeShape{6, 5, 4, 1.5f, 0.75f, 2, Vector3D(-2, 0, 1)} << 1;
    QTest::newRow("one silicon cell") << VolumeShape{5, 4, 3, 1, 1, 1, Vector3D()} << 2;
    QTest::newRow("one silicon cell, size 0.3") << VolumeShape{5, 4, 3, 0.3f, 0.3f, 0.3f, Vector3D()} << 2;
    QTest::newRow("diagonal, cell size 2") << VolumeShape{12, 12, 2, 2, 2, 2, Vector3D()} << 3;
}

void TestSiLattice::estimateBoundsTheKeptCells()
{
    QFETCH(VolumeShape, shape);
    QFETCH(int, rule);
    const MaterialRule rules[] = {allSilicon, scattered, oneSilicon, siliconDiagonal};
    boost::shared_ptr<TotalVolume> volume = makeVolume(shape, rules[rule]);
    QVERIFY(volume->rebuildSiLattice());
    const SiLattice &lattice = *volume->getSiLattice();
    const std::vector<Voxel> cells = copyCells(*volume, false);
    const SiLattice::Estimate e = lattice.estimate(cells.data());
    uint64_t silicon = 0;
    for (const Voxel &v : cells)
        silicon += v.material == 1;
    // siliconCells counts voxels of silicon, whereas unitCells counts lattice cells. The two
    // differ as soon as voxels are not of lattice size.
    QCOMPARE(quint64(e.siliconCells), quint64(silicon));
    QVERIFY2(e.unitCells >= lattice.getCells().size(),
             qPrintable(QString("%1 estimated, %2 kept").arg(e.unitCells).arg(lattice.getCells().size())));
    // Whole cells are kept, so the estimate reckons with eight atoms for each, including those
    // that end up outside the silicon.
    QCOMPARE(quint64(e.atoms), quint64(8 * e.unitCells));
    QVERIFY(e.bytes > e.unitCells * sizeof(SiCell));
    // Close for a solid block, so that lattices that fit are not refused.
    if (rule == 0)
        QVERIFY(e.unitCells <= 3 * lattice.getCells().size());
}

// Placing a cell by hand needs no build: it takes the locks itself.
void TestSiLattice::placeCellAtomsWithoutBuild()
{
    const Vector3D pos(10, 20, 30);
    boost::shared_ptr<TotalVolume> volume = makeVolume({3, 3, 3, 1, 1, 1, pos}, allSilicon);
    // Only constructed, not built, so the atom counts in the volume start at 0 and the cell's own
    // atoms are all that is counted below.
    SiLattice lattice(volume.get());
    SiCell cell(Vector3D(pos.x + 0.5, pos.y + 0.5, pos.z + 0.5));
    QVERIFY(lattice.placeCellAtoms(&cell));
    // Atom 0 sits at the cell's origin, u = v = w = 0.5, which is voxel 0.
    QCOMPARE(cell.getAtom(0)->getVoxelIndex(), 0);
    QCOMPARE(cell.getAtom(0)->getState(), int(SiAtom::Present));
    QVERIFY(locksAreFree(*volume));
    // Atoms 0 and 2 of the cell lie in the first voxel.
    QCOMPARE(copyCells(*volume, true)[0].atomCount, 2);
}

// No window system is needed, as only a core application is created.
QTEST_GUILESS_MAIN(TestSiLattice)
#include "tst_silattice.moc"
