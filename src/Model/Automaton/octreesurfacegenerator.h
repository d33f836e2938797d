#ifndef MODEL_AUTOMATON_OCTREESURFACEGENERATOR_H
#define MODEL_AUTOMATON_OCTREESURFACEGENERATOR_H

#include "Model/Automaton/materiallooktable.h"
#include "Model/Automaton/octreenode.h"
#include "Model/Geometry/facelist.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <map>

namespace Model {
namespace Materials {
class MaterialFactory;
}

namespace Automaton {

class TotalVolume;
class Voxel;

// Draws a cell volume as large quads: the cells of the cut box go into an
// octree whose uniform cubes are single leaves, and every non-empty leaf
// shows one quad per side that borders empty or translucent space.
//
// Face codes: 0 +z, 1 −z, 2 −x, 3 +x, 4 −y, 5 +y.
class OctreeSurfaceGenerator
{
public:
    typedef std::array<unsigned, 3> CellIndex;

    explicit OctreeSurfaceGenerator(TotalVolume *volume);

    // Rebuilds the tree and both face lists; main thread, no array lock held.
    // False, with no surface, when the memory budget runs short.
    bool rebuild(const CellIndex &lower, const CellIndex &upper);
    void draw(bool edges, bool opaque);
    // Face colours from the registry, tinted when the volume is selected.
    void recolor();

    const OctreeNode &getRoot() const { return root; }
    const Geometry::FaceList &getOpaqueFaces() const { return opaqueFaces; }
    const Geometry::FaceList &getTransparentFaces() const { return transparentFaces; }
    // The neighbour across a face code: a node of the same size, a larger
    // leaf, or null outside the tree.
    static const OctreeNode *findNeighbor(const OctreeNode *node, int direction);

private:
    OctreeSurfaceGenerator(const OctreeSurfaceGenerator &) = delete;
    OctreeSurfaceGenerator &operator=(const OctreeSurfaceGenerator &) = delete;

    struct Look
    {
        float color[4];
        float alpha;
    };

    // A cube being built: uniform (node null) or a split node of its own.
    struct Built
    {
        int material;
        OctreeNode *node;
    };

    bool build(const CellIndex &lower, const CellIndex &upper);
    Built scan(int x, int y, int z, int size);
    int cellMaterial(int x, int y, int z) const;
    void refreshLooks();
    const Look &lookOf(int material) const;
    bool extractFaces();
    void emitInnerFaces(const OctreeNode *node);
    void emitFace(const OctreeNode *node, int face, bool includeTranslucent);

    TotalVolume *volume;
    boost::shared_ptr<Materials::MaterialFactory> materialFactory;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    // Only while a rebuild runs.
    Voxel *cells;
    CellIndex boxLower;
    CellIndex boxUpper;
    bool outOfMemory;
    MaterialLookTable<Look> looks;
    Geometry::FaceList opaqueFaces;
    Geometry::FaceList transparentFaces;
    OctreeNode root;
};

} // namespace Automaton
} // namespace Model

#endif
