#ifndef MODEL_AUTOMATON_OCTREENODE_H
#define MODEL_AUTOMATON_OCTREENODE_H

namespace Model {
namespace Automaton {

class OctreeSurfaceGenerator;

// One cube of an octree surface. Child i covers the octant with the offsets
// (i bit 2, i bit 1, i bit 0) × size/2 in (x, y, z); children belong to their
// parent.
class OctreeNode
{
public:
    OctreeNode();
    ~OctreeNode();

    // Frees the children; the node becomes a leaf of the material.
    void makeLeaf(int material);
    // Which child of its parent this node is; 0 for the root.
    int childIndex() const { return index; }

    int material;
    OctreeNode *parent;
    OctreeNode *children[8];
    int x;
    int y;
    int z;
    int size;
    bool leaf;
    // Faces already emitted, one bit per face code, so a large face next to
    // many small leaves stands once in the lists.
    mutable unsigned char emitted;

private:
    friend class OctreeSurfaceGenerator;

    OctreeNode(const OctreeNode &) = delete;
    OctreeNode &operator=(const OctreeNode &) = delete;

    signed char index;
};

} // namespace Automaton
} // namespace Model

#endif
