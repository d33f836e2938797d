/*
 * Turns the cells inside the cut box into lists of quads and draws them with OpenGL, along with
 * atoms, masks and the octree or marching-cubes surface when one is chosen. A build splits the x
 * layers into slabs, lets threads fill one set of lists per slab while the current array stays
 * locked, and then joins the lists. paint builds on its first call, recolours when the selection
 * has changed, and draws opaque parts before blended ones. Faces keep a pointer to their voxel,
 * which is how a recolour finds materials without building again.
 */
#include "Model/Automaton/totalvolumepainter.h"

#include "Model/Automaton/backfaceaxis.h"
#include "Model/Automaton/edgeoverlay.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Materials/materialfactory.h"
#include "Util/busycursor.h"
#include "Util/colortable.h"
#include "Util/memorybudget.h"

#include "Util/slabpartition.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace Model {
namespace Automaton {

using Geometry::FaceList;
using Geometry::QuadFace;

namespace {

const float OutlineGrey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
// The alpha of 0.3 takes effect because paint turns blending on before it draws the masks.
const float MaskColor[4] = {0.2f, 0.8f, 0.2f, 0.3f};

// Keeps the volume's current array locked for the whole build.
class CellsLock
{
public:
    // The lock is not recursive: nothing called while this object lives may lock the current array
    // again.
    explicit CellsLock(TotalVolume &v) : volume(v), cells(v.lockCells()) {}
    ~CellsLock() { volume.unlockCells(); }
    Voxel *get() const { return cells; }

private:
    TotalVolume &volume;
    Voxel *cells;
};

} // namespace

// The cut box starts as the whole volume, with the lower limits included and the upper ones
// excluded. Cell sizes are copied once here and used for all vertices. lastSelected starts as the
// opposite of the real state, so that the first comparison in paint finds a change.
TotalVolumePainter::TotalVolumePainter(TotalVolume &v)
    : materialFactory(Materials::MaterialFactory::instance()),
      volume(v),
      renderEmptyVoxelOutlines(false),
      suspended(false),
      lastSelected(!v.isSelected()),
      built(false),
      surfaceAlgorithm(DirectCubicSurface),
      cellSizeX(v.getCellSizeX()),
      cellSizeY(v.getCellSizeY()),
      cellSizeZ(v.getCellSizeZ()),
      cutLower{{0, 0, 0}},
      cutUpper{{v.getSizeX(), v.getSizeY(), v.getSizeZ()}},
      marchingCubes(&v),
      octree(&v),
      atomicRenderer(&v, &clipPlanes),
      looks(Look{{0.5f, 0.5f, 0.5f, 1.0f}, false, true, true}),
      slabCells(nullptr)
{
}

TotalVolumePainter::~TotalVolumePainter() = default;

void TotalVolumePainter::refreshColors()
{
    looks.refresh(*materialFactory, [](const std::array<float, 4> &c) {
        Look l;
        std::copy(c.begin(), c.end(), l.color);
        // The thresholds leave a gap on purpose of drawing order: alpha 0.998 goes into the opaque
        // list yet does not hide its neighbours, so what lies behind it is still drawn. Alpha 0.5
        // is translucent but hides faces between cells of its own material, while 0.05 hides
        // nothing.
        l.translucent = c[3] < 0.997f;
        l.hidesOpaque = c[3] > 0.999f;
        l.hidesSame = c[3] > 0.1f;
        return l;
    });
}

bool TotalVolumePainter::rebuild()
{
    // Seconds for a large volume, its atoms or its smooth surface.
    const Util::BusyCursor busy;
    // Set before the work, so a build that falls short of memory is not tried again at each paint.
    built = true;
    bool complete = buildSurface();
    // The call stands left of the && so that it runs even when an earlier part has failed; the
    // result is true only if all parts succeeded.
    if (surfaceAlgorithm == OctreeSurface)
        complete = octree.rebuild(cutLower, cutUpper) && complete;
    if (surfaceAlgorithm == MarchingCubesSurface)
        complete = marchingCubes.generate(cutLower, cutUpper) && complete;
    if (renderEmptyVoxelOutlines)
        complete = buildEmptyVoxelOutlines() && complete;
    // Needs the looks that buildSurface has just refreshed, and its lock released, since
    // hidingCells locks the current array again.
    atomicRenderer.setHidingCells(hidingCells());
    atomicRenderer.buildUnitCells();
    atomicRenderer.buildAtoms();
    return complete;
}

// The cells inside the cut box that hide whatever is inside them: every face
// between such a cell and one that is not is drawn opaque.
std::vector<unsigned char> TotalVolumePainter::hidingCells()
{
    std::vector<unsigned char> hiding;
    // The map costs one byte per cell, so it is made only when there is a lattice and something of
    // it to show.
    if (!volume.getSiLattice()
        || !(atomicRenderer.getAtoms() || atomicRenderer.getLinks() || atomicRenderer.getUnitCells()))
        return hiding;
    const unsigned sy = volume.getSizeY(), sz = volume.getSizeZ();
    const size_t n = size_t(volume.getSizeX()) * sy * sz;
    // Without the map nothing counts as hidden: every atom is drawn.
    if (!Util::MemoryBudget::fits(n))
        return hiding;
    try {
        // Cells outside the cut box keep this 0 and so hide nothing.
        hiding.assign(n, 0);
    } catch (const std::bad_alloc &) {
        return hiding;
    }
    const Voxel *cells = volume.lockCells();
    for (unsigned x = cutLower[0]; x < cutUpper[0]; ++x)
        for (unsigned y = cutLower[1]; y < cutUpper[1]; ++y)
            for (unsigned z = cutLower[2]; z < cutUpper[2]; ++z) {
                const size_t i = (size_t(x) * sy + y) * sz + z;
                const int32_t m = cells[i].material;
                hiding[i] = m != 0 && !looks.get(m).translucent && looks.get(m).hidesOpaque;
            }
    volume.unlockCells();
    return hiding;
}

unsigned TotalVolumePainter::poolThreads()
{
    // At least 1, because a pool may be set to zero or fewer threads and a negative count would
    // turn into a huge unsigned one.
    return unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
}

bool TotalVolumePainter::buildSurface()
{
    opaqueFaces.clear();
    transparentFaces.clear();
    // The cached drawings still hold the old faces and would go on showing them.
    for (DisplayListCache &d : opaqueDrawing)
        d.invalidate();
    transparentDrawing.invalidate();
    refreshColors();

    CellsLock lock(volume);
    // A box narrower than the thread count is one slab on this thread.
    Util::SlabPartition slabs(int(cutLower[0]), int(cutUpper[0]), poolThreads(), 1);
    slabCells = lock.get();
    // Given its full length before the threads start, so no element moves while they write; each
    // slab touches only its own entry.
    faceSlabs.assign(slabs.count(), SlabFaces());
    slabs.runWave(this, &TotalVolumePainter::faceSlab);
    // Joined in slab order, whatever order the threads finished in.
    for (SlabFaces &slab : faceSlabs) {
        opaqueFaces.splice(slab.opaque);
        transparentFaces.splice(slab.transparent);
    }
    faceSlabs.clear();
    // The pointer is good only under the lock, which ends with this function.
    slabCells = nullptr;
    if (!opaqueFaces.isShort() && !transparentFaces.isShort())
        return true;
    // Short of memory: no faces rather than a surface with holes.
    opaqueFaces.clear();
    transparentFaces.clear();
    return false;
}

void TotalVolumePainter::faceSlab(int x0, int x1, unsigned slab)
{
    SlabFaces &faces = faceSlabs[slab];
    buildFacesForRange(unsigned(x0), unsigned(x1), faces.opaque, faces.transparent, slabCells);
    faces.opaque.shrinkToFit();
    faces.transparent.shrinkToFit();
}

// Corners are relative to the volume's own corner; paint adds the position. Each is computed from
// a whole cell index, so neighbours get identical values for a shared corner: cell 3 with offset 1
// and cell 4 with offset 0 both give 4 * cellSizeX, and no gaps appear.
void TotalVolumePainter::appendFace(FaceList &list, unsigned x, unsigned y, unsigned z, int f, const float color[4],
                                    Voxel *cell) const
{
    QuadFace face;
    for (int k = 0; k < 4; ++k) {
        face.corners[k][0] = float(x + QuadFace::Corners[f][k][0]) * cellSizeX;
        face.corners[k][1] = float(y + QuadFace::Corners[f][k][1]) * cellSizeY;
        face.corners[k][2] = float(z + QuadFace::Corners[f][k][2]) * cellSizeZ;
    }
    // Points to the table row itself; drawFaces tells directions apart by comparing this address.
    face.normal = QuadFace::Normals[f];
    std::copy(color, color + 4, face.color);
    std::copy(color, color + 4, face.edgeColor);
    // Points into the array locked for the build, so the face must not outlive that array.
    face.voxel = cell;
    face.material = 0;
    list.push_back(face);
}

void TotalVolumePainter::buildFacesForRange(unsigned xBegin, unsigned xEnd, FaceList &opaque, FaceList &transparent,
                                            Voxel *cells) const
{
    const unsigned strideX = volume.getSizeY() * volume.getSizeZ();
    const unsigned strideY = volume.getSizeZ();
    bool visible[6];
    for (unsigned x = xBegin; x < xEnd; ++x)
        for (unsigned y = cutLower[1]; y < cutUpper[1]; ++y)
            for (unsigned z = cutLower[2]; z < cutUpper[2]; ++z) {
                Voxel *cell = cells + (x * strideX + y * strideY + z);
                const int32_t m = cell->material;
                if (m == 0)
                    continue;
                const Look &look = looks.get(m);
                FaceList &target = look.translucent ? transparent : opaque;
                // The two kinds of cell differ in what covers their faces. Both functions fill
                // visible for all six directions, and a cell buried on all sides adds nothing.
                const bool any = look.translucent ? getVisibleFacesTransparent(x, y, z, visible, cells)
                                                  : getVisibleFacesOpaque(x, y, z, visible, cells);
                if (!any)
                    continue;
                for (int f = 0; f < 6; ++f)
                    if (visible[f])
                        appendFace(target, x, y, z, f, look.color, cell);
            }
}

// The neighbour across each face is consulted only inside the cut box, so the
// faces on the box border always show. hides(neighbour index) tells whether
// that neighbour covers the face.
template <class Hides>
bool TotalVolumePainter::getVisibleFaces(unsigned x, unsigned y, unsigned z, bool visible[6], Hides hides) const
{
    const unsigned strideX = volume.getSizeY() * volume.getSizeZ();
    const unsigned strideY = volume.getSizeZ();
    const unsigned index = x * strideX + y * strideY + z;
    // The order -z, +z, -y, +y, -x, +x has to match the rows of QuadFace::Corners and Normals,
    // which take the same f. The border test comes first because a step across the border lands on
    // an unrelated cell: with sizeZ 5, cell (0, 1, 0) has index 5, and index 4 is (0, 0, 4), the
    // far end of another column.
    visible[0] = !(z > cutLower[2] && hides(index - 1));
    visible[1] = !(z + 1 < cutUpper[2] && hides(index + 1));
    visible[2] = !(y > cutLower[1] && hides(index - strideY));
    visible[3] = !(y + 1 < cutUpper[1] && hides(index + strideY));
    visible[4] = !(x > cutLower[0] && hides(index - strideX));
    visible[5] = !(x + 1 < cutUpper[0] && hides(index + strideX));
    return visible[0] || visible[1] || visible[2] || visible[3] || visible[4] || visible[5];
}

bool TotalVolumePainter::getVisibleFacesOpaque(unsigned x, unsigned y, unsigned z, bool visible[6],
                                               const Voxel *cells) const
{
    // Only a neighbour that is not empty and has alpha above 0.999 covers the face. Between two
    // such cells neither side is drawn, while a face towards glass stays.
    return getVisibleFaces(x, y, z, visible, [&](unsigned neighbour) {
        const int32_t m = cells[neighbour].material;
        return m != 0 && looks.get(m).hidesOpaque;
    });
}

bool TotalVolumePainter::getVisibleFacesTransparent(unsigned x, unsigned y, unsigned z, bool visible[6],
                                                    const Voxel *cells) const
{
    const unsigned strideX = volume.getSizeY() * volume.getSizeZ();
    const unsigned strideY = volume.getSizeZ();
    const int32_t own = cells[x * strideX + y * strideY + z].material;
    // A translucent face is covered only by its own material, so a block of glass shows no inner
    // walls but keeps its faces towards other materials. When hidesSame is false, all six faces of
    // each cell are drawn.
    const bool sameHides = looks.get(own).hidesSame;
    return getVisibleFaces(x, y, z, visible,
                           [&](unsigned neighbour) { return sameHides && cells[neighbour].material == own; });
}

bool TotalVolumePainter::buildEmptyVoxelOutlines()
{
    emptyOutlineFaces.clear();

    CellsLock lock(volume);
    Util::SlabPartition slabs(int(cutLower[0]), int(cutUpper[0]), poolThreads(), 1);
    // Shared with buildSurface; both set and clear it under the current array's lock, so one build
    // cannot disturb the other.
    slabCells = lock.get();
    outlineSlabs.assign(slabs.count(), FaceList());
    slabs.runWave(this, &TotalVolumePainter::outlineSlab);
    for (FaceList &slab : outlineSlabs)
        emptyOutlineFaces.splice(slab);
    outlineSlabs.clear();
    slabCells = nullptr;
    if (!emptyOutlineFaces.isShort())
        return true;
    emptyOutlineFaces.clear();
    return false;
}

void TotalVolumePainter::outlineSlab(int x0, int x1, unsigned slab)
{
    buildEmptyOutlinesForRange(unsigned(x0), unsigned(x1), outlineSlabs[slab], slabCells);
    outlineSlabs[slab].shrinkToFit();
}

void TotalVolumePainter::buildEmptyOutlinesForRange(unsigned xBegin, unsigned xEnd, FaceList &outlines,
                                                    Voxel *cells) const
{
    const unsigned strideX = volume.getSizeY() * volume.getSizeZ();
    const unsigned strideY = volume.getSizeZ();
    for (unsigned x = xBegin; x < xEnd; ++x)
        for (unsigned y = cutLower[1]; y < cutUpper[1]; ++y)
            for (unsigned z = cutLower[2]; z < cutUpper[2]; ++z) {
                Voxel *cell = cells + (x * strideX + y * strideY + z);
                if (cell->material != 0)
                    continue;
                // No neighbour is consulted: each empty cell gives six faces, so 1000 of them make
                // 6000, and a side between two empty cells appears twice.
                for (int f = 0; f < 6; ++f)
                    appendFace(outlines, x, y, z, f, OutlineGrey, cell);
            }
}

void TotalVolumePainter::recolor()
{
    // Colours are part of the cached drawings, so these have to be recorded again, whichever
    // surface is shown now.
    for (DisplayListCache &d : opaqueDrawing)
        d.invalidate();
    transparentDrawing.invalidate();
    if (surfaceAlgorithm == OctreeSurface)
        octree.recolor();
    // The marching-cubes surface takes its colours afresh at every draw.
    if (surfaceAlgorithm != DirectCubicSurface)
        return;
    refreshColors();
    if (volume.isSelected()) {
        // Tints the colours the faces hold at this moment, so it relies on them being untinted;
        // paint calls recolor only when the selection has changed.
        auto tint = [](QuadFace &face) {
            Util::highlightColor(face.color[0], face.color[1], face.color[2]);
            Util::highlightColor(face.edgeColor[0], face.edgeColor[1], face.edgeColor[2]);
        };
        opaqueFaces.forEach(tint);
        transparentFaces.forEach(tint);
        return;
    }
    // Goes back to the looks rather than undoing the tint, so no rounding builds up and changed
    // material colours are picked up too.
    auto reset = [this](QuadFace &face) {
        const Look &look = looks.get(face.voxel->material);
        std::copy(look.color, look.color + 4, face.color);
        std::copy(look.color, look.color + 4, face.edgeColor);
    };
    opaqueFaces.forEach(reset);
    transparentFaces.forEach(reset);
}

// Builds the faces only; the octree and marching-cubes surfaces are generated in rebuild.
void TotalVolumePainter::setSurfaceAlgorithm(int algorithm)
{
    if (algorithm == surfaceAlgorithm)
        return;
    surfaceAlgorithm = algorithm;
    buildSurface();
}

// Lower limits are included, upper ones excluded, both in cells. Faces follow at the next build.
// Taken as a*x + b*y + c*z + d, the planes are zero or negative inside the box: with limits 2 and
// 5 in x, x = 3 gives -1 and -2, while x = 6 gives 1 for the upper plane.
void TotalVolumePainter::setCutLimits(const CellIndex &lower, const CellIndex &upper)
{
    QMutexLocker lock(&cutMutex);
    cutLower = lower;
    cutUpper = upper;
    clipPlanes.clear();
    clipPlanes.addPlane(-1, 0, 0, float(lower[0]));
    clipPlanes.addPlane(1, 0, 0, -float(upper[0]));
    clipPlanes.addPlane(0, -1, 0, float(lower[1]));
    clipPlanes.addPlane(0, 1, 0, -float(upper[1]));
    clipPlanes.addPlane(0, 0, -1, float(lower[2]));
    clipPlanes.addPlane(0, 0, 1, -float(upper[2]));
}

void TotalVolumePainter::getCutLimits(CellIndex &lower, CellIndex &upper)
{
    // Copied under the mutex, so a caller cannot get the lower limits of one cut with the upper
    // limits of another.
    QMutexLocker lock(&cutMutex);
    lower = cutLower;
    upper = cutUpper;
}

// While suspended, paint returns at once and so also puts off the first build.
void TotalVolumePainter::setSuspended(bool s)
{
    suspended = s;
}

namespace {

// direction: only the faces of that direction, -1 for all.
void drawFaces(const FaceList &faces, bool edgeColors, int direction = -1)
{
    // An address, not a vector: it matches because appendFace stores the same table rows. Null
    // lets all directions through.
    const float *only = direction < 0 ? nullptr : QuadFace::Normals[direction];
    glBegin(GL_QUADS);
    faces.forEach([edgeColors, only](const QuadFace &face) {
        if (only && face.normal != only)
            return;
        glNormal3fv(face.normal);
        glColor4fv(edgeColors ? face.edgeColor : face.color);
        glVertex3fv(face.corners[0]);
        glVertex3fv(face.corners[1]);
        glVertex3fv(face.corners[2]);
        glVertex3fv(face.corners[3]);
    });
    glEnd();
}

// Which of the six face directions the current state culls as back faces:
// under a parallel projection every face of one direction turns the same
// way on screen.
std::array<bool, 6> culledDirections(float sizeX, float sizeY, float sizeZ)
{
    std::array<bool, 6> culled{{false, false, false, false, false, false}};
    double sx[3], sy[3], frontSign = 1.0;
    // Without parallel axes, faces of one direction may turn different ways on screen, so none is
    // left out.
    if (!parallelCullingAxes(sx, sy, frontSign))
        return culled;
    const float size[3] = {sizeX, sizeY, sizeZ};
    for (int f = 0; f < 6; ++f) {
        // One cell's face stands for all of its direction. Its corners are projected onto the two
        // screen axes, with the cell sizes included because they change the shape.
        double x[4], y[4];
        for (int c = 0; c < 4; ++c) {
            x[c] = y[c] = 0.0;
            for (int k = 0; k < 3; ++k) {
                x[c] += sx[k] * QuadFace::Corners[f][c][k] * size[k];
                y[c] += sy[k] * QuadFace::Corners[f][c][k] * size[k];
            }
        }
        // The shoelace sum gives twice the signed area; its sign tells which way the corners run
        // on screen.
        double area = 0.0;
        for (int c = 0; c < 4; ++c)
            area += x[c] * y[(c + 1) % 4] - x[(c + 1) % 4] * y[c];
        // Makes the limit relative to the face's size on screen. A unit square seen head-on has
        // area 2 or -2 and scale 2, so the limit is -0.004: with frontSign 1, -2 is culled, while
        // an edge-on face with area near 0 is kept.
        const double scale = std::fabs(x[0] - x[2]) + std::fabs(y[0] - y[2]);
        // Clearly turned away, not edge-on.
        culled[size_t(f)] = frontSign * area < -1e-3 * scale * scale;
    }
    return culled;
}

} // namespace

void TotalVolumePainter::paint(bool draw, bool edges)
{
    if (suspended)
        return;
    // Copies, glued volumes and extracted films are shown without a step of
    // their own having rebuilt them.
    // The first paint also recolours, whatever happened to the selection
    // since construction.
    if (!built) {
        rebuild();
        // Forces the recolouring below, which tints the new faces if the volume is selected.
        lastSelected = !volume.isSelected();
    }
    const bool selected = volume.isSelected();
    if (selected != lastSelected) {
        lastSelected = selected;
        recolor();
    }
    // Comes after the build and the recolouring, so those happen even when the objects are not to
    // be shown.
    if (!draw)
        return;

    const Util::Vector3D position = volume.getPosition();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(position.x, position.y, position.z);

    if (surfaceAlgorithm == DirectCubicSurface) {
        // By direction, leaving out those the culling would discard anyway.
        const std::array<bool, 6> culled = culledDirections(cellSizeX, cellSizeY, cellSizeZ);
        // Each direction has a cached drawing of its own, so turning the view only changes which
        // of them are used and records nothing anew.
        for (int f = 0; f < 6; ++f)
            if (!culled[size_t(f)])
                opaqueDrawing[f].draw([this, f] { drawFaces(opaqueFaces, false, f); });
        atomicRenderer.drawOpaque();
        if (edges) {
            // Lives until the end of the block, so its drawing state covers the three edge passes
            // and nothing after them.
            const EdgeOverlay overlay;
            drawFaces(opaqueFaces, true);
            drawFaces(transparentFaces, true);
            if (renderEmptyVoxelOutlines)
                drawFaces(emptyOutlineFaces, true);
        }
    } else if (surfaceAlgorithm == MarchingCubesSurface) {
        marchingCubes.draw(edges);
    } else if (surfaceAlgorithm == OctreeSurface) {
        octree.draw(edges, true);
    }

    // The blended parts come after the opaque ones, so they are tested against the finished depth
    // values. They write no depth themselves, otherwise a near translucent face could block a
    // farther one drawn later. The pop restores the blending, depth and culling states changed
    // from here on.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (surfaceAlgorithm == DirectCubicSurface)
        transparentDrawing.draw([this] { drawFaces(transparentFaces, false); });
    else if (surfaceAlgorithm == OctreeSurface)
        octree.draw(edges, false);
    atomicRenderer.drawTranslucent(surfaceAlgorithm == DirectCubicSurface);
    drawMasks();
    glPopAttrib();

    glPopMatrix();
}

void TotalVolumePainter::drawMasks()
{
    unsigned w = 0, h = 0;
    volume.getBottomMaskSize(w, h);
    drawMask(volume.getBottomMask(), w, h, false);
    volume.getTopMaskSize(w, h);
    drawMask(volume.getTopMask(), w, h, true);
}

void TotalVolumePainter::drawMask(const QBitArray &bits, unsigned width, unsigned height, bool top)
{
    // Masks float five cells outside the volume: with 10 cells of size 0.5 in z, the top mask lies
    // at 7.5 and the bottom one at -2.5.
    const float z = (top ? float(volume.getSizeZ()) + 5.0f : -5.0f) * cellSizeZ;
    // Clipped to the volume; an empty mask has width 0 and draws nothing.
    const unsigned w = std::min(width, volume.getSizeX());
    const unsigned h = std::min(height, volume.getSizeY());
    // A mask is a single sheet that must be seen from above and below.
    glDisable(GL_CULL_FACE);
    glColor4fv(MaskColor);
    glBegin(GL_QUADS);
    for (unsigned x = 0; x < w; ++x)
        for (unsigned y = 0; y < h; ++y) {
            // The index uses the mask's full height, not the clipped h: in a mask of height 6 over
            // a volume with sizeY 4, bit (2, 1) is number 13, where h would give 9.
            if (!bits.testBit(int(x * height + y)))
                continue;
            const float x0 = float(x) * cellSizeX, x1 = float(x + 1) * cellSizeX;
            const float y0 = float(y) * cellSizeY, y1 = float(y + 1) * cellSizeY;
            glVertex3f(x0, y0, z);
            glVertex3f(x1, y0, z);
            glVertex3f(x1, y1, z);
            glVertex3f(x0, y1, z);
        }
    glEnd();
    glEnable(GL_CULL_FACE);
}

// Draws the whole volume as a plain box, without colours or normals, whatever the cut limits are
// and whether or not faces have been built.
void TotalVolumePainter::drawForSelection()
{
    const Util::Vector3D position = volume.getPosition();
    const float X = float(volume.getSizeX()) * cellSizeX;
    const float Y = float(volume.getSizeY()) * cellSizeY;
    const float Z = float(volume.getSizeZ()) * cellSizeZ;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(position.x, position.y, position.z);
    glBegin(GL_QUADS);
    // The sides come in pairs: y, then x, then z. Seen from outside, the corners of each run
    // counter-clockwise, so back-face culling with the usual front face keeps the sides turned to
    // the viewer.
    glVertex3f(0, 0, 0); glVertex3f(X, 0, 0); glVertex3f(X, 0, Z); glVertex3f(0, 0, Z);
    glVertex3f(0, Y, 0); glVertex3f(0, Y, Z); glVertex3f(X, Y, Z); glVertex3f(X, Y, 0);
    glVertex3f(0, 0, 0); glVertex3f(0, 0, Z); glVertex3f(0, Y, Z); glVertex3f(0, Y, 0);
    glVertex3f(X, 0, 0); glVertex3f(X, Y, 0); glVertex3f(X, Y, Z); glVertex3f(X, 0, Z);
    glVertex3f(0, 0, 0); glVertex3f(0, Y, 0); glVertex3f(X, Y, 0); glVertex3f(X, 0, 0);
    glVertex3f(0, 0, Z); glVertex3f(X, 0, Z); glVertex3f(X, Y, Z); glVertex3f(0, Y, Z);
    glEnd();
    glPopMatrix();
}

} // namespace Automaton
} // namespace Model
