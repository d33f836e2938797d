/*
 * Builds small voxel volumes, lets their painter turn the cells into face lists, and compares
 * those lists with counts that can be worked out by hand, without any OpenGL. Helpers reach the
 * painter's lists through a test accessor, so the checks look at the faces themselves. A typical
 * test fills the cells, sets options such as cut limits, calls rebuild or paint(false, …), and
 * then counts or inspects faces. The materials that initTestCase adds to the shared registry must
 * be in place before the data-driven tests use their ids.
 */
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/material.h"
#include "Model/Materials/materialfactory.h"
#include "Util/colortable.h"

#include "memorylimit.h"
#include "painteraccess.h"
#include "volumes.h"

#include <QThreadPool>
#include <QtTest>

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;
using Model::Automaton::TotalVolumePainterTestAccess;
using Model::Automaton::Voxel;
using Model::Geometry::FaceList;
using Model::Geometry::QuadFace;
using Model::Materials::Material;
using Model::Materials::MaterialFactory;

typedef boost::shared_ptr<TotalVolume> VolumePtr;
typedef TotalVolumePainter::CellIndex CellIndex;
// QTest data columns need a type known to the meta-object system, and this makes the shared
// pointer one. A row then shares ownership of its volume, which so outlives the _data function
// that built it.
Q_DECLARE_METATYPE(VolumePtr)

namespace {

// Materials the tests add to the registry; 77, 100001 and −3 stay unknown.
enum {
    // Unscoped values turn into int by themselves inside a QVector<int>, but a row streamed into
    // an int column must match the column's type exactly, hence the int(Si) casts in the tables.
    Si = Model::Materials::Material::SiliconId,
    Oxide = Model::Materials::Material::ThermalOxideId,
    Half = 2001,       // alpha 0.5
    Faint = 2002,      // alpha 0.05
    // Sits on the limit itself, so it tells an inclusive test for opaque from an exclusive one:
    // the face must land in the opaque list.
    Edge997 = 2003,    // alpha exactly 0.997f
    Edge998 = 2004,    // alpha 0.998
    OtherHalf = 2005,  // alpha 0.5
    Far = 100000,      // beyond the flat colour table
    Unknown = 77
};

// Returns a reference into the painter, not a snapshot. The contents change with the next rebuild,
// and the volume must outlive the reference.
const FaceList &opaque(const VolumePtr &v)
{
    return TotalVolumePainterTestAccess::opaque(v->getPainter());
}

const FaceList &transparent(const VolumePtr &v)
{
    return TotalVolumePainterTestAccess::transparent(v->getPainter());
}

const FaceList &outlines(const VolumePtr &v)
{
    return TotalVolumePainterTestAccess::outlines(v->getPainter());
}

// Offset of a face's cell in the current array, or −1.
long cellOf(const VolumePtr &v, const QuadFace &f)
{
    // The lock is held only to learn where the array starts. Nothing is read through the pointer,
    // so it can be released before the subtraction. Cells are stored with z fastest and x slowest:
    // the offset is x · ny · nz + y · nz + z.
    Voxel *cells = v->lockCells();
    v->unlockCells();
    return f.voxel ? long(f.voxel - cells) : -1;
}

// Compares position by position, so the same faces in another order count as different. On failure
// it leaves the reason in why, which callers add to their message; on success why is untouched.
bool sameFaces(const FaceList &a, const FaceList &b, QString &why)
{
    if (a.size() != b.size()) {
        why = QString("sizes %1 and %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const QuadFace &f = a.at(i);
        const QuadFace &g = b.at(i);
        // The four corners of three floats lie back to back, so one range of 12 floats covers
        // them. Floats are compared exactly, since the same cells must give the same bits.
        // Comparing voxel pointers makes sense only for two lists of one volume whose cell array
        // has stayed in place.
        const bool same = std::equal(&f.corners[0][0], &f.corners[0][0] + 12, &g.corners[0][0]) &&
                          f.normal == g.normal && std::equal(f.color, f.color + 4, g.color) &&
                          std::equal(f.edgeColor, f.edgeColor + 4, g.edgeColor) && f.voxel == g.voxel &&
                          f.material == g.material;
        if (!same) {
            why = QString("face %1 differs").arg(i);
            return false;
        }
    }
    return true;
}

// Sets the size of the global thread pool for one scope and puts the old size back in the
// destructor. That also holds when a failed QVERIFY returns early from the test, so one failure
// does not change the pool for the tests after it.
class ThreadCount
{
public:
    explicit ThreadCount(int n) : saved(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(n);
    }
    ~ThreadCount() { QThreadPool::globalInstance()->setMaxThreadCount(saved); }

private:
    int saved;
};

} // namespace

class TestTotalVolumePainter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void visibleFaces_data();
    void visibleFaces();
    void singleCellFaces();
    void substrateFirstAndLastFace();
    void substrateCounts_data();
    void substrateCounts();
    void sameListsForAnyThreadCount_data();
    void sameListsForAnyThreadCount();
    void coloursByMaterial_data();
    void coloursByMaterial();
    void unknownIdsAcrossSlabs();
    void emptyCellOutlines();
    void firstPaintBuilds();
    void suspendedPaintDoesNothing();
    void selectionTint();
    void surfaceAlgorithm();
    void cutLimitsAndPlanes();
    void shortOfMemoryLeavesTheSurfaceEmpty_data();
    void shortOfMemoryLeavesTheSurfaceEmpty();
};

