/*
 * Builds and frees the subtree below one octree cube. A node owns its children, so the destructor
 * and makeLeaf release whole subtrees by deleting them, while split hangs eight half-sized leaves
 * under a node that has no children yet.
 */
#include "Model/Automaton/octreenode.h"

#include <new>

namespace Model {
namespace Automaton {

OctreeNode::OctreeNode()
    : material(0), parent(nullptr), children{}, x(0), y(0), z(0), size(1), leaf(true), emitted(0), index(0)
{
}

OctreeNode::~OctreeNode()
{
    for (OctreeNode *child : children)
        delete child;
}

void OctreeNode::makeLeaf(int m)
{
    for (OctreeNode *&child : children) {
        delete child;
        child = nullptr;
    }
    material = m;
    leaf = true;
}

bool OctreeNode::split()
{
    const int half = size / 2;
    OctreeNode *made[8];
    for (int i = 0; i < 8; ++i) {
        // All eight are allocated before any is linked, so a failure only has to free the ones
        // made so far.
        made[i] = new (std::nothrow) OctreeNode;
        if (!made[i]) {
            for (int j = 0; j < i; ++j)
                delete made[j];
            return false;
        }
    }
    for (int i = 0; i < 8; ++i) {
        OctreeNode *child = made[i];
        child->material = material;
        child->parent = this;
        // Child 5 (binary 101) of a size 8 node at (0, 0, 0) starts at (4, 0, 4).
        child->x = x + half * ((i >> 2) & 1);
        child->y = y + half * ((i >> 1) & 1);
        child->z = z + half * (i & 1);
        child->size = half;
        child->index = (signed char)i;
        children[i] = child;
    }
    leaf = false;
    return true;
}

} // namespace Automaton
} // namespace Model
