/*
 * Cuts the volume into a grid of boxes, each of a single material, and turns the non-empty ones
 * into linked envelopes. One scan over the cells finds the cutting planes, a walk over the grid
 * creates the envelopes, and a last pass links boxes that follow each other on an axis. The walk
 * leaves a table from box to envelope that the linking pass reads and then releases, so linking
 * has to follow detection. Cell pointers are used only between locking and unlocking the volume.
 */
#include "Model/ModelExtraction/envelopedetector.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Util/memorybudget.h"

#include <boost/make_shared.hpp>

#include <new>

namespace Model {
namespace ModelExtraction {

namespace {

// An envelope with its shared count, the allocator's overhead and its list slot.
const uint64_t EnvelopeBytes = sizeof(RectangularCuboidEnvelope) + 64;

// Starts at 1 because the first cell has no predecessor to differ from, so 0 is never a plane.
std::vector<int32_t> planesOf(const std::vector<char> &changed)
{
    std::vector<int32_t> planes;
    for (size_t p = 1; p < changed.size(); ++p) {
        if (changed[p])
            planes.push_back(int32_t(p));
    }
    return planes;
}

} // namespace

EnvelopeDetector::EnvelopeDetector(Automaton::TotalVolume *v) : volume(v) {}

EnvelopeDetector::~EnvelopeDetector() = default;

boost::shared_ptr<ExtractedModel> EnvelopeDetector::extract()
{
    if (!detectEnvelopes())
        return boost::shared_ptr<ExtractedModel>();
    // The model copies the list of shared pointers, so its envelopes stay alive when a later
    // detection clears this one.
    return boost::shared_ptr<ExtractedModel>(new ExtractedModel(envelopes));
}

void EnvelopeDetector::findMaterialBoundaries(std::vector<int32_t> &xPlanes, std::vector<int32_t> &yPlanes,
                                              std::vector<int32_t> &zPlanes)
{
    const size_t sx = volume->getSizeX(), sy = volume->getSizeY(), sz = volume->getSizeZ();
    // changed[p] marks a change between p - 1 and p; the sorted, repeat-free
    // lists then come straight from the marks.
    std::vector<char> changedX(sx, 0), changedY(sy, 0), changedZ(sz, 0);
    // Cells lie in x, y, z order: the next cell along z is 1 away, along y sz away and along x a
    // whole slab away.
    const size_t slab = sy * sz;
    const Automaton::Voxel *cells = volume->lockCells();
    for (size_t x = 0; x < sx; ++x) {
        for (size_t y = 0; y < sy; ++y) {
            const Automaton::Voxel *column = cells + x * slab + y * sz;
            // Each pair is compared once, from its lower cell; these flags and the z test keep the
            // reads inside the volume at its far sides.
            const bool lastRow = y + 1 == sy, lastSlab = x + 1 == sx;
            for (size_t z = 0; z < sz; ++z) {
                const int32_t m = column[z].material;
                if (z + 1 < sz && m != column[z + 1].material)
                    changedZ[z + 1] = 1;
                if (!lastRow && m != column[z + sz].material)
                    changedY[y + 1] = 1;
                if (!lastSlab && m != column[z + slab].material)
                    changedX[x + 1] = 1;
            }
        }
    }
    volume->unlockCells();
    xPlanes = planesOf(changedX);
    yPlanes = planesOf(changedY);
    zPlanes = planesOf(changedZ);
}

bool EnvelopeDetector::detectEnvelopes()
{
    envelopes.clear();
    boxEnvelope.reset();
    std::vector<int32_t> planes[3];
    findMaterialBoundaries(planes[0], planes[1], planes[2]);
    const int32_t sizes[3] = {int32_t(volume->getSizeX()), int32_t(volume->getSizeY()), int32_t(volume->getSizeZ())};
    for (int axis = 0; axis < 3; ++axis) {
        // Planes 4 and 9 on an axis of 20 cells give starts 0, 4, 9, 20, so three boxes of sizes
        // 4, 5 and 11. The closing cell count lets starts[i + 1] end the last box too.
        starts[axis].assign(1, 0);
        starts[axis].insert(starts[axis].end(), planes[axis].begin(), planes[axis].end());
        starts[axis].push_back(sizes[axis]);
    }
    // Boxes per axis; their product never exceeds the cell count, so box
    // indices fit 32 bits like cell indices.
    const uint32_t nx = uint32_t(starts[0].size() - 1), ny = uint32_t(starts[1].size() - 1),
                   nz = uint32_t(starts[2].size() - 1);
    const uint32_t boxSlab = ny * nz;
    const uint32_t boxes = nx * boxSlab;

    const size_t slab = size_t(sizes[1]) * size_t(sizes[2]);
    const size_t row = size_t(sizes[2]);
    // The grid's work arrays and one envelope per non-empty box must fit
    // what the machine still has: a fine grid has almost a box per cell.
    uint64_t filled = 0;
    // No material change runs through a box, so its lowest corner cell speaks for all its cells.
    const Automaton::Voxel *corners = volume->lockCells();
    for (uint32_t i = 0; i < nx; ++i)
        for (uint32_t j = 0; j < ny; ++j)
            for (uint32_t k = 0; k < nz; ++k)
                filled += corners[size_t(starts[0][i]) * slab + size_t(starts[1][j]) * row + size_t(starts[2][k])]
                              .material != 0;
    volume->unlockCells();
    // Two 32-bit entries per box for the stack and the envelope table, plus one bit per box; the
    // extra 8 bytes cover the last word of the bit array.
    const uint64_t gridBytes = uint64_t(boxes) * (2 * sizeof(uint32_t)) + uint64_t(boxes) / 8 + 8;
    if (!Util::MemoryBudget::fits(gridBytes + filled * EnvelopeBytes))
        return false;

    // One bit per box says it was queued; every box enters the stack at most once.
    std::unique_ptr<uint64_t[]> queued(new (std::nothrow) uint64_t[boxes / 64 + 1]());
    std::unique_ptr<uint32_t[]> stack(new (std::nothrow) uint32_t[boxes]);
    boxEnvelope.reset(new (std::nothrow) uint32_t[boxes]);
    // After a partial failure the table is released, so a later linkNeighbours returns at once.
    if (!queued || !stack || !boxEnvelope) {
        boxEnvelope.reset();
        return false;
    }
    envelopes.reserve(size_t(filled));
    auto enqueue = [&](uint32_t box, uint32_t &top) {
        uint64_t &word = queued[box / 64];
        const uint64_t bit = uint64_t(1) << (box % 64);
        if (word & bit)
            return;
        word |= bit;
        stack[top++] = box;
    };

    const Automaton::Voxel *cells = volume->lockCells();
    uint32_t top = 0;
    // Steps to the next box on each axis reach the whole grid from box 0, as any position can be
    // counted up from zero.
    enqueue(0, top);
    while (top > 0) {
        // Last in, first out: the box queued along z last is visited first.
        const uint32_t box = stack[--top];
        // Undoes box = i * boxSlab + j * nz + k. With ny 3 and nz 4, box 17 gives i = 17 / 12 = 1,
        // j = 5 / 4 = 1 and k = 17 % 4 = 1.
        const uint32_t i = box / boxSlab, j = (box % boxSlab) / nz, k = box % nz;
        const int32_t x0 = starts[0][i], y0 = starts[1][j], z0 = starts[2][k];
        const int32_t m = cells[size_t(x0) * slab + size_t(y0) * row + size_t(z0)].material;
        // Successors are queued before the test for an empty box. Otherwise boxes lying behind
        // empty ones could be missed, and their table entries would stay uninitialised.
        if (i + 1 < nx)
            enqueue(box + boxSlab, top);
        if (j + 1 < ny)
            enqueue(box + nz, top);
        if (k + 1 < nz)
            enqueue(box + 1, top);
        if (m == 0) {
            boxEnvelope[box] = NoEnvelope;
            continue;
        }
        // The list size before the append is the index the new envelope gets.
        boxEnvelope[box] = uint32_t(envelopes.size());
        envelopes.push_back(boost::make_shared<RectangularCuboidEnvelope>(
            x0, y0, z0, starts[0][i + 1] - x0, starts[1][j + 1] - y0, starts[2][k + 1] - z0, m));
    }
    volume->unlockCells();
    // Linking waits for the complete table, because the walk does not visit boxes in grid order.
    linkNeighbours();
    return true;
}

void EnvelopeDetector::linkNeighbours()
{
    // There is no table before a detection, after a failed one or once linking has run, so a
    // repeated call does nothing.
    if (!boxEnvelope)
        return;
    const uint32_t nx = uint32_t(starts[0].size() - 1), ny = uint32_t(starts[1].size() - 1),
                   nz = uint32_t(starts[2].size() - 1);
    const uint32_t boxSlab = ny * nz;
    // Two boxes of one grid share a face exactly when they follow each other
    // along one axis, so each box looks only at the next box on each axis.
    for (uint32_t i = 0; i < nx; ++i) {
        for (uint32_t j = 0; j < ny; ++j) {
            for (uint32_t k = 0; k < nz; ++k) {
                const uint32_t box = i * boxSlab + j * nz + k;
                if (boxEnvelope[box] == NoEnvelope)
                    continue;
                RectangularCuboidEnvelope *a = envelopes[boxEnvelope[box]].get();
                // A box at the far side names itself as its next, which the loop skips. Plain box
                // + 1 at the last k would be the first box of another row.
                const uint32_t next[3] = {i + 1 < nx ? box + boxSlab : box, j + 1 < ny ? box + nz : box,
                                          k + 1 < nz ? box + 1 : box};
                for (uint32_t b : next) {
                    if (b != box && boxEnvelope[b] != NoEnvelope)
                        linkIfAdjacent(a, envelopes[boxEnvelope[b]].get());
                }
            }
        }
    }
    boxEnvelope.reset();
}

// Faces coincide only when both boxes have the same start and size on the two other axes; a
// partial overlap sets no link. A box at x 0 of size 5 and one at x 5 of size 3 meet at 5: a gets
// b on face 1, b gets a on face 0.
void EnvelopeDetector::linkIfAdjacent(RectangularCuboidEnvelope *a, RectangularCuboidEnvelope *b)
{
    const int32_t aLow[3] = {a->getX(), a->getY(), a->getZ()};
    const int32_t aSize[3] = {a->getSizeX(), a->getSizeY(), a->getSizeZ()};
    const int32_t bLow[3] = {b->getX(), b->getY(), b->getZ()};
    const int32_t bSize[3] = {b->getSizeX(), b->getSizeY(), b->getSizeZ()};
    // Face pairs (0, 1), (1, 0), (2, 3), (3, 2), (4, 5), (5, 4).
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        if (aLow[u] != bLow[u] || aSize[u] != bSize[u] || aLow[v] != bLow[v] || aSize[v] != bSize[v])
            continue;
        if (aLow[axis] == bLow[axis] + bSize[axis]) {
            // Face 2 * axis is the low side and 2 * axis + 1 the high side. Both directions are
            // set together, so links stay mutual.
            a->setNeighbour(2 * axis, b);
            b->setNeighbour(2 * axis + 1, a);
            return;
        }
        if (aLow[axis] + aSize[axis] == bLow[axis]) {
            a->setNeighbour(2 * axis + 1, b);
            b->setNeighbour(2 * axis, a);
            return;
        }
    }
}

} // namespace ModelExtraction
} // namespace Model
