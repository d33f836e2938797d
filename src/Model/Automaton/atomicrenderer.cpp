/*
 * Draws the atoms, bonds and unit cells of a volume's silicon lattice with OpenGL. The two build
 * methods turn the lattice into plain arrays and mark buffers dirty, and upload(), called first by
 * both draw methods, moves the dirty arrays into buffers of the current context. Opaque shapes are
 * drawn by a shader where it can match the fixed pipeline's state and otherwise atom by atom,
 * while the cells are blended in a separate translucent pass. The builds store a buried flag per
 * shape, computed from the hiding cells set at that time, so setHidingCells has to come before
 * them. A draw acts on those flags only after checking that the frame's transforms and depth state
 * let faces hide what lies behind them.
 */
#include "Model/Automaton/atomicrenderer.h"

#include "Model/Automaton/clippingplanes.h"
#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/logcategories.h"
#include "Util/memorybudget.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Model {
namespace Automaton {

namespace {

typedef std::array<float, 3> Point;

// The length must not be zero. That holds for midpoint, whose two points are neighbours on the
// sphere and so are not opposite each other.
Point normalised(const Point &p)
{
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {{p[0] / length, p[1] / length, p[2] / length}};
}

// Pushes the middle of the chord back out to radius 1. Swapping a and b gives the same bits, so
// two triangles sharing an edge get identical new vertices, which the bytewise search in
// buildAtoms relies on.
Point midpoint(const Point &a, const Point &b)
{
    return normalised({{(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f}});
}

// Splits a triangle into four per level and appends three points for each final one. Level 2 gives
// 16 triangles, or 48 points, for one starting face.
void subdivide(const Point &a, const Point &b, const Point &c, int level, std::vector<Point> &out)
{
    if (level == 0) {
        // Reversed: counter-clockwise seen from outside.
        out.push_back(c);
        out.push_back(b);
        out.push_back(a);
        return;
    }
    const Point ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    subdivide(ab, bc, ca, level - 1, out);
    subdivide(a, ab, ca, level - 1, out);
    subdivide(ab, b, bc, level - 1, out);
    subdivide(ca, bc, c, level - 1, out);
}

// Radius in the volume's units. The mesh, the buried boxes and the screen culling all use it, so
// they describe the same sphere.
const float SphereRadius = 0.1f;
// How far inside the hiding cells a hidden shape stays, against depth rounding.
const double BuriedMargin = 0.05;
const unsigned char Orange[3] = {255, 127, 0};
const unsigned char Blue[3] = {0, 0, 255};
const unsigned char Green[3] = {127, 255, 127};
const unsigned char Yellow[3] = {255, 255, 0};
const unsigned char Pink[3] = {255, 0, 127};

// Decides where bonds start and how far they reach: buildAtoms starts none at an atom in another
// state, and cuts a bond leading to such an atom at its middle.
bool drawnInBonds(int32_t state)
{
    return state == SiAtom::Present || state == 2;
}

} // namespace

// Makes no OpenGL call, so no context has to be current here. Buffers first come into being in
// upload().
AtomicRenderer::AtomicRenderer(TotalVolume *v, const ClippingPlanes *planes)
    : volume(v), clipPlanes(planes), unitCells(false), unitCellOutlines(false), atoms(false), surfaceOnly(true),
      links(false), oneByOne(false), programFailed(false)
{
    // Buffer name 0 stands for "no buffer" throughout, and the draw methods test for it before
    // using one.
    for (int b = 0; b < BufferCount; ++b) {
        buffers[b] = 0;
        uploaded[b] = 0;
        dirty[b] = false;
    }
}

AtomicRenderer::~AtomicRenderer()
{
    // Without the owning context current the buffers are left to die with it.
    deleteBuffers();
}

// Buffer names belong to the context that made them. In another context the same number could be
// somebody else's buffer, so nothing is deleted unless the owner is current.
void AtomicRenderer::deleteBuffers()
{
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!bufferContext || current != bufferContext)
        return;
    QOpenGLFunctions *gl = current->functions();
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int b = 0; b < BufferCount; ++b)
        if (buffers[b] != 0) {
            gl->glDeleteBuffers(1, &buffers[b]);
            // Cleared so that a second call or a later draw does not use the deleted name.
            buffers[b] = 0;
            uploaded[b] = 0;
        }
}

// The surface test of buildAtoms: an empty slot and a partner in the Removed state both count as a
// missing bond.
bool AtomicRenderer::hasMissingBond(const SiAtom &atom)
{
    for (unsigned s = 0; s < SiAtom::BondSlots; ++s) {
        const SiAtom *p = atom.getBond(s);
        if (!p || p->getState() == SiAtom::Removed)
            return true;
    }
    return false;
}

// The second neighbours matter only for atoms with three bonds: 8 of them give orange, 9 give
// blue. Two bonds give green, and any other count, such as 1 or 4, keeps yellow.
void AtomicRenderer::colorOf(const SiAtom &atom, unsigned char color[3])
{
    const unsigned bondCount = atom.bondCount();
    const unsigned char *c = Yellow;
    if (bondCount == 3)
        c = atom.secondNeighborCount() < 9 ? Orange : Blue;
    else if (bondCount == 2)
        c = Green;
    color[0] = c[0];
    color[1] = c[1];
    color[2] = c[2];
}

// Refines an icosahedron and returns all positions first, then all normals in the same order. With
// 20 faces of 48 points that is 960 vertices: floats 0 to 2879 are positions and the normals start
// at 2880. drawAtomsOneByOne and buildAtoms depend on this layout.
std::vector<float> AtomicRenderer::sphereMesh()
{
    // X*X + Z*Z is 1 (about 0.2764 + 0.7236), so the twelve corners already lie on the unit
    // sphere.
    const float X = 0.525731f, Z = 0.850651f;
    const Point v[12] = {{{0, X, Z}},  {{0, -X, Z}},  {{0, X, -Z}}, {{0, -X, -Z}}, {{X, Z, 0}},  {{-X, Z, 0}},
                         {{X, -Z, 0}}, {{-X, -Z, 0}}, {{Z, 0, X}},  {{Z, 0, -X}},  {{-Z, 0, X}}, {{-Z, 0, -X}}};
    const int t[20][3] = {{9, 8, 4},  {8, 0, 4},  {9, 4, 2},  {4, 0, 5}, {4, 5, 2},  {0, 1, 10}, {10, 5, 0},
                          {10, 7, 11}, {7, 10, 1}, {10, 11, 5}, {8, 9, 6}, {8, 6, 1},  {6, 9, 3},  {6, 7, 1},
                          {6, 3, 7},  {1, 0, 8},  {9, 2, 3},  {11, 7, 3}, {5, 11, 2}, {2, 11, 3}};
    std::vector<Point> vertices;
    for (const auto &tri : t)
        subdivide(v[tri[0]], v[tri[1]], v[tri[2]], 2, vertices);
    std::vector<float> mesh;
    mesh.reserve(vertices.size() * 6);
    for (const Point &p : vertices)
        for (float c : p)
            mesh.push_back(c * SphereRadius);
    // On a unit sphere a point is its own normal, so the unscaled vertices serve as normals.
    for (const Point &p : vertices)
        for (float c : p)
            mesh.push_back(c);
    return mesh;
}