// Runs once before the tests. The last four numbers of each material are red, green, blue and
// alpha, which coloursByMaterial reads back from the faces.
void TestTotalVolumePainter::initTestCase()
{
    auto registry = MaterialFactory::instance();
    QVERIFY(registry->addMaterial(Material(Half, "Half", 1, 1, 0.3f, 0.2f, 0.4f, 0.6f, 0.5f)));
    QVERIFY(registry->addMaterial(Material(Faint, "Faint", 1, 1, 0.3f, 0.9f, 0.1f, 0.1f, 0.05f)));
    QVERIFY(registry->addMaterial(Material(Edge997, "Edge997", 1, 1, 0.3f, 0.1f, 0.1f, 0.1f, 0.997f)));
    QVERIFY(registry->addMaterial(Material(Edge998, "Edge998", 1, 1, 0.3f, 0.1f, 0.2f, 0.1f, 0.998f)));
    QVERIFY(registry->addMaterial(Material(OtherHalf, "OtherHalf", 1, 1, 0.3f, 0.6f, 0.4f, 0.2f, 0.5f)));
    QVERIFY(registry->addMaterial(Material(Far, "Far", 1, 1, 0.3f, 0.1f, 0.9f, 0.1f, 1.0f)));
    // Asking for an id that is not held yields the material with id 0. The expectations for
    // unknown ids build on this: they are drawn in that material's grey instead of being skipped.
    QCOMPARE(registry->getMaterial(Unknown).getId(), 0u);
}

// A row of cells along one axis, an optional cut of that axis, and the faces
// that stay visible in each list.
void TestTotalVolumePainter::visibleFaces_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<QVector<int>>("ids");
    QTest::addColumn<int>("cutLower");
    QTest::addColumn<int>("cutUpper");   // −1: the whole row
    QTest::addColumn<int>("opaqueCount");
    QTest::addColumn<int>("transparentCount");

    // A lone cell has 6 faces. Two opaque cells that touch lose the pair between them: 2 · 6 − 2 =
    // 10. The same pair is laid along x, y and z because each axis has neighbours of its own to
    // look up.
    QTest::newRow("single opaque cell") << 0 << QVector<int>{Si} << 0 << -1 << 6 << 0;
    QTest::newRow("two opaque materials along x") << 0 << QVector<int>{Si, Oxide} << 0 << -1 << 10 << 0;
    QTest::newRow("two opaque materials along y") << 1 << QVector<int>{Si, Oxide} << 0 << -1 << 10 << 0;
    QTest::newRow("two opaque materials along z") << 2 << QVector<int>{Si, Oxide} << 0 << -1 << 10 << 0;
    QTest::newRow("empty gap") << 0 << QVector<int>{Si, 0, Si} << 0 << -1 << 12 << 0;
    // The translucent cell does not hide the Si face, and it keeps its own face towards the Si as
    // well, so neither list loses one: 6 and 6.
    QTest::newRow("opaque beside translucent") << 1 << QVector<int>{Si, Half} << 0 << -1 << 6 << 6;
    // Touching cells of one translucent material drop the faces between them at alpha 0.5, giving
    // 10. At alpha 0.05, or between two different translucent materials, they are kept, giving 12.
    QTest::newRow("same translucent, alpha 0.5") << 2 << QVector<int>{Half, Half} << 0 << -1 << 0 << 10;
    QTest::newRow("same translucent, alpha 0.05") << 0 << QVector<int>{Faint, Faint} << 0 << -1 << 0 << 12;
    QTest::newRow("two translucent materials") << 0 << QVector<int>{Half, OtherHalf} << 0 << -1 << 0 << 12;
    QTest::newRow("alpha 0.997 is opaque") << 0 << QVector<int>{Edge997} << 0 << -1 << 6 << 0;
    // Opaque by the 0.997 rule, but only alpha above 0.999 hides a neighbour.
    QTest::newRow("alpha 0.997 hides nothing") << 0 << QVector<int>{Edge997, Edge997} << 0 << -1 << 12 << 0;
    // Hiding is one-sided here. Si has alpha 1 and hides the face of its neighbour, while alpha
    // 0.998 is below 0.999 and hides nothing: 6 + 5 = 11.
    QTest::newRow("alpha 0.998 beside Si") << 0 << QVector<int>{Si, Edge998} << 0 << -1 << 11 << 0;
    // The upper limit is exclusive, so 0 to 2 keeps cells 0 and 1. Cell 2 lies outside the cut and
    // no longer hides anything, so the pair is closed off like a free-standing one: 10 faces.
    QTest::newRow("cut: upper border shows") << 0 << QVector<int>{Si, Si, Si} << 0 << 2 << 10 << 0;
    QTest::newRow("cut: lower border shows") << 1 << QVector<int>{Si, Si, Si} << 1 << 3 << 10 << 0;
    QTest::newRow("cut: middle cell alone") << 2 << QVector<int>{Si, Si, Si} << 1 << 2 << 6 << 0;
    QTest::newRow("unknown id hides like Empty grey") << 0 << QVector<int>{Si, Unknown} << 0 << -1 << 10 << 0;
    QTest::newRow("id beyond the flat table") << 0 << QVector<int>{Far, Si} << 0 << -1 << 10 << 0;
    QTest::newRow("negative id") << 0 << QVector<int>{-3, Si} << 0 << -1 << 10 << 0;
}

