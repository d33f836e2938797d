/*
 * Builds octree surface meshes over small voxel volumes and checks root size, leaf merging,
 * translucency, neighbour lookup, face coverage and recolouring. A test makes a volume with
 * makeCellVolume and wraps it in Generated, which builds the octree over a box of cells; the
 * checks then read the nodes and the two face lists. The octree gets a raw pointer to the volume,
 * so the test keeps its VolumePtr for as long as it uses the octree. initTestCase has to run
 * first, as it registers the translucent materials by id. The painter's own faces serve as the
 * yardstick for coverage.
 */
#include "Model/Automaton/octreesurfacegenerator.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/material.h"
#include "Model/Materials/materialfactory.h"
#include "Util/colortable.h"

#include "cellvolumes.h"
#include "painteraccess.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <random>
#include <tuple>

using Model::Automaton::OctreeNode;
using Model::Automaton::OctreeSurfaceGenerator;
using Model::Automaton::TotalVolumePainterTestAccess;
using Model::Geometry::FaceList;
using Model::Geometry::QuadFace;
using Model::Materials::Material;
using Model::Materials::MaterialFactory;
typedef OctreeSurfaceGenerator::CellIndex CellIndex;
Q_DECLARE_METATYPE(CellIndex)
Q_DECLARE_METATYPE(VolumePtr)

namespace {

// Half and Clear exist only once initTestCase has registered them. The enum has its own type, so
// the data rows cast to int to match their int columns.
enum {
    Si = Model::Materials::Material::SiliconId,
    Oxide = Model::Materials::Material::ThermalOxideId,
    Half = 2101,
    Clear = 2102
};

// A face as the unit squares it covers: (axis-scaled lower corner, normal index).
typedef std::tuple<int, int, int, const float *> UnitFace;

// Cuts the quads into unit squares, so that merged and unmerged face lists can be compared. A quad
// at x = 4 over y 0..2 and z 0..2 gives (4,0,0), (4,0,1), (4,1,0) and (4,1,1). The normal is
// compared by address, so squares match only if both lists point to the same normal arrays.
void unitFaces(const FaceList &faces, std::multiset<UnitFace> &out)
{
    faces.forEach([&](const QuadFace &f) {
        int lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = int(std::lround(std::min({f.corners[0][a], f.corners[1][a], f.corners[2][a], f.corners[3][a]})));
            hi[a] = int(std::lround(std::max({f.corners[0][a], f.corners[1][a], f.corners[2][a], f.corners[3][a]})));
        }
        // A quad is flat along one axis, where lo equals hi. The first test lets the loop run once
        // there; with x < hi alone no square would come out.
        for (int x = lo[0]; x == lo[0] || x < hi[0]; ++x)
            for (int y = lo[1]; y == lo[1] || y < hi[1]; ++y)
                for (int z = lo[2]; z == lo[2] || z < hi[2]; ++z)
                    out.insert(UnitFace(x, y, z, f.normal));
    });
}

struct Generated
{
    // An upper corner of (0, 0, 0) stands for the whole volume, so an empty box has to be asked
    // for elsewhere, as the "extent 0" row does at (4, 4, 4).
    explicit Generated(const VolumePtr &v, CellIndex lower = {{0, 0, 0}}, CellIndex upper = {{0, 0, 0}})
        : octree(v.get())
    {
        if (upper == CellIndex{{0, 0, 0}})
            upper = {{v->getSizeX(), v->getSizeY(), v->getSizeZ()}};
        octree.rebuild(lower, upper);
    }
    OctreeSurfaceGenerator octree;
};

// Counts leaves by recursion. It follows each child pointer of an inner node without a null check,
// so inner nodes must have all their children.
int leaves(const OctreeNode &n)
{
    if (n.leaf)
        return 1;
    int count = 0;
    for (const OctreeNode *c : n.children)
        count += leaves(*c);
    return count;
}

} // namespace

class TestOctreeSurfaceGenerator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void root_data();
    void root();
    void uniformBlockMerges_data();
    void uniformBlockMerges();
    void translucency_data();
    void translucency();
    void neighbours();
    void coversTheDirectFaces_data();
    void coversTheDirectFaces();
    void recolor();
};

void TestOctreeSurfaceGenerator::initTestCase()
{
    auto registry = MaterialFactory::instance();
    // Apart from id and name the two materials differ only in the last argument, 0.5 against
    // 0.001, the alpha that the translucency rows tell apart.
    QVERIFY(registry->addMaterial(Material(Half, "Half", 1, 1, 0.3f, 0.2f, 0.4f, 0.6f, 0.5f)));
    QVERIFY(registry->addMaterial(Material(Clear, "Clear", 1, 1, 0.3f, 0.2f, 0.4f, 0.6f, 0.001f)));
}

