#ifndef MODEL_AUTOMATON_MARCHINGCUBESURFACE_H
#define MODEL_AUTOMATON_MARCHINGCUBESURFACE_H

#include "Model/Automaton/triangle.h"

#include "Model/Automaton/displaylistcache.h"

#include <QMutex>

#include <boost/shared_array.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <map>
#include <memory>
#include <vector>

namespace Model {
namespace Automaton {

class TotalVolume;
class Voxel;
class MarchingCubeSurfaceTestAccess;

// A smooth triangle surface around the filled cells of a cut box. Corner k
// of a cube is the centre of a cell, so the surface lies halfway between the
// cell centres and the direct faces. A cell counts when it is filled and
// lower ≤ index < upper on every axis; cubes start one cell before the box
// so the surface closes on all six sides.
class MarchingCubeSurface
{
public:
    typedef std::array<unsigned, 3> CellIndex;

    explicit MarchingCubeSurface(TotalVolume *volume);

    // Rebuilds the triangles for the cut box; main thread, no array lock held.
    // False, with no triangles, when the memory budget runs short.
    bool generate(const CellIndex &lower, const CellIndex &upper);
    // The surface has no edge drawing; the flag is ignored.
    void draw(bool edges);
    void refreshColors();

    size_t triangleCount() const;
    template <typename F> void forEachTriangle(F f) const
    {
        for (const auto &slab : triangles)
            for (const Triangle &t : slab)
                f(t);
    }

private:
    // Triangles that face one way, in list order, drawn as one list.
    struct FacingGroup
    {
        // Unit normal of the first; all lie within a rounding of it. Zero for
        // a group never left out.
        float normal[3] = {0, 0, 0};
        std::vector<const Triangle *> triangles;
        DisplayListCache drawing;
    };

    void groupByFacing();
    void drawTriangles(const std::vector<const Triangle *> &list) const;
    friend class MarchingCubeSurfaceTestAccess;

    MarchingCubeSurface(const MarchingCubeSurface &) = delete;
    MarchingCubeSurface &operator=(const MarchingCubeSurface &) = delete;

    // Slab task over the cube origins x in [x0, x1).
    void marchSlab(int x0, int x1, unsigned slab);
    void marchSlabCubes(int x0, int x1, unsigned slab);
    void polygonizeCube(const float corners[8][3], const int values[8], std::vector<Triangle> &out) const;
    void keySlab(unsigned slab);
    void smoothNormals();
    int valueAt(int x, int y, int z) const;

    TotalVolume *volume;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    int step;
    // Only while generate runs.
    Voxel *cells;
    CellIndex lower;
    CellIndex upper;
    // One list per slab, in slab order: spliced, never copied.
    std::vector<std::vector<Triangle>> triangles;
    // Per slab while generate runs: the sorted smoothing keys of its vertices.
    std::vector<std::vector<std::pair<uint64_t, uint32_t>>> keys;
    // Set by a slab whose list could not grow.
    std::atomic<bool> shortOfMemory{false};
    std::map<unsigned, boost::shared_array<float>> colorMap;
    // The triangles as last drawn, by the way they face, so that a frame
    // leaves out the groups its culling would discard whole; regrouped at the
    // first draw after a generate or a change of colours.
    std::vector<std::unique_ptr<FacingGroup>> groups;
    bool grouped = false;
    std::vector<float> drawnColors;
    QMutex mutex;
};

} // namespace Automaton
} // namespace Model

#endif