void TestTotalVolumePainter::visibleFaces()
{
    QFETCH(int, axis);
    QFETCH(QVector<int>, ids);
    QFETCH(int, cutLower);
    QFETCH(int, cutUpper);
    QFETCH(int, opaqueCount);
    QFETCH(int, transparentCount);
    // Starts from a single cell and stretches one axis to the length of the row, so one table
    // serves all three directions. In the same way, the lambda picks the id by the coordinate
    // along that axis and ignores the other two.
    CellIndex size{{1, 1, 1}};
    size[size_t(axis)] = unsigned(ids.size());
    VolumePtr v = makeVolume(size[0], size[1], size[2], [&](unsigned x, unsigned y, unsigned z) {
        const unsigned c[3] = {x, y, z};
        return ids[int(c[axis])];
    });
    QVERIFY(v);
    // The cut is narrowed along the tested axis only; the other two keep their full range of 0 to
    // 1. The limits are set before the rebuild, because the faces checked below are those it
    // collects.
    if (cutUpper >= 0) {
        CellIndex lower{{0, 0, 0}}, upper = size;
        lower[size_t(axis)] = unsigned(cutLower);
        upper[size_t(axis)] = unsigned(cutUpper);
        v->getPainter().setCutLimits(lower, upper);
    }
    v->getPainter().rebuild();
    QCOMPARE(int(opaque(v).size()), opaqueCount);
    QCOMPARE(int(transparent(v).size()), transparentCount);
}

void TestTotalVolumePainter::singleCellFaces()
{
    // The cell sits in the middle of a 3 × 3 × 3 volume, so its neighbours are real empty cells
    // and not the volume's border. The position of (100, 200, 300) is there to show up if it ever
    // leaked into the corners.
    VolumePtr v = makeVolume(3, 3, 3, [](unsigned x, unsigned y, unsigned z) {
        return x == 1 && y == 1 && z == 1 ? Si : 0;
    }, Util::Vector3D(100, 200, 300));
    v->getPainter().rebuild();
    const FaceList &faces = opaque(v);
    QCOMPARE(int(faces.size()), 6);
    // −z, +z, −y, +y, −x, +x, each counter-clockwise from outside: the cross
    // product of the first two edges points along the normal.
    for (int f = 0; f < 6; ++f) {
        // For the −z face the corners run (1,1,1), (1,2,1), (2,2,1). The edges are then (0,1,0)
        // and (1,0,0), and their cross product is (0,0,−1), the outward normal. With the order
        // reversed, back-face culling would remove the wrong side.
        const QuadFace &q = faces.at(size_t(f));
        QCOMPARE(q.normal, QuadFace::Normals[f]);
        float e1[3], e2[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = q.corners[1][k] - q.corners[0][k];
            e2[k] = q.corners[2][k] - q.corners[1][k];
        }
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        for (int k = 0; k < 3; ++k)
            QCOMPARE(n[k], q.normal[k]);
        // Local frame: the volume's position plays no part.
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k)
                QVERIFY(q.corners[c][k] == 1.0f || q.corners[c][k] == 2.0f);
        // The offset comes to 13. The face points back at its cell through voxel, while its
        // material field stays 0 even though the cell is Si.
        QCOMPARE(cellOf(v, q), long(1 * 9 + 1 * 3 + 1));
        QCOMPARE(q.material, 0);
        QCOMPARE(q.color[0], 0.5f);
        QCOMPARE(q.color[3], 1.0f);
        QVERIFY(std::equal(q.color, q.color + 4, q.edgeColor));
    }
    const float expectedMinusZ[4][3] = {{1, 1, 1}, {1, 2, 1}, {2, 2, 1}, {2, 1, 1}};
    QVERIFY(std::equal(&expectedMinusZ[0][0], &expectedMinusZ[0][0] + 12, &faces.at(0).corners[0][0]));
}