// Tells whether a box, widened by the margin, lies wholly in hiding cells. If the flags do not
// match the volume's size, as before any were set, nothing counts as buried.
bool AtomicRenderer::buried(const double lo[3], const double hi[3]) const
{
    const unsigned size[3] = {volume->getSizeX(), volume->getSizeY(), volume->getSizeZ()};
    if (hidingCells.size() != size_t(size[0]) * size[1] * size[2])
        return false;
    const double cell[3] = {volume->getCellSizeX(), volume->getCellSizeY(), volume->getCellSizeZ()};
    long first[3], last[3];
    for (int k = 0; k < 3; ++k) {
        // With cells 1.0 wide, a box from 2.03 to 2.5 widens to 1.98 and 2.55, so cells 1 and 2
        // must both hide. Rounding down instead of toward zero turns -0.02 into -1, which the next
        // test rejects.
        first[k] = long(std::floor((lo[k] - BuriedMargin) / cell[k]));
        last[k] = long(std::floor((hi[k] + BuriedMargin) / cell[k]));
        // A box reaching outside the grid has no cell to hide it there. Returning here also keeps
        // the index below in range.
        if (first[k] < 0 || last[k] >= long(size[k]))
            return false;
    }
    for (long x = first[0]; x <= last[0]; ++x)
        for (long y = first[1]; y <= last[1]; ++y)
            for (long z = first[2]; z <= last[2]; ++z)
                if (!hidingCells[(size_t(x) * size[1] + size_t(y)) * size[2] + size_t(z)])
                    return false;
    return true;
}

// Takes one byte per cell, with z running fastest, then y, then x, and records the box around the
// set ones for behindHidingCells. Flags already stored for atoms and unit cells are not
// recomputed, so both builds have to run again afterwards.
void AtomicRenderer::setHidingCells(std::vector<unsigned char> cells)
{
    hidingCells = std::move(cells);
    const unsigned size[3] = {volume->getSizeX(), volume->getSizeY(), volume->getSizeZ()};
    const double cell[3] = {volume->getCellSizeX(), volume->getCellSizeY(), volume->getCellSizeZ()};
    // Starts inverted. With no hiding cell the lower bound stays at the volume's far side and the
    // upper at 0, so behindHidingCells gives up at its first step for a point inside the volume.
    unsigned first[3] = {size[0], size[1], size[2]}, last[3] = {0, 0, 0};
    if (hidingCells.size() == size_t(size[0]) * size[1] * size[2])
        for (unsigned x = 0; x < size[0]; ++x)
            for (unsigned y = 0; y < size[1]; ++y)
                for (unsigned z = 0; z < size[2]; ++z)
                    if (hidingCells[(size_t(x) * size[1] + y) * size[2] + z]) {
                        const unsigned i[3] = {x, y, z};
                        for (int k = 0; k < 3; ++k) {
                            first[k] = std::min(first[k], i[k]);
                            // One past the last index, because the upper bound is the cell's far
                            // face: hiding cells 2 to 4 of width 0.5 give the bounds 1.0 and 2.5.
                            last[k] = std::max(last[k], i[k] + 1);
                        }
                    }
    for (int k = 0; k < 3; ++k) {
        hidingLower[k] = first[k] * cell[k];
        hidingUpper[k] = last[k] * cell[k];
    }
}

// Walks from an atom toward the viewer and asks at each step whether a sphere there would be
// buried. In a parallel projection that sphere covers the same pixels, so whatever hides it hides
// the atom too. A buried place skipped between two steps merely means the atom is drawn. The
// direction must not be zero, since its movement out of the box is what ends the loop.
bool AtomicRenderer::behindHidingCells(const float p[3], const double *toward) const
{
    // A quarter of the shortest cell side, so that the walk samples a cell several times.
    const double step = 0.25 * std::min(volume->getCellSizeX(), std::min(volume->getCellSizeY(), volume->getCellSizeZ()));
    // Starts one step out, because the atom's own place is already covered by its buried flag.
    for (double t = step;; t += step) {
        double lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            const double c = p[k] + t * toward[k];
            // Past the box of the hiding cells on the way out: nothing more to meet.
            if ((c < hidingLower[k] && toward[k] <= 0.0) || (c > hidingUpper[k] && toward[k] >= 0.0))
                return false;
            lo[k] = c - SphereRadius;
            hi[k] = c + SphereRadius;
        }
        if (buried(lo, hi))
            return true;
    }
}

// Fills the outlines, one cell's triangles, and an origin and buried flag for each cell kept.
// Origins and flags are appended together, so the flag of the origin at float i is number i / 3.
// Coordinates are relative to the lattice position.
void AtomicRenderer::buildUnitCells()
{
    qCDebug(Util::lcView) << "Model/Automaton/atomicrenderer" << __LINE__ << Q_FUNC_INFO << "Building unit cells";
    cellOutlines.clear();
    cellTriangles.clear();
    cellOrigins.clear();
    buriedCells.clear();
    // Marked before the early return, so that switching the cells off or losing the lattice also
    // empties the buffers at the next upload.
    dirty[OutlineBuffer] = dirty[CellBuffer] = dirty[CellCornerBuffer] = dirty[CellIndexBuffer] = true;
    const boost::shared_ptr<SiLattice> lattice = volume->getSiLattice();
    if (!lattice || (!unitCells && !unitCellOutlines))
        return;
    const std::vector<Util::Vector3D> V = lattice->getUnitCellVectors();
    const Util::Vector3D base = lattice->getPosition();
    const double csx = volume->getCellSizeX(), csy = volume->getCellSizeY(), csz = volume->getCellSizeZ();
    if (unitCells) {
        // Both corner tables expect eight corner vectors, numbered so that a cell edge joins two
        // numbers differing in one bit, such as 0-1, 0-2 and 0-4.
        static const int Triangles[12][3] = {{0, 1, 2}, {1, 3, 2}, {2, 6, 4}, {2, 4, 0}, {1, 0, 4}, {1, 4, 5},
                                             {3, 6, 2}, {6, 3, 7}, {3, 1, 7}, {7, 1, 5}, {6, 7, 5}, {6, 5, 4}};
        // The triangles are stored once, as 36 vertices relative to a cell's origin. The cells
        // differ only by the translation in cellOrigins.
        for (const auto &tri : Triangles)
            for (int corner : tri)
                for (int k = 0; k < 3; ++k)
                    cellTriangles.push_back(float(V[size_t(corner)][k]));
    }
    // One closed loop per face, so 24 outline vertices per cell. drawOpaque steps through them in
    // fours.
    static const int Loops[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const SiCell *cell : lattice->getCells()) {
        const Util::Vector3D o = cell->getOrigin();
        const double ox = o.x - base.x, oy = o.y - base.y, oz = o.z - base.z;
        // The clip planes work in units of volume cells and see only the origin, so a unit cell is
        // kept or left out as a whole.
        if (!clipPlanes->contains(float(ox / csx), float(oy / csy), float(oz / csz)))
            continue;
        if (unitCells) {
            cellOrigins.push_back(float(ox));
            cellOrigins.push_back(float(oy));
            cellOrigins.push_back(float(oz));
            const double origin[3] = {ox, oy, oz};
            // The axis-parallel box around the origin and all corners. For a slanted cell it is
            // larger than the cell, which can only make the cell count as visible more often.
            double lo[3] = {ox, oy, oz}, hi[3] = {ox, oy, oz};
            for (const Util::Vector3D &v : V)
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], origin[k] + v[k]);
                    hi[k] = std::max(hi[k], origin[k] + v[k]);
                }
            buriedCells.push_back(buried(lo, hi) ? 1 : 0);
        }
        if (unitCellOutlines)
            for (const auto &loop : Loops)
                for (int corner : loop) {
                    cellOutlines.push_back(float(ox + V[size_t(corner)].x));
                    cellOutlines.push_back(float(oy + V[size_t(corner)].y));
                    cellOutlines.push_back(float(oz + V[size_t(corner)].z));
                }
    }
}

