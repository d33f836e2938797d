/*
 * Builds an octree node as a lone empty leaf and frees whole subtrees: each node owns its
 * children, so deleting one deletes everything below it.
 */
#include "Model/Automaton/octreenode.h"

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

} // namespace Automaton
} // namespace Model