void TestTotalVolumePainter::substrateFirstAndLastFace()
{
    // The film fills z = 0 to 4. Top and bottom give 100 faces each and the four sides 50 each,
    // 400 together. The first face is the −z side of cell (0,0,0), the last the +x side of cell
    // (9,9,4).
    VolumePtr v = makeSubstrate(10, 10, 10, 5);
    v->getPainter().rebuild();
    const FaceList &faces = opaque(v);
    QCOMPARE(int(faces.size()), 400);
    QCOMPARE(int(transparent(v).size()), 0);
    const float first[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const float last[4][3] = {{10, 9, 4}, {10, 10, 4}, {10, 10, 5}, {10, 9, 5}};
    QVERIFY(std::equal(&first[0][0], &first[0][0] + 12, &faces.front().corners[0][0]));
    QVERIFY(std::equal(&last[0][0], &last[0][0] + 12, &faces.back().corners[0][0]));
    QCOMPARE(faces.front().normal, QuadFace::Normals[0]);
    QCOMPARE(faces.back().normal, QuadFace::Normals[5]);
    QCOMPARE(cellOf(v, faces.front()), 0L);
    QCOMPARE(cellOf(v, faces.back()), long(9 * 100 + 9 * 10 + 4));

    // x order, then y, then z, then face order.
    bool ordered = true;
    for (size_t i = 1; i < faces.size() && ordered; ++i) {
        const long a = cellOf(v, faces.at(i - 1)), b = cellOf(v, faces.at(i));
        // Within one cell, comparing the normals with < stands for face order, because they refer
        // to entries of the Normals table, which is laid out in that order. Equal neighbours fail
        // too, so a face listed twice in a row is caught.
        ordered = a < b || (a == b && faces.at(i - 1).normal < faces.at(i).normal);
    }
    QVERIFY(ordered);
}

void TestTotalVolumePainter::substrateCounts_data()
{
    QTest::addColumn<QVector<unsigned>>("size");
    QTest::addColumn<unsigned>("height");
    QTest::addColumn<int>("material");
    QTest::addColumn<QVector<unsigned>>("cut");   // empty: the whole volume
    QTest::addColumn<int>("opaqueCount");
    QTest::addColumn<int>("transparentCount");

    const QVector<unsigned> small{10, 10, 10}, standard{100, 100, 80};
    // The counts are the surface of the box that is left. Cut at x 0..5 it is 5 × 10 × 5: 2 · (50
    // + 25 + 50) = 250. Cut at z 0..3 it is 10 × 10 × 3: 200 + 4 · 30 = 320.
    QTest::newRow("box") << small << 5u << int(Si) << QVector<unsigned>{} << 400 << 0;
    QTest::newRow("box cut at x 0..5") << small << 5u << int(Si) << QVector<unsigned>{0, 0, 0, 5, 10, 10} << 250 << 0;
    QTest::newRow("box cut at z 0..3") << small << 5u << int(Si) << QVector<unsigned>{0, 0, 0, 10, 10, 3} << 320 << 0;
    QTest::newRow("box of alpha 0.5") << small << 5u << int(Half) << QVector<unsigned>{} << 0 << 400;
    // At alpha 0.05 cells of one material do not hide each other, so 500 cells give 6 faces each.
    // The same box at alpha 0.5 gives only its outer 400.
    QTest::newRow("box of alpha 0.05") << small << 5u << int(Faint) << QVector<unsigned>{} << 0 << 3000;
    QTest::newRow("default substrate") << standard << 30u << int(Si) << QVector<unsigned>{} << 32000 << 0;
    QTest::newRow("default substrate, x 0..50") << standard << 30u << int(Si)
                                                << QVector<unsigned>{0, 0, 0, 50, 100, 80} << 19000 << 0;
    QTest::newRow("cut above the film") << small << 5u << int(Si) << QVector<unsigned>{0, 0, 6, 10, 10, 10} << 0 << 0;
}

void TestTotalVolumePainter::substrateCounts()
{
    QFETCH(QVector<unsigned>, size);
    QFETCH(unsigned, height);
    QFETCH(int, material);
    QFETCH(QVector<unsigned>, cut);
    QFETCH(int, opaqueCount);
    QFETCH(int, transparentCount);
    VolumePtr v = makeSubstrate(size[0], size[1], size[2], height, material);
    if (!cut.isEmpty())
        v->getPainter().setCutLimits({{cut[0], cut[1], cut[2]}}, {{cut[3], cut[4], cut[5]}});
    v->getPainter().rebuild();
    QCOMPARE(int(opaque(v).size()), opaqueCount);
    QCOMPARE(int(transparent(v).size()), transparentCount);
}

// Slabs are spliced in x order, so the lists do not depend on the pool size,
// including cut boxes narrower than the thread count.
void TestTotalVolumePainter::sameListsForAnyThreadCount_data()
{
    QTest::addColumn<VolumePtr>("volume");
    QTest::addColumn<QVector<unsigned>>("cut");
    QTest::addColumn<bool>("withOutlines");

    QTest::newRow("default substrate") << makeSubstrate(100, 100, 80, 30) << QVector<unsigned>{} << false;
    // The casts give the return statements one type, which a lambda without a declared return type
    // needs. Stripes of oxide and translucent material, 7 cells wide, put faces in both lists, and
    // the free cells above them supply the outlines.
    VolumePtr trench = makeVolume(61, 40, 30, [](unsigned x, unsigned y, unsigned z) {
        if (z < 10)
            return int(Si);
        if (z < 20)
            return (x / 7) % 2 ? int(Half) : int(Oxide);
        return y == 5 && z < 25 ? int(Unknown) : 0;
    });
    // The last three rows share one volume, and the test sets limits only when a row has a cut.
    // The row for the whole volume must therefore come first, or it would run with the limits left
    // by the row before it.
    QTest::newRow("trench, translucent and unknown") << trench << QVector<unsigned>{} << true;
    QTest::newRow("cut narrower than the pool") << trench << QVector<unsigned>{30, 2, 0, 33, 38, 30} << true;
    QTest::newRow("cut one cell wide") << trench << QVector<unsigned>{60, 0, 0, 61, 40, 30} << true;
}

void TestTotalVolumePainter::sameListsForAnyThreadCount()
{
    QFETCH(VolumePtr, volume);
    QFETCH(QVector<unsigned>, cut);
    QFETCH(bool, withOutlines);
    TotalVolumePainter &p = volume->getPainter();
    p.setRenderEmptyVoxelOutlines(withOutlines);
    if (!cut.isEmpty())
        p.setCutLimits({{cut[0], cut[1], cut[2]}}, {{cut[3], cut[4], cut[5]}});

    // The accessors return references into the painter, which the next rebuild refills. The lists
    // made with one thread are therefore kept in variables of their own, as the reference for the
    // other pool sizes.
    FaceList o1, t1, e1;
    {
        ThreadCount one(1);
        p.rebuild();
        o1 = opaque(volume);
        t1 = transparent(volume);
        e1 = outlines(volume);
    }
    QVERIFY(o1.size() > 0);
    QCOMPARE(e1.size() > 0, withOutlines);
    // The row cut to x 30..33 has 3 slabs, fewer than 16 or 7 threads and just as many as 3; the
    // one-cell row has fewer than any of them.
    for (int n : {16, 7, 3}) {
        ThreadCount many(n);
        p.rebuild();
        QString why;
        QVERIFY2(sameFaces(o1, opaque(volume), why), qPrintable(QString("opaque, %1 threads: ").arg(n) + why));
        QVERIFY2(sameFaces(t1, transparent(volume), why), qPrintable(QString("transparent, %1 threads: ").arg(n) + why));
        QVERIFY2(sameFaces(e1, outlines(volume), why), qPrintable(QString("outlines, %1 threads: ").arg(n) + why));
    }
}

void TestTotalVolumePainter::coloursByMaterial_data()
{
    QTest::addColumn<int>("material");
    QTest::addColumn<QVector<float>>("color");
    QTest::addColumn<bool>("translucent");

    QTest::newRow("Si") << int(Si) << QVector<float>{0.5f, 0.5f, 0.5f, 1} << false;
    QTest::newRow("oxide") << int(Oxide) << QVector<float>{0.5f, 0.5f, 1, 1} << false;
    QTest::newRow("translucent") << int(Half) << QVector<float>{0.2f, 0.4f, 0.6f, 0.5f} << true;
    QTest::newRow("beyond the flat table") << int(Far) << QVector<float>{0.1f, 0.9f, 0.1f, 1} << false;
    // Ids the registry does not hold are drawn in the "Empty" grey.
    QTest::newRow("unknown") << int(Unknown) << QVector<float>{0.5f, 0.5f, 0.5f, 1} << false;
    QTest::newRow("unknown, large") << 100001 << QVector<float>{0.5f, 0.5f, 0.5f, 1} << false;
    QTest::newRow("unknown, negative") << -3 << QVector<float>{0.5f, 0.5f, 0.5f, 1} << false;
}

void TestTotalVolumePainter::coloursByMaterial()
{
    QFETCH(int, material);
    QFETCH(QVector<float>, color);
    QFETCH(bool, translucent);
    VolumePtr v = makeVolume(2, 2, 2, [=](unsigned, unsigned, unsigned) { return material; });
    v->getPainter().rebuild();
    const FaceList &faces = translucent ? transparent(v) : opaque(v);
    // Of the 2 × 2 × 2 cells only the outer sides remain, 6 · 4 = 24 faces. This holds for the
    // translucent row too, as its cells share one material at alpha 0.5.
    QCOMPARE(int(faces.size()), 24);
    QCOMPARE(int((translucent ? opaque(v) : transparent(v)).size()), 0);
    faces.forEach([&](const QuadFace &f) {
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(f.color[k], color[k]);
            QCOMPARE(f.edgeColor[k], color[k]);
        }
    });
}