// Lists the atoms to show with their colours and buried flags, and the bonds as pairs of end
// points. Buried atoms stay in the list, since whether they may be skipped depends on the view and
// is decided at each draw.
void AtomicRenderer::buildAtoms()
{
    qCDebug(Util::lcView) << "Model/Automaton/atomicrenderer" << __LINE__ << Q_FUNC_INFO << "Building atoms";
    bonds.clear();
    shownAtoms.clear();
    boundaryAtoms.clear();
    dirty[BondBuffer] = true;
    const boost::shared_ptr<SiLattice> lattice = volume->getSiLattice();
    if (!lattice || (!atoms && !links))
        return;
    // The sphere does not depend on the lattice, so it is made once, the first time atoms are
    // wanted, and kept over later builds.
    if (atoms && sphere.empty()) {
        sphere = sphereMesh();
        dirty[SphereBuffer] = true;
        // The same triangles over the distinct vertices, which the shader then lights once each.
        const size_t count = sphere.size() / 6;
        for (size_t v = 0; v < count; ++v) {
            const float *position = &sphere[v * 3];
            size_t k = 0;
            // Equal positions have equal bits here, so a bytewise comparison finds them. The 960
            // corners shrink to 162 distinct vertices, which fit the 16-bit indices.
            while (k < mesh.size() / 6 && std::memcmp(&mesh[k * 6], position, 3 * sizeof(float)) != 0)
                ++k;
            if (k == mesh.size() / 6) {
                // Interleaved, unlike the sphere array: three floats of position, then three of
                // normal.
                mesh.insert(mesh.end(), position, position + 3);
                mesh.insert(mesh.end(), &sphere[(count + v) * 3], &sphere[(count + v) * 3] + 3);
            }
            meshIndices.push_back((unsigned short)k);
        }
        dirty[MeshBuffer] = dirty[IndexBuffer] = true;
    }
    // Makes upload() drop the old instance buffer. The draw creates and fills a new one.
    dirty[InstanceBuffer] = true;
    const Util::Vector3D base = lattice->getPosition();
    const double csx = volume->getCellSizeX(), csy = volume->getCellSizeY(), csz = volume->getCellSizeZ();
    auto local = [&base](const Util::Vector3D &p, float out[3]) {
        out[0] = float(p.x - base.x);
        out[1] = float(p.y - base.y);
        out[2] = float(p.z - base.z);
    };
    // Tests the box around the sphere rather than the sphere itself, so the answer can err only
    // toward visible.
    auto hides = [this](const float p[3]) -> unsigned char {
        const double lo[3] = {p[0] - SphereRadius, p[1] - SphereRadius, p[2] - SphereRadius};
        const double hi[3] = {p[0] + SphereRadius, p[1] + SphereRadius, p[2] + SphereRadius};
        return buried(lo, hi) ? 1 : 0;
    };
    auto inside = [&](const Util::Vector3D &p) {
        return clipPlanes->contains(float((p.x - base.x) / csx), float((p.y - base.y) / csy),
                                    float((p.z - base.z) / csz));
    };
    for (const SiCell *cell : lattice->getCells())
        for (int n = 0; n < SiCell::AtomCount; ++n) {
            const SiAtom &atom = *cell->getAtom(n);
            const int32_t state = atom.getState();
            if (state == SiAtom::Removed || (surfaceOnly && !hasMissingBond(atom)))
                continue;
            const Util::Vector3D p = atom.getPosition();
            if (!inside(p))
                continue;
            if (atoms) {
                Atom shown;
                local(p, shown.position);
                colorOf(atom, shown.color);
                shown.buried = hides(shown.position);
                shownAtoms.push_back(shown);
            }
            if (!links || !drawnInBonds(state))
                continue;
            float from[3];
            local(p, from);
            // Each shown atom adds the bonds in its own slots, so a bond held by two shown atoms
            // is stored twice. The partner need not be shown itself: its bond is still drawn out
            // to it.
            for (unsigned s = 0; s < SiAtom::BondSlots; ++s) {
                const SiAtom *partner = atom.getBond(s);
                if (!partner)
                    continue;
                float to[3];
                local(partner->getPosition(), to);
                // The bond ends halfway: from x = 1.0 toward a partner at 2.0 it stops at 1.5.
                if (!drawnInBonds(partner->getState()))
                    for (int k = 0; k < 3; ++k)
                        to[k] = (from[k] + to[k]) * 0.5f;
                bonds.insert(bonds.end(), from, from + 3);
                bonds.insert(bonds.end(), to, to + 3);
            }
        }
    // Cut like the rest: a cut-open volume otherwise hides behind the boundary atoms of its cut-away part.
    if (atoms)
        for (const auto &b : lattice->getBoundaryAtoms()) {
            if (!inside(b->getPosition()))
                continue;
            Atom shown;
            local(b->getPosition(), shown.position);
            std::copy(Pink, Pink + 3, shown.color);
            shown.buried = hides(shown.position);
            // Kept apart from the other atoms because both drawing paths draw these last, and the
            // last one drawn sets the colour left behind.
            boundaryAtoms.push_back(shown);
        }
}

