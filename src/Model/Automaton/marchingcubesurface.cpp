#include "Model/Automaton/marchingcubesurface.h"

#include "Model/Automaton/backfaceaxis.h"
#include "Model/Automaton/marchingcubetables.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Materials/materialfactory.h"
#include "Util/colortable.h"
#include "Util/memorybudget.h"
#include "Util/slabpartition.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

namespace Model {
namespace Automaton {

namespace {

// Cell offsets of the cube corners from the cube's origin cell.
const int CornerCells[8][3] = {
    {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1},
};

// The corners of each edge, the one whose material a vertex takes first.
const int EdgeCorners[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

} // namespace

MarchingCubeSurface::MarchingCubeSurface(TotalVolume *v)
    : volume(v),
      sizeX(v->getSizeX()),
      sizeY(v->getSizeY()),
      sizeZ(v->getSizeZ()),
      step(1),
      cells(nullptr),
      lower{{0, 0, 0}},
      upper{{0, 0, 0}}
{
}

size_t MarchingCubeSurface::triangleCount() const
{
    size_t n = 0;
    for (const auto &slab : triangles)
        n += slab.size();
    return n;
}

// Answers 0 for a cell outside the cut box or the volume. That makes the outermost cubes see empty
// corners, which closes the surface; with lower at 0 the first cubes ask for index -1, and the
// signed comparison turns it away before the unsigned one runs.
int MarchingCubeSurface::valueAt(int x, int y, int z) const
{
    if (x < int(lower[0]) || x >= int(upper[0]) || y < int(lower[1]) || y >= int(upper[1]) || z < int(lower[2]) ||
        z >= int(upper[2]))
        return 0;
    if (unsigned(x) >= sizeX || unsigned(y) >= sizeY || unsigned(z) >= sizeZ)
        return 0;
    // z runs fastest, then y, then x: in a volume with sizeY 5 and sizeZ 6, cell (1, 2, 3) is at
    // (1 * 5 + 2) * 6 + 3 = 45.
    return cells[(size_t(x) * sizeY + unsigned(y)) * sizeZ + unsigned(z)].material;
}

bool MarchingCubeSurface::generate(const CellIndex &lowerLimit, const CellIndex &upperLimit)
{
    QMutexLocker lock(&mutex);
    cells = volume->lockCells();
    lower = lowerLimit;
    upper = upperLimit;
    triangles.clear();
    // The groups keep their lists until the next draw regroups, with the context current.
    grouped = false;

    if (upper[0] > lower[0] && upper[1] > lower[1] && upper[2] > lower[2]) {
        const unsigned threads = unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
        // Cube origins run from one cell before the box to its last cell.
        Util::SlabPartition slabs(int(lower[0]) - 1, int(upper[0]), threads, 1);
        shortOfMemory = false;
        try {
            triangles.resize(slabs.count());
            keys.resize(slabs.count());
            slabs.runWave(this, &MarchingCubeSurface::marchSlab);
            if (!shortOfMemory)
                smoothNormals();
        } catch (const std::bad_alloc &) {
            shortOfMemory = true;
        }
        if (shortOfMemory) {
            // No surface rather than a partial one.
            std::vector<std::vector<Triangle>>().swap(triangles);
            keys.clear();
        }
    }

    volume->unlockCells();
    cells = nullptr;
    return !shortOfMemory;
}

void MarchingCubeSurface::marchSlab(int x0, int x1, unsigned slab)
{
    try {
        marchSlabCubes(x0, x1, slab);
    } catch (const std::bad_alloc &) {
        shortOfMemory = true;
    }
}

void MarchingCubeSurface::marchSlabCubes(int x0, int x1, unsigned slab)
{
    std::vector<Triangle> &out = triangles[slab];
    const float cellSize[3] = {volume->getCellSizeX(), volume->getCellSizeY(), volume->getCellSizeZ()};
    const int y0 = int(lower[1]) - 1, y1 = int(upper[1]);
    const int z0 = int(lower[2]) - 1, z1 = int(upper[2]);
    float corners[8][3];
    int values[8];
    for (int x = x0; x < x1; x += step)
        for (int y = y0; y < y1; y += step) {
            // Along z the upper face of one cube is the lower face of the next.
            for (int k = 4; k < 8; ++k)
                values[k] = valueAt(x + CornerCells[k][0], y + CornerCells[k][1], z0);
            for (int z = z0; z < z1; z += step) {
                int cubeIndex = 0;
                for (int k = 0; k < 4; ++k) {
                    values[k] = values[k + 4];
                    values[k + 4] = valueAt(x + CornerCells[k][0], y + CornerCells[k][1], z + 1);
                    cubeIndex |= (values[k] != 0 ? 1 << k : 0) | (values[k + 4] != 0 ? 1 << (k + 4) : 0);
                }
                // All outside or all inside: nothing is cut.
                if (cubeIndex == 0 || cubeIndex == 255)
                    continue;
                for (int k = 0; k < 8; ++k) {
                    corners[k][0] = (float(x + CornerCells[k][0]) + 0.5f) * cellSize[0];
                    corners[k][1] = (float(y + CornerCells[k][1]) + 0.5f) * cellSize[1];
                    corners[k][2] = (float(z + CornerCells[k][2]) + 0.5f) * cellSize[2];
                }
                // A cube gives at most five triangles; the list grows only
                // within the memory budget.
                if (out.capacity() - out.size() < 5) {
                    const size_t room = std::max<size_t>(1024, 2 * out.capacity());
                    if (shortOfMemory
                        || !Util::MemoryBudget::fits(Util::MemoryBudget::bytesFor(room, sizeof(Triangle)))) {
                        shortOfMemory = true;
                        return;
                    }
                    out.reserve(room);
                }
                polygonizeCube(corners, values, out);
            }
        }
    out.shrink_to_fit();
    keySlab(slab);
}

// The smoothing keys of one slab's vertices, sorted by key and then by
// place in the slab's list.
void MarchingCubeSurface::keySlab(unsigned slab)
{
    const float cellSize[3] = {volume->getCellSizeX(), volume->getCellSizeY(), volume->getCellSizeZ()};
    // Vertices lie in [0, size] on each axis, so the keys need size + 1 steps.
    const uint64_t strideY = uint64_t(sizeZ) + 1;
    // The key is a mixed-radix number of the three rounded coordinates. With sizeY 5 and sizeZ 6
    // the strides are 7 and 42, and corner (1, 2, 3) becomes 42 + 14 + 3 = 59; no two corners in
    // range share a key.
    const uint64_t strideX = (uint64_t(sizeY) + 1) * strideY;
    // Halves round up, so a vertex at (3, 1.5, 0.5) cells goes to corner (3, 2, 1). The lower
    // bound of 0 keeps a slightly negative value from being converted to an unsigned number.
    auto nearest = [](float v) { return uint64_t(std::max(0.0f, std::floor(v + 0.5f))); };
    const std::vector<Triangle> &ts = triangles[slab];
    std::vector<std::pair<uint64_t, uint32_t>> &keyed = keys[slab];
    keyed.clear();
    keyed.reserve(ts.size() * 3);
    for (size_t t = 0; t < ts.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const float *p = ts[t].vertices[k].position;
            const uint64_t key = nearest(p[0] / cellSize[0]) * strideX + nearest(p[1] / cellSize[1]) * strideY +
                                 nearest(p[2] / cellSize[2]);
            // Triangle and vertex are packed into one number, which smoothNormals takes apart with
            // / 3 and % 3: 7 is vertex 1 of triangle 2.
            keyed.emplace_back(key, uint32_t(t * 3 + size_t(k)));
        }
    std::sort(keyed.begin(), keyed.end());
}

// Works in two passes: it first makes one vertex for each cut edge, then joins them into triangles
// as the table row for this corner pattern says. Each triangle gets its own copies of the
// vertices, all with the flat face normal until smoothNormals replaces it.
void MarchingCubeSurface::polygonizeCube(const float corners[8][3], const int values[8],
                                         std::vector<Triangle> &out) const
{
    int cubeIndex = 0;
    for (int k = 0; k < 8; ++k)
        if (values[k] != 0)
            cubeIndex |= 1 << k;
    const int32_t edges = MarchingCubeTables::EdgeTable[cubeIndex];
    if (edges == 0)
        return;

    Triangle::Vertex vertex[12];
    for (int e = 0; e < 12; ++e) {
        if (!(edges & (1 << e)))
            continue;
        const int a = EdgeCorners[e][0], b = EdgeCorners[e][1];
        for (int i = 0; i < 3; ++i) {
            // Cells are either filled or not, so there is no value to interpolate by, and the cut
            // is put at the middle of the edge.
            vertex[e].position[i] = (corners[a][i] + corners[b][i]) * 0.5f;
            vertex[e].normal[i] = 0.0f;
        }
        // A cut edge runs between a filled and an empty corner; the filled one supplies the
        // material.
        vertex[e].material = values[a] != 0 ? values[a] : values[b];
        vertex[e].spare = 0;
    }

    const signed char *row = MarchingCubeTables::TriangleTable[cubeIndex];
    for (int i = 0; row[i] != -1; i += 3) {
        Triangle t;
        t.vertices[0] = vertex[row[i]];
        t.vertices[1] = vertex[row[i + 1]];
        t.vertices[2] = vertex[row[i + 2]];
        const float *A = t.vertices[0].position, *B = t.vertices[1].position, *C = t.vertices[2].position;
        const float u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
        const float v[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
        // The cross product of two triangle sides, so the order of the row's entries decides which
        // way the normal points.
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area keeps a zero normal instead of dividing by zero, and adds
        // nothing to the smoothing sum.
        if (length > 0.0f)
            for (float &c : n)
                c /= length;
        // These are unit normals, so in smoothNormals a large triangle weighs no more than a small
        // one.
        for (auto &vx : t.vertices)
            std::copy(n, n + 3, vx.normal);
        out.push_back(t);
    }
}

// Vertices that round to the same cell corner share one normal: the
// normalised sum of their face normals. The slabs' sorted keys are merged;
// a key's vertices are summed in list order, so the result does not depend
// on the slab cut.
void MarchingCubeSurface::smoothNormals()
{
    const size_t n = keys.size();
    // position is the read cursor into each slab's sorted keys, and begin marks where the run of
    // the current key starts.
    std::vector<size_t> position(n, 0), begin(n, 0);
    auto vertex = [this](size_t slab, uint32_t index) -> Triangle::Vertex & {
        return triangles[slab][index / 3].vertices[index % 3];
    };
    for (;;) {
        // Each round takes the smallest key not yet consumed in any slab. The separate flag tells
        // whether one was found, so no key value has to be reserved for that.
        uint64_t key = UINT64_MAX;
        bool any = false;
        for (size_t s = 0; s < n; ++s)
            if (position[s] < keys[s].size() && (!any || keys[s][position[s]].first < key)) {
                key = keys[s][position[s]].first;
                any = true;
            }
        if (!any)
            break;
        double sum[3] = {0, 0, 0};
        for (size_t s = 0; s < n; ++s) {
            // The start of the run is kept because the sum must be complete before any normal is
            // overwritten; the second loop then goes over the same run to write it.
            begin[s] = position[s];
            while (position[s] < keys[s].size() && keys[s][position[s]].first == key) {
                const Triangle::Vertex &v = vertex(s, keys[s][position[s]].second);
                for (int c = 0; c < 3; ++c)
                    sum[c] += v.normal[c];
                ++position[s];
            }
        }
        const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
        // Opposite faces can cancel; those vertices keep their face normals.
        if (length <= 1e-12)
            continue;
        for (size_t s = 0; s < n; ++s)
            for (size_t i = begin[s]; i < position[s]; ++i) {
                Triangle::Vertex &v = vertex(s, keys[s][i].second);
                // Two faces with normals (1, 0, 0) and (0, 0, 1) sum to length 1.414, so their
                // shared vertices get (0.707, 0, 0.707).
                for (int c = 0; c < 3; ++c)
                    v.normal[c] = float(sum[c] / length);
            }
    }
    // The places stored here are valid only for the present triangle lists.
    keys.clear();
}

// Builds the colour map anew from the registry, with the highlight applied to a copy, so a change
// of material or selection shows at the next draw. It runs while draw holds the mutex, which is
// not recursive, so it must not lock it itself.
void MarchingCubeSurface::refreshColors()
{
    colorMap.clear();
    const bool selected = volume->isSelected();
    for (const auto &m : Materials::MaterialFactory::instance()->getMaterials()) {
        const auto c = m.getColor();
        boost::shared_array<float> color(new float[4]{c[0], c[1], c[2], c[3]});
        if (selected)
            Util::highlightColor(color[0], color[1], color[2]);
        colorMap[m.getId()] = color;
    }
}

void MarchingCubeSurface::draw(bool)
{
    QMutexLocker lock(&mutex);
    refreshColors();
    std::vector<float> colors;
    for (const auto &entry : colorMap) {
        colors.push_back(float(entry.first));
        colors.insert(colors.end(), entry.second.get(), entry.second.get() + 3);
    }
    if (colors != drawnColors) {
        drawnColors = colors;
        grouped = false;
    }
    if (!grouped)
        groupByFacing();
    double axis[3];
    const bool culling = backFaceAxis(axis);
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (const auto &group : groups) {
        const float *n = group->normal;
        // Clearly turned away, not edge-on: every triangle of the group is culled.
        if (culling && n[0] * axis[0] + n[1] * axis[1] + n[2] * axis[2] < -1e-3 * length)
            continue;
        group->drawing.draw([this, &group] { drawTriangles(group->triangles); });
    }
}

void MarchingCubeSurface::groupByFacing()
{
    grouped = true;
    // The groups of the last grouping are reused first, and those left over
    // go (with their lists) at the end: this runs with the context current.
    size_t used = 0;
    auto next = [this, &used](const float normal[3]) -> FacingGroup & {
        if (used == groups.size())
            groups.emplace_back(new FacingGroup);
        FacingGroup &g = *groups[used++];
        std::copy(normal, normal + 3, g.normal);
        g.triangles.clear();
        g.drawing.invalidate();
        return g;
    };
    bool allKnown = true;
    forEachTriangle([&](const Triangle &t) {
        for (const Triangle::Vertex &v : t.vertices)
            allKnown = allKnown && colorMap.count(unsigned(v.material)) != 0;
    });
    const float none[3] = {0, 0, 0};
    // A vertex of an unknown material keeps the colour before it: only the list order gives that.
    if (!allKnown) {
        FacingGroup &all = next(none);
        forEachTriangle([&](const Triangle &t) { all.triangles.push_back(&t); });
        groups.resize(used);
        return;
    }
    // Normals rounded this fine are apart by far more than the margin of the culling test.
    const float Steps = 4096.0f;
    std::map<std::array<int, 3>, size_t> index;
    forEachTriangle([&](const Triangle &t) {
        const float *a = t.vertices[0].position, *b = t.vertices[1].position, *c = t.vertices[2].position;
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        float unit[3] = {0, 0, 0};
        std::array<int, 3> key{{0, 0, 0}};
        // A degenerate triangle joins the group that is never left out.
        if (length > 1e-12)
            for (int k = 0; k < 3; ++k) {
                unit[k] = float(n[k] / length);
                key[size_t(k)] = int(std::lround(unit[k] * Steps));
            }
        if (key == std::array<int, 3>{{0, 0, 0}})
            std::fill(unit, unit + 3, 0.0f);
        auto found = index.find(key);
        if (found == index.end()) {
            found = index.emplace(key, used).first;
            next(unit);
        }
        groups[found->second]->triangles.push_back(&t);
    });
    groups.resize(used);
}

void MarchingCubeSurface::drawTriangles(const std::vector<const Triangle *> &list) const
{
    glBegin(GL_TRIANGLES);
    for (const Triangle *t : list)
        for (const Triangle::Vertex &v : t->vertices) {
            glNormal3fv(v.normal);
            // A material the registry lacks keeps the colour in effect.
            const auto it = colorMap.find(unsigned(v.material));
            if (it != colorMap.end())
                glColor3f(it->second[0], it->second[1], it->second[2]);
            glVertex3fv(v.position);
        }
    glEnd();
}

} // namespace Automaton
} // namespace Model