// Every slab looks up ids the registry lacks at once; nothing is inserted
// into a shared table (the sanitizer builds watch this).
void TestTotalVolumePainter::unknownIdsAcrossSlabs()
{
    ThreadCount many(16);
    VolumePtr v = makeVolume(64, 16, 16, [](unsigned x, unsigned y, unsigned z) {
        // Gives 50 different unknown ids, 500 to 549, mixed so that neighbouring slabs ask for
        // many of the same ones. They hide each other like opaque cells, which leaves just the
        // surface of the block, 4608 faces.
        return int(500 + (x * 7 + y * 3 + z) % 50);
    });
    v->getPainter().rebuild();
    QCOMPARE(int(opaque(v).size()), 2 * (64 * 16 + 64 * 16 + 16 * 16));
    QCOMPARE(opaque(v).back().color[0], 0.5f);
}

void TestTotalVolumePainter::emptyCellOutlines()
{
    VolumePtr v = makeSubstrate(10, 10, 10, 5);
    TotalVolumePainter &p = v->getPainter();
    p.rebuild();
    QVERIFY(outlines(v).empty());

    p.setRenderEmptyVoxelOutlines(true);
    QVERIFY(outlines(v).empty());   // the setter does not rebuild
    p.rebuild();
    // The 500 empty cells give 6 faces each, as empty cells do not hide each other's outlines. The
    // first empty cell in storage order is (0,0,5), offset 5.
    QCOMPARE(int(outlines(v).size()), 3000);
    QCOMPARE(int(opaque(v).size()), 400);
    const QuadFace &first = outlines(v).front();
    QCOMPARE(cellOf(v, first), 5L);
    QCOMPARE(first.normal, QuadFace::Normals[0]);
    const float grey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    outlines(v).forEach([&](const QuadFace &f) {
        QVERIFY(std::equal(grey, grey + 4, f.color));
        QVERIFY(std::equal(grey, grey + 4, f.edgeColor));
    });

    // Limits at z = 7 leave two empty layers above the film, z = 5 and 6: 200 cells and 1200
    // faces.
    p.setCutLimits({{0, 0, 0}}, {{10, 10, 7}});
    p.rebuild();
    QCOMPARE(int(outlines(v).size()), 10 * 10 * 2 * 6);

    p.setRenderEmptyVoxelOutlines(false);
    p.rebuild();
    QCOMPARE(int(outlines(v).size()), 10 * 10 * 2 * 6);   // kept, no longer rebuilt
}

