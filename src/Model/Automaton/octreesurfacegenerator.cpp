/*
 * Turns the cells of a box into an octree, and the octree into an opaque and a transparent list of
 * quads. A rebuild refreshes the material looks, locks the cells, scans them bottom-up into
 * uniform leaves and split nodes, then walks the leaves to collect faces. Faces are found from the
 * open side: an empty or translucent leaf asks its neighbours for the sides that look back at it.
 * Drawing and recolouring work on the finished lists alone. If the tree or a list runs short of
 * memory, the surface is left empty.
 */
#include "Model/Automaton/octreesurfacegenerator.h"

#include "Model/Automaton/edgeoverlay.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Materials/materialfactory.h"
#include "Util/colortable.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>

namespace Model {
namespace Automaton {

using Geometry::QuadFace;

namespace {

// The shared normal of each face code (the shared constants run −z, +z, −y, +y, −x, +x).
const int NormalOf[6] = {1, 0, 4, 5, 2, 3};

// Per direction: the children whose neighbour lies inside the same parent,
// as a bit set, and the bit that mirrors a child index across the axis.
const unsigned char InsideSet[6] = {
    (1 << 0) | (1 << 2) | (1 << 4) | (1 << 6), (1 << 1) | (1 << 3) | (1 << 5) | (1 << 7),
    (1 << 4) | (1 << 5) | (1 << 6) | (1 << 7), (1 << 0) | (1 << 1) | (1 << 2) | (1 << 3),
    (1 << 2) | (1 << 3) | (1 << 6) | (1 << 7), (1 << 0) | (1 << 1) | (1 << 4) | (1 << 5),
};
const int MirrorBit[6] = {1, 1, 4, 4, 2, 2};

// The children that lie on each side.
const int SideChildren[6][4] = {
    {1, 3, 5, 7}, {0, 2, 4, 6}, {0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5}, {2, 3, 6, 7},
};

// The face of a neighbour that looks back across each direction.
const int BackFace[6] = {1, 0, 3, 2, 5, 4};

// Alpha above the first value puts a face in the opaque list, alpha between the two in the
// transparent list; at or below the second there is no face.
const float OpaqueAlpha = 0.999f;
const float InvisibleAlpha = 0.001f;

// The smallest power of two not below n, for n ≥ 1.
int ceilPowerOfTwo(unsigned n)
{
    unsigned p = 1;
    while (p < n)
        p <<= 1;
    return int(p);
}

} // namespace

OctreeSurfaceGenerator::OctreeSurfaceGenerator(TotalVolume *v)
    : volume(v),
      materialFactory(Materials::MaterialFactory::instance()),
      cellSizeX(v->getCellSizeX()),
      cellSizeY(v->getCellSizeY()),
      cellSizeZ(v->getCellSizeZ()),
      cells(nullptr),
      boxLower{{0, 0, 0}},
      boxUpper{{0, 0, 0}},
      outOfMemory(false),
      looks(Look{{0.5f, 0.5f, 0.5f, 1.0f}, 1.0f})
{
}

bool OctreeSurfaceGenerator::rebuild(const CellIndex &lower, const CellIndex &upper)
{
    opaqueFaces.clear();
    transparentFaces.clear();
    cellSizeX = volume->getCellSizeX();
    cellSizeY = volume->getCellSizeY();
    cellSizeZ = volume->getCellSizeZ();
    // The looks must be current before faces are extracted, because a material's alpha decides
    // which faces exist and which list they join.
    refreshLooks();
    cells = volume->lockCells();
    const bool built = build(lower, upper);
    if (!built) {
        // Out of memory: no surface rather than a partial one.
        root.makeLeaf(0);
        opaqueFaces.clear();
        transparentFaces.clear();
    }
    volume->unlockCells();
    cells = nullptr;
    return built;
}

void OctreeSurfaceGenerator::refreshLooks()
{
    looks.refresh(*materialFactory, [](const std::array<float, 4> &c) { return Look{{c[0], c[1], c[2], c[3]}, c[3]}; });
}

const OctreeSurfaceGenerator::Look &OctreeSurfaceGenerator::lookOf(int material) const
{
    return looks.get(material);
}

// Only the upper bounds of the box are tested, since the scan starts at the lower corner and never
// steps below it. Cells past the box or the volume read as empty, which pads the box out to the
// root cube.
int OctreeSurfaceGenerator::cellMaterial(int x, int y, int z) const
{
    if (x >= int(boxUpper[0]) || y >= int(boxUpper[1]) || z >= int(boxUpper[2]))
        return 0;
    if (unsigned(x) >= volume->getSizeX() || unsigned(y) >= volume->getSizeY() || unsigned(z) >= volume->getSizeZ())
        return 0;
    // z runs fastest: with 3 cells in y and 4 in z, cell (1, 2, 3) is at (1 × 3 + 2) × 4 + 3 = 23.
    return cells[(size_t(x) * volume->getSizeY() + unsigned(y)) * volume->getSizeZ() + unsigned(z)].material;
}

bool OctreeSurfaceGenerator::build(const CellIndex &lower, const CellIndex &upper)
{
    root.makeLeaf(0);
    root.parent = nullptr;
    // The root is reused by every build; bits left from the last one would suppress its faces.
    root.emitted = 0;
    root.x = int(lower[0]);
    root.y = int(lower[1]);
    root.z = int(lower[2]);
    root.size = 1;
    unsigned extent = 0;
    for (int a = 0; a < 3; ++a)
        if (upper[a] > lower[a])
            extent = std::max(extent, upper[a] - lower[a]);
    // An empty box has no tree and no faces.
    if (extent == 0 || upper[0] <= lower[0] || upper[1] <= lower[1] || upper[2] <= lower[2])
        return true;
    // A box of 5 × 3 × 2 cells gets a root of size 8, so that every halving down to single cells
    // is exact.
    root.size = ceilPowerOfTwo(extent);
    boxLower = lower;
    boxUpper = upper;
    outOfMemory = false;

    const Built built = scan(root.x, root.y, root.z, root.size);
    if (outOfMemory)
        return false;
    if (!built.node) {
        root.material = built.material;
        return extractFaces();
    }
    // The scan builds the top cube on the heap; its children move to the root.
    root.leaf = false;
    root.material = 0;
    for (int i = 0; i < 8; ++i) {
        root.children[i] = built.node->children[i];
        root.children[i]->parent = &root;
        // Deleting a node deletes its children, so the slots are emptied before the spare top node
        // goes.
        built.node->children[i] = nullptr;
    }
    delete built.node;
    return extractFaces();
}

// Bottom-up: a cube whose eight octants are uniform in one material is
// itself uniform and gets no node; the tree holds the same leaves as
// inserting the cells one by one and merging uniform octants upwards.
OctreeSurfaceGenerator::Built OctreeSurfaceGenerator::scan(int x, int y, int z, int size)
{
    if (size == 1)
        return Built{cellMaterial(x, y, z), nullptr};
    if (x >= int(boxUpper[0]) || y >= int(boxUpper[1]) || z >= int(boxUpper[2]))
        return Built{0, nullptr};
    const int half = size / 2;
    Built parts[8];
    bool uniform = true;
    for (int i = 0; i < 8; ++i) {
        parts[i] = scan(x + half * ((i >> 2) & 1), y + half * ((i >> 1) & 1), z + half * (i & 1), half);
        if (outOfMemory) {
            // The failed call has already freed its own nodes, so only the octants finished before
            // it are left to free.
            for (int j = 0; j < i; ++j)
                delete parts[j].node;
            return Built{0, nullptr};
        }
        uniform = uniform && !parts[i].node && parts[i].material == parts[0].material;
    }
    if (uniform)
        return Built{parts[0].material, nullptr};

    OctreeNode *node = new (std::nothrow) OctreeNode;
    bool ok = node != nullptr;
    for (int i = 0; ok && i < 8; ++i)
        if (!parts[i].node) {
            parts[i].node = new (std::nothrow) OctreeNode;
            ok = parts[i].node != nullptr;
            if (ok)
                parts[i].node->material = parts[i].material;
        }
    // No child is linked to the node yet, so the parts and the node are deleted separately and
    // nothing is freed twice.
    if (!ok) {
        for (Built &part : parts)
            delete part.node;
        delete node;
        outOfMemory = true;
        return Built{0, nullptr};
    }
    node->x = x;
    node->y = y;
    node->z = z;
    node->size = size;
    node->leaf = false;
    node->material = 0;
    for (int i = 0; i < 8; ++i) {
        OctreeNode *child = parts[i].node;
        child->parent = node;
        child->index = (signed char)i;
        child->x = x + half * ((i >> 2) & 1);
        child->y = y + half * ((i >> 1) & 1);
        child->z = z + half * (i & 1);
        child->size = half;
        node->children[i] = child;
    }
    return Built{0, node};
}

// Climbs until the neighbour lies in the same parent, noting the mirrored child index at each
// level, then descends by those indices in reverse. For direction 0 (+z), a node that is child 1
// of child 4 notes 0, climbs, notes 5 and stops; the way down is child 5, then child 0. The
// descent ends early at a larger leaf. The result can also be a split node, so callers must handle
// both.
const OctreeNode *OctreeSurfaceGenerator::findNeighbor(const OctreeNode *node, int direction)
{
    if (!node->parent)
        return nullptr;
    int path[32];
    int depth = 0;
    const OctreeNode *n = node;
    for (;;) {
        if (!n->parent)
            return nullptr;    // the neighbour lies outside the tree
        const int i = n->childIndex();
        path[depth++] = i ^ MirrorBit[direction];
        if (InsideSet[direction] & (1 << i))
            break;
        n = n->parent;
        if (depth == 32)
            return nullptr;
    }
    const OctreeNode *current = n->parent;
    while (depth > 0 && !current->leaf)
        current = current->children[path[--depth]];
    return current;
}

// Sides inside the tree are reached from the leaves that border them. Sides on the hull of the
// root have no leaf beyond them, so they are emitted separately, as if seen from empty space.
bool OctreeSurfaceGenerator::extractFaces()
{
    emitInnerFaces(&root);
    for (int f : {1, 0, 3, 2, 5, 4})
        emitFace(&root, f, true);
    opaqueFaces.shrinkToFit();
    transparentFaces.shrinkToFit();
    return !opaqueFaces.isShort() && !transparentFaces.isShort();
}

// Walks the leaves and lets each one that can be looked through make its neighbours emit the
// facing side. Empty leaves reveal opaque and translucent neighbours; translucent leaves reveal
// only opaque ones, so no face appears between two translucent leaves.
void OctreeSurfaceGenerator::emitInnerFaces(const OctreeNode *node)
{
    if (!node->leaf) {
        for (const OctreeNode *child : node->children)
            emitInnerFaces(child);
        return;
    }
    const bool empty = node->material == 0;
    if (!empty && lookOf(node->material).alpha >= OpaqueAlpha)
        return;
    for (int direction = 0; direction < 6; ++direction)
        emitFace(findNeighbor(node, direction), BackFace[direction], empty);
}

// A split node passes the request to its four children on that side, so a large empty leaf next to
// small filled ones yields one quad per small leaf.
void OctreeSurfaceGenerator::emitFace(const OctreeNode *node, int f, bool includeTranslucent)
{
    if (!node)
        return;
    if (!node->leaf) {
        for (int i : SideChildren[f])
            emitFace(node->children[i], f, includeTranslucent);
        return;
    }
    const int m = node->material;
    if (m == 0 || (node->emitted & (1 << f)))
        return;
    const Look &look = lookOf(m);
    const bool opaque = look.alpha > OpaqueAlpha;
    if (!opaque && !(includeTranslucent && look.alpha > InvisibleAlpha))
        return;
    // The bit is set only once a face is really emitted: a translucent leaf turned down from a
    // translucent side can still be emitted later from an empty one.
    node->emitted |= (unsigned char)(1 << f);

    QuadFace face;
    for (int k = 0; k < 4; ++k) {
        face.corners[k][0] = float(node->x + node->size * QuadFace::Corners[NormalOf[f]][k][0]) * cellSizeX;
        face.corners[k][1] = float(node->y + node->size * QuadFace::Corners[NormalOf[f]][k][1]) * cellSizeY;
        face.corners[k][2] = float(node->z + node->size * QuadFace::Corners[NormalOf[f]][k][2]) * cellSizeZ;
    }
    face.normal = QuadFace::Normals[NormalOf[f]];
    std::copy(look.color, look.color + 4, face.color);
    std::copy(look.color, look.color + 4, face.edgeColor);
    face.voxel = nullptr;
    face.material = m;
    (opaque ? opaqueFaces : transparentFaces).push_back(face);
}

void OctreeSurfaceGenerator::recolor()
{
    refreshLooks();
    const bool selected = volume->isSelected();
    auto apply = [this, selected](QuadFace &face) {
        if (selected) {
            Util::highlightColor(face.color[0], face.color[1], face.color[2]);
            Util::highlightColor(face.edgeColor[0], face.edgeColor[1], face.edgeColor[2]);
            return;
        }
        const Look &look = lookOf(face.material);
        std::copy(look.color, look.color + 4, face.color);
        std::copy(look.color, look.color + 4, face.edgeColor);
    };
    opaqueFaces.forEach(apply);
    transparentFaces.forEach(apply);
}

namespace {

void drawQuads(const Geometry::FaceList &faces, bool edgeColors)
{
    glBegin(GL_QUADS);
    faces.forEach([edgeColors](const QuadFace &face) {
        glNormal3fv(face.normal);
        glColor4fv(edgeColors ? face.edgeColor : face.color);
        for (const auto &corner : face.corners)
            glVertex3fv(corner);
    });
    glEnd();
}

} // namespace

void OctreeSurfaceGenerator::draw(bool edges, bool opaque)
{
    const Geometry::FaceList &faces = opaque ? opaqueFaces : transparentFaces;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    drawQuads(faces, false);
    if (edges) {
        // The overlay lives to the end of this block, so it exists for the second pass only.
        const EdgeOverlay overlay;
        drawQuads(faces, true);
    }
    glPopMatrix();
}

} // namespace Automaton
} // namespace Model
