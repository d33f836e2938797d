#include "Model/Automaton/atomicrenderer.h"

#include "Model/Automaton/clippingplanes.h"
#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/logcategories.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include <array>
#include <cmath>

namespace Model {
namespace Automaton {

namespace {

typedef std::array<float, 3> Point;

Point normalised(const Point &p)
{
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {{p[0] / length, p[1] / length, p[2] / length}};
}

Point midpoint(const Point &a, const Point &b)
{
    return normalised({{(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f}});
}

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

const float SphereRadius = 0.1f;
const unsigned char Orange[3] = {255, 127, 0};
const unsigned char Blue[3] = {0, 0, 255};
const unsigned char Green[3] = {127, 255, 127};
const unsigned char Yellow[3] = {255, 255, 0};
const unsigned char Pink[3] = {255, 0, 127};

bool drawnInBonds(int32_t state)
{
    return state == SiAtom::Present || state == 2;
}

} // namespace

AtomicRenderer::AtomicRenderer(TotalVolume *v, const ClippingPlanes *planes)
    : volume(v), clipPlanes(planes), unitCells(false), unitCellOutlines(false), atoms(false), surfaceOnly(true),
      links(false)
{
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
            buffers[b] = 0;
            uploaded[b] = 0;
        }
}

bool AtomicRenderer::hasMissingBond(const SiAtom &atom)
{
    for (unsigned s = 0; s < SiAtom::BondSlots; ++s) {
        const SiAtom *p = atom.getBond(s);
        if (!p || p->getState() == SiAtom::Removed)
            return true;
    }
    return false;
}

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

std::vector<float> AtomicRenderer::sphereMesh()
{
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
    for (const Point &p : vertices)
        for (float c : p)
            mesh.push_back(c);
    return mesh;
}

void AtomicRenderer::buildUnitCells()
{
    qCDebug(Util::lcView) << "Model/Automaton/atomicrenderer" << __LINE__ << Q_FUNC_INFO << "Building unit cells";
    cellOutlines.clear();
    cellTriangles.clear();
    cellOrigins.clear();
    dirty[OutlineBuffer] = dirty[CellBuffer] = true;
    const boost::shared_ptr<SiLattice> lattice = volume->getSiLattice();
    if (!lattice || (!unitCells && !unitCellOutlines))
        return;
    const std::vector<Util::Vector3D> V = lattice->getUnitCellVectors();
    const Util::Vector3D base = lattice->getPosition();
    const double csx = volume->getCellSizeX(), csy = volume->getCellSizeY(), csz = volume->getCellSizeZ();
    if (unitCells) {
        static const int Triangles[12][3] = {{0, 1, 2}, {1, 3, 2}, {2, 6, 4}, {2, 4, 0}, {1, 0, 4}, {1, 4, 5},
                                             {3, 6, 2}, {6, 3, 7}, {3, 1, 7}, {7, 1, 5}, {6, 7, 5}, {6, 5, 4}};
        for (const auto &tri : Triangles)
            for (int corner : tri)
                for (int k = 0; k < 3; ++k)
                    cellTriangles.push_back(float(V[size_t(corner)][k]));
    }
    static const int Loops[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const SiCell *cell : lattice->getCells()) {
        const Util::Vector3D o = cell->getOrigin();
        const double ox = o.x - base.x, oy = o.y - base.y, oz = o.z - base.z;
        if (!clipPlanes->contains(float(ox / csx), float(oy / csy), float(oz / csz)))
            continue;
        if (unitCells) {
            cellOrigins.push_back(float(ox));
            cellOrigins.push_back(float(oy));
            cellOrigins.push_back(float(oz));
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
    if (atoms && sphere.empty()) {
        sphere = sphereMesh();
        dirty[SphereBuffer] = true;
    }
    const Util::Vector3D base = lattice->getPosition();
    const double csx = volume->getCellSizeX(), csy = volume->getCellSizeY(), csz = volume->getCellSizeZ();
    auto local = [&base](const Util::Vector3D &p, float out[3]) {
        out[0] = float(p.x - base.x);
        out[1] = float(p.y - base.y);
        out[2] = float(p.z - base.z);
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
                shownAtoms.push_back(shown);
            }
            if (!links || !drawnInBonds(state))
                continue;
            float from[3];
            local(p, from);
            for (unsigned s = 0; s < SiAtom::BondSlots; ++s) {
                const SiAtom *partner = atom.getBond(s);
                if (!partner)
                    continue;
                float to[3];
                local(partner->getPosition(), to);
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
            boundaryAtoms.push_back(shown);
        }
}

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
        dirty[OutlineBuffer] = dirty[CellBuffer] = dirty[SphereBuffer] = dirty[BondBuffer] = true;
    }
    QOpenGLFunctions *gl = current->functions();
    const std::vector<float> *arrays[BufferCount] = {&cellOutlines, &cellTriangles, &sphere, &bonds};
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
        const std::vector<float> &data = *arrays[b];
        if (data.empty())
            continue;
        gl->glGenBuffers(1, &buffers[b]);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[b]);
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        uploaded[b] = int(data.size() / 3);
    }
}

void AtomicRenderer::drawOpaque()
{
    upload();
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!current || current != bufferContext)
        return;
    QOpenGLFunctions *gl = current->functions();

    if (atoms && buffers[SphereBuffer] != 0) {
        const int vertices = uploaded[SphereBuffer] / 2;
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[SphereBuffer]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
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

    if (links && buffers[BondBuffer] != 0) {
        glColor3ub(255, 255, 127);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[BondBuffer]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        glDrawArrays(GL_LINES, 0, uploaded[BondBuffer]);
        glDisableClientState(GL_VERTEX_ARRAY);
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
        for (int first = 0; first + 4 <= uploaded[OutlineBuffer]; first += 4)
            glDrawArrays(GL_LINE_LOOP, first, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPopAttrib();
    }
}

void AtomicRenderer::drawTranslucent()
{
    upload();
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!unitCells || !current || current != bufferContext || buffers[CellBuffer] == 0)
        return;
    QOpenGLFunctions *gl = current->functions();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glColor4ub(127, 127, 255, 127);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[CellBuffer]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (size_t i = 0; i + 3 <= cellOrigins.size(); i += 3) {
        glPushMatrix();
        glTranslatef(cellOrigins[i], cellOrigins[i + 1], cellOrigins[i + 2]);
        glDrawArrays(GL_TRIANGLES, 0, uploaded[CellBuffer]);
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopAttrib();
}

} // namespace Automaton
} // namespace Model