// A volume nobody rebuilt (a copy, a glued or extracted volume) builds once
// when first painted; paint without drawing needs no OpenGL.
void TestTotalVolumePainter::firstPaintBuilds()
{
    VolumePtr source = makeSubstrate(10, 10, 10, 5);
    // The clone comes back as a raw pointer, which the shared pointer takes over. Its cells are
    // filled but its face lists are still empty, so the first paint has something to build.
    VolumePtr copy(static_cast<TotalVolume *>(source->clone()));
    QVERIFY(copy);
    QVERIFY(opaque(copy).empty());
    copy->getPainter().paint(false, false);
    QCOMPARE(int(opaque(copy).size()), 400);

    // Only once: later changes wait for the next rebuild.
    Voxel *cells = copy->lockCells();
    cells[0].material = 0;
    copy->unlockCells();
    copy->getPainter().paint(false, false);
    QCOMPARE(int(opaque(copy).size()), 400);
    copy->getPainter().rebuild();
    // Cell 0 is a corner with three visible faces. Emptying it removes those and uncovers one face
    // on each of its three neighbours, so the count stays the same. The first face then belongs to
    // cell 1, which shows that the rebuild saw the change.
    QCOMPARE(int(opaque(copy).size()), 400 - 3 + 3);
    QCOMPARE(cellOf(copy, opaque(copy).front()), 1L);
}