// Replaces each dirty buffer with the current array. Without a current context it returns with the
// flags still set, so the next call catches up.
void AtomicRenderer::upload()
{
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!current)
        return;
    if (bufferContext != current) {
        // Names of another (or a destroyed) context mean nothing here.
        for (int b = 0; b < BufferCount; ++b) {
            buffers[b] = 0;
            uploaded[b] = 0;
        }
        bufferContext = current;
        // The arrays in memory are still good, so marking everything dirty is enough to fill the
        // new context.
        for (int b = 0; b < BufferCount; ++b)
            dirty[b] = true;
        // The shader program belongs to the old context too. Clearing the failure flag gives the
        // new one its own attempt.
        program.reset();
        programFailed = false;
    }
    QOpenGLFunctions *gl = current->functions();
    // Looked up by buffer number, so the order has to follow the numbers of the outline, cell,
    // sphere, bond and mesh buffers.
    const std::vector<float> *arrays[] = {&cellOutlines, &cellTriangles, &sphere, &bonds, &mesh};
    // Read before the loop, which clears the flags.
    const bool cellsDirty = dirty[CellCornerBuffer] || dirty[CellIndexBuffer];
    for (int b = 0; b < BufferCount; ++b) {
        if (!dirty[b])
            continue;
        dirty[b] = false;
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (buffers[b] != 0) {
            gl->glDeleteBuffers(1, &buffers[b]);
            buffers[b] = 0;
            uploaded[b] = 0;
        }
        const void *data = nullptr;
        size_t bytes = 0;
        if (b == IndexBuffer) {
            data = meshIndices.data();
            bytes = meshIndices.size() * sizeof(unsigned short);
            uploaded[b] = int(meshIndices.size());
        } else if (b == InstanceBuffer || b == CellCornerBuffer || b == CellIndexBuffer) {
            // The instances are filled at each draw, the cell arrays by uploadCells.
            continue;
        } else {
            data = arrays[b]->data();
            bytes = arrays[b]->size() * sizeof(float);
            // Counts groups of three floats, normals included. The sphere therefore counts 1920
            // for its 960 vertices, and drawAtomsOneByOne halves it.
            uploaded[b] = int(arrays[b]->size() / 3);
        }
        // An empty array gets no buffer, and the name 0 makes the draw methods skip it.
        if (bytes == 0) {
            uploaded[b] = 0;
            continue;
        }
        gl->glGenBuffers(1, &buffers[b]);
        // The indices go in through this target as well. Desktop OpenGL lets the same buffer be
        // bound as an element array later.
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[b]);
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Runs after the loop because that has deleted the old cell buffers, whose names uploadCells
    // overwrites.
    if (cellsDirty)
        uploadCells();
}

// Joins all unit cells into one vertex and one index array, so that a single call can draw them.
// Each early return leaves the buffer names at 0, and drawTranslucent then draws the cells one by
// one.
void AtomicRenderer::uploadCells()
{
    cellIndicesAll = cellIndicesShown = 0;
    const size_t cells = cellOrigins.size() / 3;
    if (!unitCells || cells == 0 || cellTriangles.empty())
        return;
    // The cell's distinct corners, and its triangles over them in their order.
    std::vector<float> corners;
    std::vector<unsigned> triangles;
    // For a cell with eight distinct corners the 36 triangle vertices become 8 corners and 36
    // indices. k counts floats, hence the steps of 3 and the division below.
    for (size_t v = 0; v + 3 <= cellTriangles.size(); v += 3) {
        size_t k = 0;
        while (k < corners.size() && std::memcmp(&corners[k], &cellTriangles[v], 3 * sizeof(float)) != 0)
            k += 3;
        if (k == corners.size())
            corners.insert(corners.end(), &cellTriangles[v], &cellTriangles[v] + 3);
        triangles.push_back(unsigned(k / 3));
    }
    const size_t perCell = corners.size() / 3;
    size_t shown = 0;
    for (unsigned char b : buriedCells)
        shown += b ? 0 : 1;
    const uint64_t vertexBytes = Util::MemoryBudget::bytesFor(cells * perCell, 3 * sizeof(float));
    // The index array holds every cell and then the visible ones again. For 1000 cells with 400
    // buried that is (1000 + 600) * 36 = 57600 indices.
    const uint64_t indexBytes = Util::MemoryBudget::bytesFor((cells + shown) * triangles.size(), sizeof(unsigned));
    // Too large for one array (or for the memory left): the cells are drawn one by one.
    if (cells * perCell > std::numeric_limits<unsigned>::max()
        || (cells + shown) * triangles.size() > size_t(std::numeric_limits<GLsizei>::max())
        || !Util::MemoryBudget::fits(vertexBytes + indexBytes))
        return;
    std::vector<float> vertices;
    std::vector<unsigned> indices;
    // The budget check does not guarantee the allocation. A failure here ends in the same
    // fallback, before any buffer has been made.
    try {
        vertices.reserve(cells * perCell * 3);
        indices.reserve((cells + shown) * triangles.size());
    } catch (const std::bad_alloc &) {
        return;
    }
    // Moved in single precision, as the one-by-one translation does it.
    for (size_t c = 0; c < cells; ++c)
        for (size_t v = 0; v < perCell; ++v)
            for (int k = 0; k < 3; ++k)
                vertices.push_back(cellOrigins[c * 3 + size_t(k)] + corners[v * 3 + size_t(k)]);
    // The first pass writes all cells, the second only those not buried. A draw picks one of the
    // two ranges, so changing the view needs no new upload.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t c = 0; c < cells; ++c) {
            if (pass == 1 && buriedCells[c])
                continue;
            // Shifts the cell's indices to its own corners: with 8 corners per cell, index 5 of
            // cell 2 becomes 21.
            for (unsigned t : triangles)
                indices.push_back(unsigned(c * perCell) + t);
        }
    QOpenGLFunctions *gl = bufferContext->functions();
    gl->glGenBuffers(1, &buffers[CellCornerBuffer]);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[CellCornerBuffer]);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glGenBuffers(1, &buffers[CellIndexBuffer]);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[CellIndexBuffer]);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned)), indices.data(),
                     GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    uploaded[CellCornerBuffer] = int(vertices.size() / 3);
    uploaded[CellIndexBuffer] = int(indices.size());
    // Serves both as the length of the full range and as the start of the shorter one behind it.
    cellIndicesAll = cells * triangles.size();
    cellIndicesShown = shown * triangles.size();
}

// Draws atoms, then bonds, then outlines, using the matrices and lighting the caller has set. The
// bond colour stays in effect afterwards, while the outline state is restored.
void AtomicRenderer::drawOpaque()
{
    upload();
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!current || current != bufferContext)
        return;
    QOpenGLFunctions *gl = current->functions();

    // drawAtomsInstanced returns false only before it has drawn anything, so falling back cannot
    // draw an atom twice.
    if (atoms && buffers[SphereBuffer] != 0 && (oneByOne || !drawAtomsInstanced()))
        drawAtomsOneByOne();

    if (links && buffers[BondBuffer] != 0) {
        glColor3ub(255, 255, 127);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[BondBuffer]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        glDrawArrays(GL_LINES, 0, uploaded[BondBuffer]);
        glDisableClientState(GL_VERTEX_ARRAY);
        // With a buffer left bound, a later glVertexPointer on client memory would be taken as an
        // offset into it.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    if (unitCellOutlines && buffers[OutlineBuffer] != 0) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LIGHTING);
        glLineWidth(2.0f);
        glColor3ub(127, 127, 255);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[OutlineBuffer]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        // A line loop closes at the end of its draw call, so each face needs a call of its own.
        for (int first = 0; first + 4 <= uploaded[OutlineBuffer]; first += 4)
            glDrawArrays(GL_LINE_LOOP, first, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPopAttrib();
    }
}