// The root is the smallest power-of-two cube over the box, at its lower
// corner; an empty box gives no tree and no faces.
void TestOctreeSurfaceGenerator::root_data()
{
    QTest::addColumn<VolumePtr>("volume");
    QTest::addColumn<CellIndex>("lower");
    QTest::addColumn<CellIndex>("upper");
    QTest::addColumn<int>("size");
    // -1 leaves the face count unchecked.
    QTest::addColumn<int>("opaque");
    const auto filled = makeCellVolume(130, 12, 6, [](int, int, int) { return Si; });
    QTest::newRow("10 x 4 x 3 box") << filled << CellIndex{{5, 2, 1}} << CellIndex{{15, 6, 4}} << 16 << -1;
    QTest::newRow("one cell") << filled << CellIndex{{7, 7, 3}} << CellIndex{{8, 8, 4}} << 1 << 6;
    QTest::newRow("extent 100") << filled << CellIndex{{0, 0, 0}} << CellIndex{{100, 12, 6}} << 128 << -1;
    // The root size follows the extent, not the upper corner: 129 - 1 = 128 is already a power of
    // two and must not grow to 256.
    QTest::newRow("extent 128") << filled << CellIndex{{1, 0, 0}} << CellIndex{{129, 12, 6}} << 128 << -1;
    QTest::newRow("extent 0") << filled << CellIndex{{4, 4, 4}} << CellIndex{{4, 4, 4}} << 1 << 0;
}

void TestOctreeSurfaceGenerator::root()
{
    QFETCH(VolumePtr, volume);
    QFETCH(CellIndex, lower);
    QFETCH(CellIndex, upper);
    QFETCH(int, size);
    QFETCH(int, opaque);
    Generated g(volume, lower, upper);
    const OctreeNode &r = g.octree.getRoot();
    QCOMPARE(r.size, size);
    QCOMPARE(r.x, int(lower[0]));
    QCOMPARE(r.y, int(lower[1]));
    QCOMPARE(r.z, int(lower[2]));
    if (opaque >= 0)
        QCOMPARE(int(g.octree.getOpaqueFaces().size()), opaque);
    // Beyond the box, inside the root cube, all is empty: the faces stay in the box.
    g.octree.getOpaqueFaces().forEach([&](const QuadFace &f) {
        // The upper bound is inclusive because the last cell inside the box, at upper - 1, has its
        // far face at upper. A failing QVERIFY returns from the lambda only, so the remaining
        // faces are still visited.
        for (const auto &c : f.corners)
            for (int a = 0; a < 3; ++a)
                QVERIFY(c[a] >= float(lower[a]) && c[a] <= float(upper[a]));
    });
}

// Uniform blocks become one leaf each: one face per side.
void TestOctreeSurfaceGenerator::uniformBlockMerges_data()
{
    QTest::addColumn<VolumePtr>("volume");
    QTest::addColumn<int>("faces");
    QTest::addColumn<float>("area");
    QTest::addColumn<int>("leaves");
    QTest::newRow("2 x 2 x 2 filled") << makeCellVolume(2, 2, 2, [](int, int, int) { return Si; }) << 6 << 4.0f << 1;
    QTest::newRow("8 x 8 x 8 filled") << makeCellVolume(8, 8, 8, [](int, int, int) { return Oxide; }) << 6 << 64.0f
                                      << 1;
    // 4 × 4 × 2 on a 4 × 4 × 4 volume: eight 2 × 2 × 2 leaves, sixteen quads of 2 × 2.
    QTest::newRow("4 x 4 x 2 slab") << makeCellVolume(4, 4, 4, [](int, int, int z) { return z < 2 ? Si : 0; }) << 16
                                    << 4.0f << 8;
}