void TestTotalVolumePainter::suspendedPaintDoesNothing()
{
    VolumePtr v = makeSubstrate(4, 4, 4, 2);
    TotalVolumePainter &p = v->getPainter();
    p.setSuspended(true);
    QVERIFY(p.isSuspended());
    p.paint(false, false);
    QVERIFY(opaque(v).empty());
    p.setSuspended(false);
    QVERIFY(opaque(v).empty());   // no rebuild of its own
    p.paint(false, false);
    QCOMPARE(int(opaque(v).size()), 2 * 16 + 4 * 8);
}

void TestTotalVolumePainter::selectionTint()
{
    VolumePtr v = makeVolume(3, 1, 1, [](unsigned x, unsigned, unsigned) { return x == 2 ? int(Half) : int(Si); });
    TotalVolumePainter &p = v->getPainter();
    // The first paint builds the lists untinted. The later ones find them built and only change
    // the colours in place, so selecting a volume needs no rebuild.
    p.paint(false, false);
    QCOMPARE(opaque(v).front().color[0], 0.5f);
    // The expected tint comes from the same highlightColor call that is made in place on its
    // arguments. The last cell is translucent, so both lists are checked.
    float r = 0.5f, g = 0.5f, b = 0.5f;
    Util::highlightColor(r, g, b);
    float hr = 0.2f, hg = 0.4f, hb = 0.6f;
    Util::highlightColor(hr, hg, hb);

    v->setSelected(true);
    p.paint(false, false);
    p.paint(false, false);   // tinted once, not again
    QCOMPARE(opaque(v).front().color[0], r);
    QCOMPARE(opaque(v).front().edgeColor[2], b);
    QCOMPARE(transparent(v).front().color[1], hg);
    QCOMPARE(transparent(v).front().color[3], 0.5f);   // alpha untouched

    v->setSelected(false);
    p.paint(false, false);
    QCOMPARE(opaque(v).front().color[0], 0.5f);
    QCOMPARE(opaque(v).front().edgeColor[0], 0.5f);
    QCOMPARE(transparent(v).front().color[1], 0.4f);

    // A volume selected before its first paint is tinted by it.
    VolumePtr w = makeSubstrate(2, 2, 2, 1);
    w->setSelected(true);
    w->getPainter().paint(false, false);
    QCOMPARE(opaque(w).front().color[0], r);
}

void TestTotalVolumePainter::surfaceAlgorithm()
{
    VolumePtr v = makeSubstrate(4, 4, 4, 2);
    TotalVolumePainter &p = v->getPainter();
    QCOMPARE(p.getSurfaceAlgorithm(), 0);
    // Setting the value already in effect returns without building, whereas a real change builds
    // at once. The 64 faces below are there without a call to rebuild or paint.
    p.setSurfaceAlgorithm(0);   // unchanged: no build
    QVERIFY(opaque(v).empty());
    p.setSurfaceAlgorithm(1);
    QCOMPARE(p.getSurfaceAlgorithm(), 1);
    QCOMPARE(int(opaque(v).size()), 64);
    // The direct faces are rebuilt whatever the algorithm.
    Voxel *cells = v->lockCells();
    for (unsigned i = 0; i < 64; ++i)
        cells[i].material = Si;
    v->unlockCells();
    p.rebuild();
    // A full 4 × 4 × 4 block has 6 · 16 = 96 faces.
    QCOMPARE(int(opaque(v).size()), 96);
}

