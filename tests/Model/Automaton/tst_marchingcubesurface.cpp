#include "Model/Automaton/marchingcubesurface.h"
#include "Model/Automaton/marchingcubetables.h"
#include "Model/Automaton/totalvolume.h"

#include "cellvolumes.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <tuple>

using Model::Automaton::MarchingCubeSurface;
using Model::Automaton::Triangle;
typedef MarchingCubeSurface::CellIndex CellIndex;
typedef std::tuple<long, long, long> Point;
Q_DECLARE_METATYPE(CellIndex)
Q_DECLARE_METATYPE(VolumePtr)

namespace {

std::vector<Triangle> generate(const VolumePtr &v, CellIndex lower, CellIndex upper)
{
    MarchingCubeSurface surface(v.get());
    surface.generate(lower, upper);
    std::vector<Triangle> out;
    surface.forEachTriangle([&](const Triangle &t) { out.push_back(t); });
    return out;
}

CellIndex whole(const VolumePtr &v)
{
    return {{v->getSizeX(), v->getSizeY(), v->getSizeZ()}};
}

// Vertices lie on multiples of a quarter cell; exact integer keys.
Point key(const float p[3])
{
    return Point(std::lround(p[0] * 4), std::lround(p[1] * 4), std::lround(p[2] * 4));
}

void bounds(const std::vector<Triangle> &ts, float lo[3], float hi[3])
{
    for (int a = 0; a < 3; ++a) {
        lo[a] = 1e9f;
        hi[a] = -1e9f;
    }
    for (const Triangle &t : ts)
        for (const auto &v : t.vertices)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v.position[a]);
                hi[a] = std::max(hi[a], v.position[a]);
            }
}

// A closed, consistently oriented surface: every directed edge has exactly
// one reverse, and the enclosed volume (divergence theorem) is positive.
bool closedAndOutward(const std::vector<Triangle> &ts, QString &why)
{
    std::map<std::pair<Point, Point>, int> edges;
    double volume = 0;
    for (const Triangle &t : ts) {
        for (int i = 0; i < 3; ++i)
            ++edges[std::make_pair(key(t.vertices[i].position), key(t.vertices[(i + 1) % 3].position))];
        const float *a = t.vertices[0].position, *b = t.vertices[1].position, *c = t.vertices[2].position;
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
    }
    for (const auto &e : edges) {
        const auto back = edges.find(std::make_pair(e.first.second, e.first.first));
        if (e.second != 1 || back == edges.end() || back->second != 1) {
            why = "an edge without its one reverse";
            return false;
        }
    }
    if (!ts.empty() && volume <= 0) {
        why = QString("enclosed volume %1").arg(volume);
        return false;
    }
    return true;
}

} // namespace

class TestMarchingCubeSurface : public QObject
{
    Q_OBJECT

private slots:
    void tablesArePublishedOnes();
    void singleCell_data();
    void singleCell();
    void smoothedNormalsShareRoundedCorners();
    void cutBox_data();
    void cutBox();
    void closedSurfaceSameForAnyThreadCount();
};

// The edge masks follow from the corner numbering; the first rows are the
// published ones.
void TestMarchingCubeSurface::tablesArePublishedOnes()
{
    using namespace Model::Automaton::MarchingCubeTables;
    QCOMPARE(EdgeTable[1], 0x109);
    QCOMPARE(EdgeTable[2], 0x203);
    QCOMPARE(EdgeTable[3], 0x30a);
    const signed char row3[] = {1, 8, 3, 9, 8, 1, -1};
    QVERIFY(std::equal(row3, row3 + 7, TriangleTable[3]));
    QCOMPARE(int(TriangleTable[255][0]), -1);
}