void TestOctreeSurfaceGenerator::uniformBlockMerges()
{
    QFETCH(VolumePtr, volume);
    QFETCH(int, faces);
    QFETCH(float, area);
    QFETCH(int, leaves);
    Generated g(volume);
    // In the slab four of the eight leaves are filled. They show 4 tops, 4 bottoms and two outer
    // sides each, 4 + 4 + 8 = 16; the sides between them are hidden.
    QCOMPARE(int(g.octree.getOpaqueFaces().size()), faces);
    QVERIFY(g.octree.getTransparentFaces().empty());
    // QFETCH has declared a local int of the same name, so the helper function needs the :: in
    // front.
    QCOMPARE(::leaves(g.octree.getRoot()), leaves);
    g.octree.getOpaqueFaces().forEach([&](const QuadFace &f) {
        float side[3];
        // Corners 0 and 2 are diagonal to each other, so their differences are the side lengths,
        // with 0 along the normal.
        for (int a = 0; a < 3; ++a)
            side[a] = std::fabs(f.corners[2][a] - f.corners[0][a]);
        // One side is 0, so a single product remains: sides 2, 0, 2 give 0 + 0 + 4 = 4.
        const float a = side[0] * side[1] + side[1] * side[2] + side[0] * side[2];
        QCOMPARE(a, area);
        QVERIFY(f.material != 0);
        QVERIFY(!f.voxel);
    });
}

// Two cells side by side along x: which faces show depends on their alphas.
void TestOctreeSurfaceGenerator::translucency_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("opaque");
    QTest::addColumn<int>("transparent");
    QTest::addColumn<bool>("opaqueFacesRight");    // the left cell's +x face is drawn
    // Two separate cells have 12 faces. Between opaque cells both faces at x = 1 go, which leaves
    // 10. Si beside Half keeps all 6 of its own, as the inner one shows through, and Half loses
    // the one towards Si, which leaves 5.
    QTest::newRow("two opaque materials") << int(Si) << int(Oxide) << 10 << 0 << false;
    QTest::newRow("opaque beside translucent") << int(Si) << int(Half) << 6 << 5 << true;
    QTest::newRow("two translucent") << int(Half) << int(Half) << 0 << 10 << false;
    QTest::newRow("alpha 0.001 shows nothing") << int(Clear) << int(Clear) << 0 << 0 << false;
    QTest::newRow("opaque beside alpha 0.001") << int(Si) << int(Clear) << 6 << 0 << true;
}

void TestOctreeSurfaceGenerator::translucency()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, opaque);
    QFETCH(int, transparent);
    QFETCH(bool, opaqueFacesRight);
    const auto v = makeCellVolume(2, 1, 1, [&](int x, int, int) { return x == 0 ? left : right; });
    Generated g(v);
    QCOMPARE(int(g.octree.getOpaqueFaces().size()), opaque);
    QCOMPARE(int(g.octree.getTransparentFaces().size()), transparent);
    bool inner = false;
    g.octree.getOpaqueFaces().forEach([&](const QuadFace &f) {
        // Both diagonal corners at x = 1 mean that the quad lies in the plane between the two
        // cells.
        inner = inner || (f.corners[0][0] == 1.0f && f.corners[2][0] == 1.0f);
    });
    QCOMPARE(inner, opaqueFacesRight);
}

// Neighbours of the same size, of a larger leaf, and outside the tree.
void TestOctreeSurfaceGenerator::neighbours()
{
    // The single filled cell splits the root of size 4 and its child 0 down to unit cells; the
    // other seven children stay leaves of size 2.
    const auto v = makeCellVolume(4, 4, 4, [](int x, int y, int z) { return x == 0 && y == 0 && z == 0 ? Si : 0; });
    Generated g(v);
    const OctreeNode &r = g.octree.getRoot();
    QVERIFY(!r.leaf);
    // A child index grows by 1 for a step in z and by 4 for a step in x; child 7 is the far corner
    // on each axis.
    const OctreeNode *corner = r.children[0]->children[0];    // the filled cell
    QCOMPARE(corner->material, int(Si));
    QCOMPARE(corner->size, 1);
    QCOMPARE(OctreeSurfaceGenerator::findNeighbor(corner, 0), r.children[0]->children[1]);    // +z
    QCOMPARE(OctreeSurfaceGenerator::findNeighbor(corner, 3), r.children[0]->children[4]);    // +x
    QVERIFY(!OctreeSurfaceGenerator::findNeighbor(corner, 1));                               // −z: outside
    QVERIFY(!OctreeSurfaceGenerator::findNeighbor(corner, 2));                               // −x: outside
    // From a small cell, across a parent border, to the larger leaf there.
    const OctreeNode *small = r.children[0]->children[7];
    QCOMPARE(OctreeSurfaceGenerator::findNeighbor(small, 3), r.children[4]);
    // Looking back from the large leaf gives the node of equal size, which is split here. The
    // result of findNeighbor need not be a leaf.
    QCOMPARE(OctreeSurfaceGenerator::findNeighbor(r.children[4], 2), r.children[0]);
    QVERIFY(!OctreeSurfaceGenerator::findNeighbor(&r, 0));
    QCOMPARE(int(g.octree.getOpaqueFaces().size()), 6);
}