void TestTotalVolumePainter::cutLimitsAndPlanes()
{
    VolumePtr v = makeSubstrate(100, 50, 20, 10);
    TotalVolumePainter &p = v->getPainter();
    CellIndex lower, upper;
    p.getCutLimits(lower, upper);
    QCOMPARE(lower, (CellIndex{{0, 0, 0}}));
    QCOMPARE(upper, (CellIndex{{100, 50, 20}}));
    // There are no planes until limits are first set. From then on there are six, even when the
    // limits span the whole volume again, as the end of this test shows.
    QVERIFY(p.getClippingPlanes().getPlanes().empty());

    p.setCutLimits({{10, 0, 5}}, {{90, 50, 20}});
    p.getCutLimits(lower, upper);
    QCOMPARE(lower, (CellIndex{{10, 0, 5}}));
    QCOMPARE(upper, (CellIndex{{90, 50, 20}}));
    // Held by reference across the second setCutLimits, so the checks at the end see the new
    // planes: (0, 0, 0) lay outside the first cut.
    const auto &planes = p.getClippingPlanes();
    QCOMPARE(int(planes.getPlanes().size()), 6);
    QVERIFY(planes.contains(10, 0, 5));
    QVERIFY(planes.contains(90, 50, 20));
    QVERIFY(!planes.contains(9.9f, 10, 10));
    QVERIFY(!planes.contains(50, 10, 4.9f));
    QVERIFY(!planes.contains(50, 50.1f, 10));

    p.setCutLimits({{0, 0, 0}}, {{100, 50, 20}});
    QCOMPARE(int(planes.getPlanes().size()), 6);
    QVERIFY(planes.contains(0, 0, 0));
}

void TestTotalVolumePainter::shortOfMemoryLeavesTheSurfaceEmpty_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<bool>("outlines");
    QTest::newRow("cubic faces") << int(Model::Automaton::DirectCubicSurface) << false;
    QTest::newRow("empty cell outlines") << int(Model::Automaton::DirectCubicSurface) << true;
    QTest::newRow("marching cubes") << int(Model::Automaton::MarchingCubesSurface) << false;
    QTest::newRow("octree") << int(Model::Automaton::OctreeSurface) << false;
}

void TestTotalVolumePainter::shortOfMemoryLeavesTheSurfaceEmpty()
{
    QFETCH(int, algorithm);
    QFETCH(bool, outlines);
    // A checkerboard: faces on every cell, more than one chunk of them.
    auto v = makeVolume(24, 24, 24, [](unsigned x, unsigned y, unsigned z) { return (x + y + z) % 2 ? 1 : 0; });
    TotalVolumePainter &p = v->getPainter();
    p.setSurfaceAlgorithm(algorithm);
    p.setRenderEmptyVoxelOutlines(outlines);
    // Measures the one surface the row is about. The fetched bool outlines hides the helper
    // function of that name, so the lists are reached through the accessor class.
    auto surfaceSize = [&]() -> size_t {
        if (outlines)
            return TotalVolumePainterTestAccess::outlines(p).size();
        if (algorithm == Model::Automaton::MarchingCubesSurface)
            return p.getMarchingCubeSurface().triangleCount();
        if (algorithm == Model::Automaton::OctreeSurface)
            return p.getOctreeSurface().getOpaqueFaces().size();
        return TotalVolumePainterTestAccess::opaque(p).size();
    };
    QVERIFY(p.rebuild());
    const size_t whole = surfaceSize();
    QVERIFY(whole > Model::Geometry::FaceList::ChunkFaces);
    {
        // Room for the first lists' start, not for the surface.
        MemoryLimit limit(64 * 1024);
        // A failed rebuild must report false and leave an empty surface, not a partial one. The
        // limit ends with this block, so that the next rebuild can show that the painter recovers
        // and gives the same count.
        QVERIFY(!p.rebuild());
        QCOMPARE(surfaceSize(), size_t(0));
    }
    QVERIFY(p.rebuild());
    QCOMPARE(surfaceSize(), whole);
}

// Runs without a GUI application, so no display is needed. This works as long as each paint here
// passes false for drawing.
QTEST_GUILESS_MAIN(TestTotalVolumePainter)
#include "tst_totalvolumepainter.moc"