// One filled cell, wherever it lies: eight triangles, one per cube that has
// it as corner, around the cell's own box, normals pointing out.
void TestMarchingCubeSurface::singleCell_data()
{
    QTest::addColumn<VolumePtr>("volume");
    QTest::addColumn<CellIndex>("cell");
    QTest::newRow("inside") << makeCellVolume(3, 3, 3, [](int x, int y, int z) { return x == 1 && y == 1 && z == 1; })
                            << CellIndex{{1, 1, 1}};
    QTest::newRow("at index 0") << makeCellVolume(3, 3, 3, [](int x, int y, int z) { return x + y + z == 0 ? 3 : 0; })
                                << CellIndex{{0, 0, 0}};
    QTest::newRow("one-cell volume") << makeCellVolume(1, 1, 1, [](int, int, int) { return 1; })
                                     << CellIndex{{0, 0, 0}};
    QTest::newRow("far corner") << makeCellVolume(4, 3, 2, [](int x, int y, int z) { return x == 3 && y == 2 && z == 1; })
                                << CellIndex{{3, 2, 1}};
}

void TestMarchingCubeSurface::singleCell()
{
    QFETCH(VolumePtr, volume);
    QFETCH(CellIndex, cell);
    const auto ts = generate(volume, {{0, 0, 0}}, whole(volume));
    QCOMPARE(int(ts.size()), 8);
    float lo[3], hi[3];
    bounds(ts, lo, hi);
    for (int a = 0; a < 3; ++a) {
        QCOMPARE(lo[a], float(cell[a]));
        QCOMPARE(hi[a], float(cell[a] + 1));
    }
    const int material = materialAt(volume, int(cell[0]), int(cell[1]), int(cell[2]));
    for (const Triangle &t : ts) {
        float c[3] = {0, 0, 0};
        for (const auto &v : t.vertices) {
            QCOMPARE(v.material, material);
            for (int a = 0; a < 3; ++a)
                c[a] += v.position[a] / 3 - (float(cell[a]) + 0.5f) / 3;
        }
        // Face normal from the winding: outward.
        const float *A = t.vertices[0].position, *B = t.vertices[1].position, *C = t.vertices[2].position;
        const float u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]}, w[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        QVERIFY(n[0] * c[0] + n[1] * c[1] + n[2] * c[2] > 0);
    }
    QString why;
    QVERIFY2(closedAndOutward(ts, why), qPrintable(why));
}

// A vertex's normal is the sum over every vertex that rounds to the same
// cell corner: the three vertices on the positive sides of a single cell
// share one, the one on its −x side has its own.
void TestMarchingCubeSurface::smoothedNormalsShareRoundedCorners()
{
    const auto v = makeCellVolume(3, 3, 3, [](int x, int y, int z) { return x == 1 && y == 1 && z == 1; });
    const auto ts = generate(v, {{0, 0, 0}}, whole(v));
    const float diag = 1.0f / std::sqrt(3.0f);
    int checked = 0;
    for (const Triangle &t : ts)
        for (const auto &vx : t.vertices) {
            const float *p = vx.position, *n = vx.normal;
            QVERIFY(std::fabs(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] - 1) < 1e-5f);
            if (p[0] == 1.0f) {
                QVERIFY(std::fabs(n[0] + 1) < 1e-6f && std::fabs(n[1]) < 1e-6f && std::fabs(n[2]) < 1e-6f);
                ++checked;
            }
            if (p[0] == 2.0f) {
                QVERIFY(std::fabs(n[0] - diag) < 1e-6f && std::fabs(n[1] - diag) < 1e-6f &&
                        std::fabs(n[2] - diag) < 1e-6f);
                ++checked;
            }
        }
    QCOMPARE(checked, 8);
}