// Draws the full sphere for every listed atom with the fixed pipeline, without any culling. It
// needs the context of the last upload.
void AtomicRenderer::drawAtomsOneByOne()
{
    QOpenGLFunctions *gl = bufferContext->functions();
    const int vertices = uploaded[SphereBuffer] / 2;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[SphereBuffer]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    // The normals follow the positions in the same buffer: 960 vertices * 3 floats * 4 bytes puts
    // them at byte 11520.
    glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void *>(size_t(vertices) * 3 * sizeof(float)));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    for (const std::vector<Atom> *list : {&shownAtoms, &boundaryAtoms})
        for (const Atom &a : *list) {
            glColor3ub(a.color[0], a.color[1], a.color[2]);
            glPushMatrix();
            glTranslatef(a.position[0], a.position[1], a.position[2]);
            glDrawArrays(GL_TRIANGLES, 0, vertices);
            glPopMatrix();
        }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace {

// The fixed pipeline's per-vertex lighting for a colour that sets the
// ambient and diffuse material (GL_COLOR_MATERIAL), a viewer at infinity
// and lamps without attenuation or spot cone.
const char *const AtomVertexShader = R"(
#version 120
attribute vec3 vertex;
attribute vec3 normal;
attribute vec3 offset;
attribute vec4 color;
uniform bool lighting;
uniform bool normalizeNormals;
uniform bool lamps[8];
void main()
{
    vec4 eye = gl_ModelViewMatrix * vec4(vertex + offset, 1.0);
    gl_Position = gl_ProjectionMatrix * eye;
    if (!lighting) {
        gl_FrontColor = color;
        return;
    }
    vec3 n = gl_NormalMatrix * normal;
    if (normalizeNormals)
        n = normalize(n);
    vec4 c = gl_FrontMaterial.emission + color * gl_LightModel.ambient;
    for (int i = 0; i < 8; ++i) {
        if (!lamps[i])
            continue;
        vec4 p = gl_LightSource[i].position;
        vec3 l = normalize(p.w == 0.0 ? p.xyz : p.xyz - eye.xyz);
        float d = dot(n, l);
        c += color * gl_LightSource[i].ambient;
        if (d > 0.0) {
            c += d * color * gl_LightSource[i].diffuse;
            float s = max(dot(n, normalize(l + vec3(0.0, 0.0, 1.0))), 0.0);
            c += pow(s, gl_FrontMaterial.shininess) * gl_FrontMaterial.specular * gl_LightSource[i].specular;
        }
    }
    gl_FrontColor = vec4(clamp(c.rgb, 0.0, 1.0), color.a);
}
)";

// Passes on the colour computed per vertex. Version 120 still has the built-in gl_ state that both
// shaders read.
const char *const AtomFragmentShader = R"(
#version 120
void main()
{
    gl_FragColor = gl_Color;
}
)";

// The values double as attribute locations. instancingReady binds the names to them, and the draw
// loops run from the first to the last.
enum AtomAttribute { VertexAttribute, NormalAttribute, OffsetAttribute, ColorAttribute };

// One vertex of the atoms' triangles drawn one by one with the shader.
struct StreamVertex
{
    float vertex[3];
    float normal[3];
    // The atom's centre, repeated in each of its vertices, because this path draws plain triangles
    // without instancing.
    float offset[3];
    // The fourth byte is alpha, which the draw sets to 255.
    unsigned char color[4];
};


bool enabled(GLenum cap)
{
    return glIsEnabled(cap) == GL_TRUE;
}

// The value starts at 0, so a query that OpenGL rejects gives 0. Suitable only for names that
// return a single value.
GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}


// Where the current transforms put atom centres on the screen, for leaving
// out atoms that cannot cover a pixel: with the sphere's projected radius
// below half a pixel diagonal it covers a pixel only when the pixel's centre
// lies within that radius of its own.
class AtomCulling
{
public:
    // Reads the transforms and viewport in effect at this moment, so an object is good only for
    // drawing done before they change. Each draw makes its own.
    AtomCulling()
    {
        GLfloat mv[16], pr[16];
        GLint viewport[4];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        glGetFloatv(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
        // Two values come back, for front and back faces, so integer() cannot be used.
        GLint polygonMode[2] = {GL_FILL, GL_FILL};
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        // Only parallel projections, whose spheres project alike everywhere.
        valid = pr[3] == 0.0f && pr[7] == 0.0f && pr[11] == 0.0f && pr[15] == 1.0f && mv[3] == 0.0f && mv[7] == 0.0f
                && mv[11] == 0.0f && mv[15] == 1.0f && samples == 0 && polygonMode[0] == GL_FILL
                && polygonMode[1] == GL_FILL && glIsEnabled(GL_POLYGON_SMOOTH) == GL_FALSE;
        // The projection rows are left unset here. Outside callers must check isValid or isSampled
        // before using offset, project or canShow.
        if (!valid)
            return;
        // The object-space direction that moves a point toward the viewer without moving it on screen.
        const double a0 = mv[0], a1 = mv[4], a2 = mv[8], b0 = mv[1], b1 = mv[5], b2 = mv[9];
        // The cross product of the first two modelview rows is at right angles to both, so moving
        // along it changes neither eye x nor eye y. An unrotated view gives (0, 0, 1).
        double u[3] = {a1 * b2 - a2 * b1, a2 * b0 - a0 * b2, a0 * b1 - a1 * b0};
        const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        // The eye looks along negative z, so a direction with negative eye z points away from the
        // viewer and is turned round.
        const double towardEye = u[0] * mv[2] + u[1] * mv[6] + u[2] * mv[10];
        for (int k = 0; k < 3; ++k)
            viewer[k] = un > 0.0 ? (towardEye < 0.0 ? -u[k] : u[k]) / un : 0.0;
        // Projection times modelview, column by column as OpenGL stores matrices.
        float m[16];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float v = 0.0f;
                for (int k = 0; k < 4; ++k)
                    v += pr[k * 4 + r] * mv[c * 4 + k];
                m[c * 4 + r] = v;
            }
        const float hw = float(viewport[2]) * 0.5f, hh = float(viewport[3]) * 0.5f;
        // The first three entries of a row tell how far one unit along each axis moves a point, in
        // pixels for sx and sy. The fourth is where the origin lands. In a viewport 800 wide
        // starting at 0, a normalised x of 0.5 becomes (0.5 + 1) * 400 = 600.
        for (int k = 0; k < 3; ++k) {
            sx[k] = m[k * 4] * hw;
            sy[k] = m[k * 4 + 1] * hh;
            sz[k] = m[k * 4 + 2];
        }
        sx[3] = (m[12] + 1.0f) * hw + float(viewport[0]);
        sy[3] = (m[13] + 1.0f) * hh + float(viewport[1]);
        sz[3] = m[14];
        left = float(viewport[0]);
        bottom = float(viewport[1]);
        right = left + float(viewport[2]);
        top = bottom + float(viewport[3]);
        // The largest semi-axis of the projected sphere, with some slack for rounding.
        const double a = double(sx[0]) * sx[0] + double(sx[1]) * sx[1] + double(sx[2]) * sx[2];
        const double b = double(sx[0]) * sy[0] + double(sx[1]) * sy[1] + double(sx[2]) * sy[2];
        const double d = double(sy[0]) * sy[0] + double(sy[1]) * sy[1] + double(sy[2]) * sy[2];
        // The larger eigenvalue of the 2x2 matrix (a, b; b, d), whose root is the greatest stretch
        // in pixels per unit. At an even 5 pixels per unit, a = d = 25 and b = 0 give 25, and so a
        // radius of 0.1 * 5 * 1.001 + 0.001 = 0.5015 pixels.
        const double largest = 0.5 * (a + d) + std::sqrt(0.25 * (a - d) * (a - d) + b * b);
        radius = float(SphereRadius * std::sqrt(largest) * 1.001 + 1e-3);
        depthRadius = float(SphereRadius * std::sqrt(double(sz[0]) * sz[0] + double(sz[1]) * sz[1] + double(sz[2]) * sz[2])
                            * 1.001 + 1e-6);
        // Just under half a pixel diagonal, about 0.707. A larger circle covers a pixel centre
        // wherever it lies, so testing for centres would leave nothing out.
        sampled = radius < 0.7f;
    }