// For opaque materials the merged faces cover every one of the painter's
// direct faces, for any structure and cut box. A large face is emitted whole
// even where part of it touches other filled cells, inside the solid.
void TestOctreeSurfaceGenerator::coversTheDirectFaces_data()
{
    QTest::addColumn<VolumePtr>("volume");
    QTest::addColumn<CellIndex>("lower");
    QTest::addColumn<CellIndex>("upper");
    // The fixed seed repeats the same noise in each run. Both noise rows share the one volume, so
    // they differ only in the box.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, 5);
    const auto noisy = makeCellVolume(21, 14, 9, [&](int, int, int) {
        const int r = pick(random);
        return r < 2 ? 0 : r < 4 ? int(Si) : int(Oxide);
    });
    // Trenches four cells wide repeat every ten cells in x, open from z = 6 up, with an oxide film
    // at z 10 to 12 on the ridges between them.
    const auto trench = makeCellVolume(40, 24, 20, [](int x, int, int z) {
        if (x % 10 >= 3 && x % 10 < 7 && z >= 6)
            return 0;
        return z < 10 ? int(Si) : z < 13 ? int(Oxide) : 0;
    });
    QTest::newRow("noise, whole") << noisy << CellIndex{{0, 0, 0}} << CellIndex{{21, 14, 9}};
    QTest::newRow("noise, cut") << noisy << CellIndex{{3, 2, 1}} << CellIndex{{17, 13, 8}};
    QTest::newRow("trench, whole") << trench << CellIndex{{0, 0, 0}} << CellIndex{{40, 24, 20}};
    QTest::newRow("trench, cut through the film") << trench << CellIndex{{0, 5, 0}} << CellIndex{{25, 24, 12}};
}

void TestOctreeSurfaceGenerator::coversTheDirectFaces()
{
    QFETCH(VolumePtr, volume);
    QFETCH(CellIndex, lower);
    QFETCH(CellIndex, upper);
    Generated g(volume, lower, upper);
    auto &painter = volume->getPainter();
    // The painter needs the same box before it rebuilds, or its faces would belong to another cut
    // than the octree's.
    painter.setCutLimits(lower, upper);
    painter.rebuild();
    std::multiset<UnitFace> merged, direct;
    unitFaces(g.octree.getOpaqueFaces(), merged);
    unitFaces(TotalVolumePainterTestAccess::opaque(painter), direct);
    QVERIFY(!direct.empty());
    // The test runs one way only, since merged quads may also cover hidden squares. std::includes
    // needs sorted ranges, which the multisets give.
    QVERIFY(std::includes(merged.begin(), merged.end(), direct.begin(), direct.end()));
    QCOMPARE(direct.size(), std::set<UnitFace>(direct.begin(), direct.end()).size());
    // Fewer faces are demanded only of the trench, whose large uniform parts merge; noise offers
    // few such blocks.
    if (QByteArray(QTest::currentDataTag()).startsWith("trench"))
        QVERIFY(g.octree.getOpaqueFaces().size() < TotalVolumePainterTestAccess::opaque(painter).size());
}

void TestOctreeSurfaceGenerator::recolor()
{
    const auto v = makeCellVolume(2, 2, 2, [](int, int, int) { return Si; });
    Generated g(v);
    const auto si = MaterialFactory::instance()->getMaterial(Si).getColor();
    // highlightColor changes its arguments in place, so it works on a copy and si stays as the
    // colour expected after deselection.
    float tinted[3] = {si[0], si[1], si[2]};
    Util::highlightColor(tinted[0], tinted[1], tinted[2]);
    v->setSelected(true);
    // Selecting the volume is followed by recolor alone, without a rebuild, so the existing quads
    // must take the new colour.
    g.octree.recolor();
    g.octree.getOpaqueFaces().forEach([&](const QuadFace &f) {
        QVERIFY(std::equal(tinted, tinted + 3, f.color));
        QVERIFY(std::equal(tinted, tinted + 3, f.edgeColor));
    });
    v->setSelected(false);
    g.octree.recolor();
    g.octree.getOpaqueFaces().forEach([&](const QuadFace &f) {
        QVERIFY(std::equal(si.begin(), si.end(), f.color));
    });
}

// Runs without a GUI application. The moc include below is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestOctreeSurfaceGenerator)
#include "tst_octreesurfacegenerator.moc"