// The cut box counts lower ≤ index < upper, and the surface closes on every
// side of it: a cut through a film shows its inner faces on the cut plane.
void TestMarchingCubeSurface::cutBox_data()
{
    QTest::addColumn<VolumePtr>("volume");
    QTest::addColumn<CellIndex>("lower");
    QTest::addColumn<CellIndex>("upper");
    QTest::addColumn<QVector<float>>("box");    // lo x y z, hi x y z; empty: no triangles
    const auto full = makeCellVolume(10, 10, 10, [](int, int, int) { return 1; });
    const auto film = makeCellVolume(10, 10, 10, [](int, int, int z) { return z < 5 ? 1 : 0; });
    const auto bottom = makeCellVolume(6, 6, 4, [](int, int, int z) { return z == 0 ? 2 : 0; });
    QTest::newRow("filled volume, whole box") << full << CellIndex{{0, 0, 0}} << CellIndex{{10, 10, 10}}
                                              << QVector<float>{0, 0, 0, 10, 10, 10};
    QTest::newRow("filled volume, inner box") << full << CellIndex{{2, 3, 4}} << CellIndex{{5, 7, 9}}
                                              << QVector<float>{2, 3, 4, 5, 7, 9};
    QTest::newRow("film cut at x 5") << film << CellIndex{{0, 0, 0}} << CellIndex{{5, 10, 10}}
                                     << QVector<float>{0, 0, 0, 5, 10, 5};
    QTest::newRow("one-cell film on z 0") << bottom << CellIndex{{0, 0, 0}} << CellIndex{{6, 6, 4}}
                                          << QVector<float>{0, 0, 0, 6, 6, 1};
    QTest::newRow("filled only outside the box") << film << CellIndex{{0, 0, 5}} << CellIndex{{10, 10, 10}}
                                                 << QVector<float>{};
}

void TestMarchingCubeSurface::cutBox()
{
    QFETCH(VolumePtr, volume);
    QFETCH(CellIndex, lower);
    QFETCH(CellIndex, upper);
    QFETCH(QVector<float>, box);
    const auto ts = generate(volume, lower, upper);
    if (box.isEmpty()) {
        QVERIFY(ts.empty());
        return;
    }
    float lo[3], hi[3];
    bounds(ts, lo, hi);
    for (int a = 0; a < 3; ++a) {
        QCOMPARE(lo[a], box[a]);
        QCOMPARE(hi[a], box[a + 3]);
    }
    QString why;
    QVERIFY2(closedAndOutward(ts, why), qPrintable(why));
    // Inside a filled box nothing is cut: every vertex lies on the box's border.
    for (const Triangle &t : ts)
        for (const auto &v : t.vertices) {
            bool onBorder = false;
            for (int a = 0; a < 3; ++a)
                onBorder = onBorder || v.position[a] == lo[a] || v.position[a] == hi[a];
            QVERIFY(onBorder);
        }
}

// A random structure with cut boxes and uneven cell sizes: closed and
// outward every time, and the same list, vertex for vertex, for any pool size.
void TestMarchingCubeSurface::closedSurfaceSameForAnyThreadCount()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 3);
    const auto v = makeCellVolume(23, 17, 13, [&](int, int, int) { return pick(random) == 0 ? 0 : pick(random) + 1; },
                                  1.0f, 1.0f, 2.0f);
    for (const auto &box : {std::make_pair(CellIndex{{0, 0, 0}}, whole(v)),
                            std::make_pair(CellIndex{{3, 0, 5}}, CellIndex{{20, 9, 13}}),
                            std::make_pair(CellIndex{{22, 16, 0}}, CellIndex{{23, 17, 13}})}) {
        std::vector<Triangle> first;
        for (int threads : {1, 16, 5}) {
            PoolSize pool(threads);
            const auto ts = generate(v, box.first, box.second);
            if (threads == 1) {
                first = ts;
                QVERIFY(!ts.empty());
                QString why;
                QVERIFY2(closedAndOutward(ts, why), qPrintable(why));
                continue;
            }
            QCOMPARE(ts.size(), first.size());
            QVERIFY(std::memcmp(ts.data(), first.data(), ts.size() * sizeof(Triangle)) == 0);
        }
    }
}

QTEST_GUILESS_MAIN(TestMarchingCubeSurface)
#include "tst_marchingcubesurface.moc"