    bool isValid() const { return valid; }
    // Unit vector toward the viewer in the volume's frame.
    const double *towardViewer() const { return viewer; }

    // Whether faces drawn in front of a buried shape hide it this frame: the
    // whole box 0..extent lies between the near and far planes (so no ray to
    // the viewer starts inside it), the depth test keeps the nearer fragment
    // and resolves the margin, and front faces are kept.
    bool facesHide(const float extent[3]) const
    {
        if (!valid || glIsEnabled(GL_DEPTH_TEST) == GL_FALSE)
            return false;
        const GLint func = integer(GL_DEPTH_FUNC);
        GLint bits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        if ((func != GL_LESS && func != GL_LEQUAL) || bits < 16 || integer(GL_FRONT_FACE) != GL_CCW
            || (glIsEnabled(GL_CULL_FACE) == GL_TRUE && integer(GL_CULL_FACE_MODE) != GL_BACK))
            return false;
        const double depthScale = std::sqrt(double(sz[0]) * sz[0] + double(sz[1]) * sz[1] + double(sz[2]) * sz[2]);
        // The margin has to span at least 16 depth steps. A step is 2 / 2^bits, as normalised
        // depth runs from -1 to 1, so with 24 bits the margin must come to at least 2^-19.
        if (BuriedMargin * depthScale < 16.0 * std::ldexp(1.0, 1 - bits))
            return false;
        // The bits of c choose a corner: 5 takes the far x and z and the near y. Depth changes
        // linearly in these projections, so eight corners inside prove the whole box inside.
        for (int c = 0; c < 8; ++c) {
            const float x = (c & 1) ? extent[0] : 0.0f, y = (c & 2) ? extent[1] : 0.0f, z = (c & 4) ? extent[2] : 0.0f;
            const float d = sz[0] * x + sz[1] * y + sz[2] * z + sz[3];
            // Written as a negation so that a depth that is not a number also returns false.
            if (!(d > -1.0f && d < 1.0f))
                return false;
        }
        return true;
    }

    // Below this size a sphere covers few pixel centres, and only the
    // triangles over those centres can change the frame.
    bool isSampled() const { return valid && sampled; }
    float getRadius() const { return radius; }

    // The screen offset of a point relative to the atom centre (x, y) and the screen position of a centre.
    void offset(const float v[3], float &x, float &y) const
    {
        // Without the translation in sx[3], since v is measured from the atom's centre. project
        // adds it.
        x = sx[0] * v[0] + sx[1] * v[1] + sx[2] * v[2];
        y = sy[0] * v[0] + sy[1] * v[1] + sy[2] * v[2];
    }
    void project(const float p[3], float &x, float &y) const
    {
        x = sx[0] * p[0] + sx[1] * p[1] + sx[2] * p[2] + sx[3];
        y = sy[0] * p[0] + sy[1] * p[1] + sy[2] * p[2] + sy[3];
    }

    // Tells whether an atom can change a pixel. Spheres reaching into the view are kept, but a
    // small one must also hold a pixel centre.
    bool canShow(const float p[3]) const
    {
        const float x = sx[0] * p[0] + sx[1] * p[1] + sx[2] * p[2] + sx[3];
        const float y = sy[0] * p[0] + sy[1] * p[1] + sy[2] * p[2] + sy[3];
        const float z = sz[0] * p[0] + sz[1] * p[1] + sz[2] * p[2] + sz[3];
        if (z - depthRadius > 1.0f || z + depthRadius < -1.0f || x + radius < left || x - radius > right
            || y + radius < bottom || y - radius > top)
            return false;
        if (!sampled)
            return true;
        // Pixel centres lie at halves. A centre at x = 10.8, y = 20.5 is 0.3 from the nearest one,
        // so with a radius of 0.2 the atom is left out.
        const float dx = x - (std::floor(x) + 0.5f), dy = y - (std::floor(y) + 0.5f);
        return dx * dx + dy * dy <= radius * radius;
    }

private:
    bool valid;
    bool sampled = false;
    double viewer[3] = {0, 0, 0};
    // Rows of the combined transform. sx and sy give pixels, sz gives normalised depth.
    float sx[4], sy[4], sz[4];
    float left = 0, right = 0, bottom = 0, top = 0;
    // radius is in pixels, depthRadius in normalised depth.
    float radius = 0, depthRadius = 0;
};

// The shader lights like the fixed pipeline only in the state the view sets up.
bool shaderLightsAsFixedPipeline(bool lighting, bool lamps[8])
{
    // Returns false for any state the shaders do not reproduce, and the caller then uses the fixed
    // pipeline. Fog, texturing and the selection and feedback modes are such states.
    if (integer(GL_RENDER_MODE) != GL_RENDER || enabled(GL_FOG) || enabled(GL_TEXTURE_2D) || enabled(GL_RESCALE_NORMAL))
        return false;
    // Clip planes need a gl_ClipVertex from the vertex shader, which writes none.
    for (int i = 0; i < 6; ++i)
        if (enabled(GLenum(GL_CLIP_PLANE0 + i)))
            return false;
    // Cleared before the early return, because the caller hands all eight flags to the shader even
    // without lighting.
    for (int i = 0; i < 8; ++i)
        lamps[i] = false;
    if (!lighting)
        return true;
    // The shader lights one side, takes the viewer to be straight ahead at infinity, adds the
    // specular part into the one colour, and uses the vertex colour as ambient and diffuse
    // material. Each condition here guards one of these.
    if (integer(GL_LIGHT_MODEL_TWO_SIDE) || integer(GL_LIGHT_MODEL_LOCAL_VIEWER)
        || integer(GL_LIGHT_MODEL_COLOR_CONTROL) != GL_SINGLE_COLOR || !enabled(GL_COLOR_MATERIAL)
        || integer(GL_COLOR_MATERIAL_PARAMETER) != GL_AMBIENT_AND_DIFFUSE
        || (integer(GL_COLOR_MATERIAL_FACE) != GL_FRONT && integer(GL_COLOR_MATERIAL_FACE) != GL_FRONT_AND_BACK))
        return false;
    for (int i = 0; i < 8; ++i) {
        const GLenum lamp = GLenum(GL_LIGHT0 + i);
        if (!enabled(lamp))
            continue;
        GLfloat cutoff = 0, constant = 0, linear = 0, quadratic = 0;
        glGetLightfv(lamp, GL_SPOT_CUTOFF, &cutoff);
        glGetLightfv(lamp, GL_CONSTANT_ATTENUATION, &constant);
        glGetLightfv(lamp, GL_LINEAR_ATTENUATION, &linear);
        glGetLightfv(lamp, GL_QUADRATIC_ATTENUATION, &quadratic);
        // A cutoff of 180 means no spot cone, and the factors 1, 0, 0 mean no fading with
        // distance.
        if (cutoff != 180.0f || constant != 1.0f || linear != 0.0f || quadratic != 0.0f)
            return false;
        lamps[i] = true;
    }
    return true;
}

} // namespace

// Builds the program at most once per context, whether or not it succeeds. upload() clears the
// result when the context changes.
bool AtomicRenderer::instancingReady()
{
    if (program)
        return true;
    if (programFailed)
        return false;
    // Set in advance so that every early return below counts as a failure. Success takes it back.
    programFailed = true;
    const QSurfaceFormat format = bufferContext->format();
    // Version 3.3 is where per-instance attribute divisors became part of desktop OpenGL.
    if (bufferContext->isOpenGLES() || format.version() < qMakePair(3, 3))
        return false;
    std::unique_ptr<QOpenGLShaderProgram> p(new QOpenGLShaderProgram);
    if (!p->addShaderFromSourceCode(QOpenGLShader::Vertex, AtomVertexShader)
        || !p->addShaderFromSourceCode(QOpenGLShader::Fragment, AtomFragmentShader))
        return false;
    // Locations take effect at link time, so they must be bound before it.
    p->bindAttributeLocation("vertex", VertexAttribute);
    p->bindAttributeLocation("normal", NormalAttribute);
    p->bindAttributeLocation("offset", OffsetAttribute);
    p->bindAttributeLocation("color", ColorAttribute);
    if (!p->link())
        return false;
    program = std::move(p);
    programFailed = false;
    return true;
}

// Draws the atoms with the shader, in one of two ways: large spheres as instances of the shared
// mesh, small ones as a stream of just the triangles that matter. False means nothing was drawn
// and the caller must do it, while true also covers the case that no atom is visible.
bool AtomicRenderer::drawAtomsInstanced()
{
    if (buffers[MeshBuffer] == 0 || buffers[IndexBuffer] == 0)
        return false;
    // Counts as done. Past this point one of the lists has an entry, which the call of back() at
    // the end needs.
    if (shownAtoms.empty() && boundaryAtoms.empty())
        return true;
    const bool lighting = enabled(GL_LIGHTING);
    bool lamps[8];
    if (!shaderLightsAsFixedPipeline(lighting, lamps) || !instancingReady())
        return false;
    QOpenGLExtraFunctions *gl = bufferContext->extraFunctions();

    // The shown atoms, then the boundary atoms, as the one-by-one path draws them.
    const AtomCulling culling;
    // Relies on the faces of the hiding cells being drawn in the same frame. Unlike
    // drawTranslucent, this method is not told whether they are.
    const bool skipBuried = culling.facesHide(extent().data());
    // A member, so its memory is reused from one frame to the next.
    std::vector<Atom> &drawn = instances;
    drawn.clear();
    // The stored flag and the projection test come first, because the walk through the hiding
    // cells costs far more per atom.
    for (const std::vector<Atom> *list : {&shownAtoms, &boundaryAtoms})
        for (const Atom &a : *list)
            if (!(skipBuried && a.buried) && (!culling.isValid() || culling.canShow(a.position))
                && !(skipBuried && behindHidingCells(a.position, culling.towardViewer())))
                drawn.push_back(a);
    if (drawn.empty())
        return true;
    // Small spheres: only their triangles over a pixel centre, in mesh order.
    std::vector<StreamVertex> stream;
    if (culling.isSampled()) {
        const size_t vertices = mesh.size() / 6;
        // In a parallel projection the mesh vertices have the same screen offsets for each atom,
        // so they are worked out once.
        std::vector<float> screen(vertices * 2);
        for (size_t v = 0; v < vertices; ++v)
            culling.offset(&mesh[v * 6], screen[v * 2], screen[v * 2 + 1]);
        const float radius = culling.getRadius();
        // Per triangle: the unit normals and offsets of its edges, and its bounds.
        struct Edges
        {
            // For edge k, n dotted with a point plus d is the point's signed distance from that
            // edge in pixels.
            float n[3][2], d[3];
            float lo[2], hi[2];
        };
        // Tolerance in pixels. It takes in triangles that just miss a pixel centre, so rounding
        // does not drop one the rasteriser would fill.
        const float eps = 0.02f;
        std::vector<Edges> edges(meshIndices.size() / 3);
        for (size_t t = 0; t < edges.size(); ++t) {
            Edges &e = edges[t];
            const float *v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = &screen[meshIndices[t * 3 + size_t(k)] * 2u];
            for (int c = 0; c < 2; ++c) {
                e.lo[c] = std::min(v[0][c], std::min(v[1][c], v[2][c])) - eps;
                e.hi[c] = std::max(v[0][c], std::max(v[1][c], v[2][c])) + eps;
            }
            for (int k = 0; k < 3; ++k) {
                const float *a0 = v[k], *a1 = v[(k + 1) % 3];
                const float ex = a1[0] - a0[0], ey = a1[1] - a0[1];
                const float length = std::sqrt(ex * ex + ey * ey);
                // An edge seen end on has no length. Its normal then becomes zero and its distance
                // 0, which passes both side tests, so the other edges and the bounds decide.
                const float l = length > 0.0f ? length : 1.0f;
                e.n[k][0] = -ey / l;
                e.n[k][1] = ex / l;
                e.d[k] = -(e.n[k][0] * a0[0] + e.n[k][1] * a0[1]);
            }
        }
        // Accepts a point on the same side of all three edges, whichever side that is, so
        // triangles facing away are found too.
        auto covers = [&](const Edges &e, float qx, float qy) {
            if (qx < e.lo[0] || qx > e.hi[0] || qy < e.lo[1] || qy > e.hi[1])
                return false;
            bool above = true, below = true;
            for (int k = 0; k < 3; ++k) {
                const float f = e.n[k][0] * qx + e.n[k][1] * qy + e.d[k];
                above = above && f >= -eps;
                below = below && f <= eps;
            }
            return above || below;
        };
        for (const Atom &a : drawn) {
            float x = 0, y = 0;
            culling.project(a.position, x, y);
            // Pixel centres within the radius, measured from the atom's centre. For x = 10.3 the
            // candidates are -0.8, 0.2 and 1.2. As the radius is below 0.7, the pixel of the
            // centre and its eight neighbours are enough.
            float centres[9][2];
            int n = 0;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j) {
                    const float cx = std::floor(x) + 0.5f + float(i) - x, cy = std::floor(y) + 0.5f + float(j) - y;
                    if (cx * cx + cy * cy <= radius * radius) {
                        centres[n][0] = cx;
                        centres[n][1] = cy;
                        ++n;
                    }
                }
            for (size_t t = 0; t + 3 <= meshIndices.size(); t += 3) {
                bool over = false;
                for (int c = 0; c < n && !over; ++c)
                    over = covers(edges[t / 3], centres[c][0], centres[c][1]);
                if (!over)
                    continue;
                // Position and centre stay separate, so the shader adds them just as it does for
                // instances.
                for (int k = 0; k < 3; ++k) {
                    StreamVertex sv;
                    const float *m = &mesh[meshIndices[t + size_t(k)] * 6u];
                    std::copy(m, m + 3, sv.vertex);
                    std::copy(m + 3, m + 6, sv.normal);
                    std::copy(a.position, a.position + 3, sv.offset);
                    std::copy(a.color, a.color + 3, sv.color);
                    sv.color[3] = 255;
                    stream.push_back(sv);
                }
            }
        }
        // Leaves before any OpenGL state has been touched.
        if (stream.empty())
            return true;
    }
    // upload() deletes this buffer when it is dirty but does not make a new one, so it is created
    // on demand.
    if (buffers[InstanceBuffer] == 0)
        gl->glGenBuffers(1, &buffers[InstanceBuffer]);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[InstanceBuffer]);
    if (culling.isSampled())
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.size() * sizeof(StreamVertex)), stream.data(),
                         GL_STREAM_DRAW);
    else
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(drawn.size() * sizeof(Atom)), drawn.data(), GL_STREAM_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The number of atoms, used as the instance count below. The streamed path takes its vertex
    // count from the stream instead.
    uploaded[InstanceBuffer] = int(drawn.size());

    GLint lampFlags[8];
    for (int i = 0; i < 8; ++i)
        lampFlags[i] = lamps[i] ? 1 : 0;
    program->bind();
    program->setUniformValue("lighting", GLint(lighting));
    program->setUniformValue("normalizeNormals", GLint(enabled(GL_NORMALIZE)));
    gl->glUniform1iv(program->uniformLocation("lamps"), 8, lampFlags);

    if (culling.isSampled()) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[InstanceBuffer]);
        const GLsizei stride = sizeof(StreamVertex);
        gl->glVertexAttribPointer(VertexAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void *>(offsetof(StreamVertex, vertex)));
        gl->glVertexAttribPointer(NormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void *>(offsetof(StreamVertex, normal)));
        gl->glVertexAttribPointer(OffsetAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void *>(offsetof(StreamVertex, offset)));
        gl->glVertexAttribPointer(ColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<const void *>(offsetof(StreamVertex, color)));
        for (GLuint a = VertexAttribute; a <= ColorAttribute; ++a)
            gl->glEnableVertexAttribArray(a);
        gl->glDrawArrays(GL_TRIANGLES, 0, GLsizei(stream.size()));
        for (GLuint a = VertexAttribute; a <= ColorAttribute; ++a)
            gl->glDisableVertexAttribArray(a);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[MeshBuffer]);
        gl->glVertexAttribPointer(VertexAttribute, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        gl->glVertexAttribPointer(NormalAttribute, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                  reinterpret_cast<const void *>(3 * sizeof(float)));
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[InstanceBuffer]);
        gl->glVertexAttribPointer(OffsetAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Atom),
                                  reinterpret_cast<const void *>(offsetof(Atom, position)));
        // Three bytes per colour. OpenGL fills in the absent alpha as 1.
        gl->glVertexAttribPointer(ColorAttribute, 3, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Atom),
                                  reinterpret_cast<const void *>(offsetof(Atom, color)));
        // These two attributes advance once per atom, while position and normal advance with each
        // mesh vertex.
        gl->glVertexAttribDivisor(OffsetAttribute, 1);
        gl->glVertexAttribDivisor(ColorAttribute, 1);
        for (GLuint a = VertexAttribute; a <= ColorAttribute; ++a)
            gl->glEnableVertexAttribArray(a);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[IndexBuffer]);
        gl->glDrawElementsInstanced(GL_TRIANGLES, uploaded[IndexBuffer], GL_UNSIGNED_SHORT, nullptr,
                                    uploaded[InstanceBuffer]);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        for (GLuint a = VertexAttribute; a <= ColorAttribute; ++a)
            gl->glDisableVertexAttribArray(a);
        // Divisors outlast the program. Left at 1, they would make the streamed path read a single
        // centre and colour for all its vertices.
        gl->glVertexAttribDivisor(OffsetAttribute, 0);
        gl->glVertexAttribDivisor(ColorAttribute, 0);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    program->release();
    // The colour in effect afterwards, as drawing them one by one leaves it.
    const Atom &last = boundaryAtoms.empty() ? shownAtoms.back() : boundaryAtoms.back();
    // Taken from the full lists, not from the atoms drawn, so culling does not change which colour
    // it is.
    glColor3ub(last.color[0], last.color[1], last.color[2]);
    return true;
}

std::array<float, 3> AtomicRenderer::extent() const
{
    return {{float(volume->getSizeX()) * volume->getCellSizeX(), float(volume->getSizeY()) * volume->getCellSizeY(),
             float(volume->getSizeZ()) * volume->getCellSizeZ()}};
}

// Blends the unit cells over what is already in the frame, so it belongs after the opaque shapes.
// facesDrawn tells whether the faces that hide buried cells are there. Without them all cells are
// drawn.
void AtomicRenderer::drawTranslucent(bool facesDrawn)
{
    upload();
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!unitCells || !current || current != bufferContext || buffers[CellBuffer] == 0)
        return;
    const bool skipBuried = facesDrawn && !oneByOne && AtomCulling().facesHide(extent().data());
    QOpenGLFunctions *gl = current->functions();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // The cells still test depth but do not write it, otherwise a near cell drawn early would keep
    // later ones behind it from blending in.
    glDepthMask(GL_FALSE);
    glColor4ub(127, 127, 255, 127);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (oneByOne || buffers[CellIndexBuffer] == 0) {
        drawCellsOneByOne(skipBuried);
    } else {
        // The same triangles in the same order as one by one, so the blending adds up alike.
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[CellCornerBuffer]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[CellIndexBuffer]);
        // With 100 cells of 36 indices and 30 of them buried, the short range starts at index
        // 3600, byte 14400, and holds 2520 indices.
        const size_t first = skipBuried ? cellIndicesAll : 0;
        const size_t count = skipBuried ? cellIndicesShown : cellIndicesAll;
        if (count > 0)
            glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void *>(first * sizeof(unsigned)));
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Client array state is not covered by glPushAttrib, so it is switched off by hand.
    glDisableClientState(GL_VERTEX_ARRAY);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopAttrib();
}

// The fallback for when the joined arrays were not made, and the path taken when oneByOne is set.
// The caller enables the vertex array, sets colour and blending, and unbinds the buffer
// afterwards.
void AtomicRenderer::drawCellsOneByOne(bool skipBuried)
{
    bufferContext->functions()->glBindBuffer(GL_ARRAY_BUFFER, buffers[CellBuffer]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    for (size_t i = 0; i + 3 <= cellOrigins.size(); i += 3) {
        if (skipBuried && buriedCells[i / 3])
            continue;
        glPushMatrix();
        glTranslatef(cellOrigins[i], cellOrigins[i + 1], cellOrigins[i + 2]);
        glDrawArrays(GL_TRIANGLES, 0, uploaded[CellBuffer]);
        glPopMatrix();
    }
}

} // namespace Automaton
} // namespace Model
