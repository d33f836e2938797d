/*
 * Turns oxidation conditions into a thickness and spreads an oxide of that thickness from the
 * exposed oxidisable cells. oxidateFor computes the thickness and passes it to oxidateTo, which
 * sets the squared distance limits and starts the iterations of the base class. initializeSlab
 * marks sources and the first front for a range of x planes, and finishSlab turns cells into oxide
 * by their distance. Materials stay as they were until that last pass, so the start pass and the
 * spreading see the original surface.
 */
#include "Core/Operations/SiOxidation/simplesioxidation.h"

#include "Util/logcategories.h"

#include <algorithm>
#include <cmath>

namespace Core {
namespace Operations {

// Solves x² + a·x = b·(t + tau) for the thickness x. Since 0.000625 is 0.025², a time of 0 makes
// the root a + 0.05 and the result exactly the initial 0.025 µm. A temperature or pressure of 0
// ends in NaN through 0/0 or infinity times 0, so callers must test the result for being finite.
DealGrove DealGrove::compute(double t, double temperature, double p, double cellUnitsPerMicron)
{
    DealGrove g;
    const double r = 1000.0 / temperature;
    g.b1 = std::exp(r * -14.92366568) * 1297.907373;
    // Pressure scales b but not ba, so a grows with pressure as well.
    g.b = p * 0.999264839884312 * g.b1;
    g.ba = std::exp(r * -23.43965534) * 7973245.767;
    g.a = g.b / g.ba;
    g.tau = (g.a * 0.025 + 0.000625) / g.b;
    g.microns = (std::sqrt(g.a * g.a + (g.tau + t) * (g.b * 4.0)) - g.a) * 0.5;
    g.cellUnits = g.microns * cellUnitsPerMicron;
    return g;
}

SimpleSiOxidation::SimpleSiOxidation(Model::Automaton::TotalVolume *volume, double conversion)
    : FrontPropagation<SimpleSiOxidation>(volume, 0.0f), oxideThickness(0.0), cellUnitsPerMicron(conversion),
      oxidisable(QStringLiteral("Simple Si Oxidation")), outwardLimit(0.0f), inwardLimit(0.0f)
{
}

bool SimpleSiOxidation::oxidateFor(double time, double temperature, double pressure)
{
    const char *where = "Core/Operations/SiOxidation/simplesioxidation";
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "Time:" << time;
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "Temperature:" << temperature;
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "Pressure:" << pressure;
    const DealGrove g = DealGrove::compute(time, temperature, pressure, cellUnitsPerMicron);
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "B (1 atm)" << g.b1;
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "B" << g.b;
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "B/A" << g.ba;
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "A" << g.a;
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "tau" << g.tau;
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "Oxide thickness in microns" << g.microns;
    qCDebug(Util::lcProcess) << where << __LINE__ << Q_FUNC_INFO << "Oxide thickness in cell units" << g.cellUnits;
    // Written so that a NaN fails too.
    if (!(std::isfinite(g.cellUnits) && g.cellUnits > 0.0))
        return false;
    return oxidateTo(g.cellUnits);
}

bool SimpleSiOxidation::oxidateTo(double x)
{
    if (std::isnan(x) || std::isinf(x))
        return false;
    if (!IterationCount::validCellSizes(cellSizeX, cellSizeY, cellSizeZ))
        return false;
    const double m = IterationCount::smallestCellSize(cellSizeX, cellSizeY, cellSizeZ);
    // Zero, negative and too thin values end here as a success without a run. With a smallest cell
    // size of 0.5, x = 0.5 does nothing and x = 0.6 runs. oxideThickness is set only below, so
    // getThickness keeps its earlier value.
    if (!(x > m))
        return true;
    oxideThickness = x;
    thickness = float(x);
    // The limits are kept squared so that they compare with squared distances without a root. For
    // x = 10 the front may go 5.6 outward (31.36) and 4.4 inward (19.36).
    const float outward = 0.56f * float(x);
    const float inward = 0.44f * float(x);
    outwardLimit = outward * outward;
    inwardLimit = inward * inward;
    // The count follows the smallest cell size, the direction that needs the most steps: x = 10
    // with m = 3 gives ceil(3.33) = 4, times K, before clamping.
    return runIterations(IterationCount::clamp(std::ceil(x / m) * IterationCount::K));
}

bool SimpleSiOxidation::hasEmptyFace(int index, int x, int y, int z) const
{
    // inside[k] guards the step along faces[k], so both tables must keep the same order. A face on
    // the volume's border does not count as empty.
    const bool inside[Neighborhood::FaceCount] = {z > 0, z + 1 < sizeZ, y > 0, y + 1 < sizeY, x > 0, x + 1 < sizeX};
    for (int k = 0; k < Neighborhood::FaceCount; ++k) {
        if (!inside[k])
            continue;
        const int *d = Neighborhood::faces[k];
        if (cells[index + (d[0] * sizeY + d[1]) * sizeZ + d[2]].material == 0)
            return true;
    }
    return false;
}

void SimpleSiOxidation::planeSources(int x, std::vector<uint8_t> &sources) const
{
    // A plane of zeros lets initializeSlab read below and above at the volume's ends without a
    // bounds test.
    if (x < 0 || x >= sizeX) {
        std::fill(sources.begin(), sources.end(), uint8_t(0));
        return;
    }
    size_t i = 0;
    int index = x * sizeY * sizeZ;
    for (int y = 0; y < sizeY; ++y)
        for (int z = 0; z < sizeZ; ++z, ++i, ++index)
            sources[i] = isOxidisable(cells[index].material) && hasEmptyFace(index, x, y, z) ? 1 : 0;
}

void SimpleSiOxidation::initializeSlab(int x0, int x1, unsigned slab)
{
    std::vector<int> &front = slabs[slab].front;
    front.clear();
    // Whether each cell of the planes x - 1, x and x + 1 is a source, found
    // once per cell.
    const size_t planeSize = size_t(sizeY) * size_t(sizeZ);
    std::vector<uint8_t> sources[3];
    for (std::vector<uint8_t> &plane : sources)
        plane.resize(planeSize);
    // The planes just outside the slab are worked out here from the materials, not taken from the
    // neighbouring slab, so the slabs do not depend on each other's order.
    planeSources(x0 - 1, sources[0]);
    planeSources(x0, sources[1]);
    for (int x = x0; x < x1; ++x) {
        planeSources(x + 1, sources[2]);
        const uint8_t *below = sources[0].data(), *own = sources[1].data(), *above = sources[2].data();
        size_t i = 0;
        int index = x * sizeY * sizeZ;
        for (int y = 0; y < sizeY; ++y)
            for (int z = 0; z < sizeZ; ++z, ++i, ++index) {
                const int material = cells[index].material;
                if (material != 0 && !isOxidisable(material)) {
                    setBlocked(index);
                    continue;
                }
                if (own[i]) {
                    setSource(index);
                    continue;
                }
                // What is left is empty, or oxidisable without an empty face. The y and z tests
                // below keep an index step from running into the next row or plane.
                setFree(index);
                // An empty cell next to oxidisable material, or oxidisable
                // material next to a source: both are face neighbours of a source.
                if ((z > 0 && own[i - 1]) || (z + 1 < sizeZ && own[i + 1]) || (y > 0 && own[i - sizeZ])
                    || (y + 1 < sizeY && own[i + sizeZ]) || below[i] || above[i])
                    addToFront(front, index);
            }
        // Moves the window one plane on: planes (A, B, C) become (B, C, A), and A's buffer is
        // overwritten for the next x. No plane is computed twice within a slab.
        std::swap(sources[0], sources[1]);
        std::swap(sources[1], sources[2]);
    }
}

void SimpleSiOxidation::finishSlab(int x0, int x1, unsigned slab)
{
    slabs[slab].front.clear();
    // These shares differ from the limits of the front. For a thickness of 10, an oxidisable cell
    // becomes oxide below a squared distance of 9, though the front may go in as far as 19.36;
    // cells in between keep their material.
    const float outward = 0.6f * float(oxideThickness);
    const float inward = 0.3f * float(oxideThickness);
    const float outwardSquared = outward * outward;
    const float inwardSquared = inward * inward;
    const size_t first = size_t(x0) * size_t(sizeY) * size_t(sizeZ);
    const size_t last = size_t(x1) * size_t(sizeY) * size_t(sizeZ);
    for (size_t i = first; i < last; ++i) {
        Voxel &cell = cells[i];
        const float d = cell.distanceX * cell.distanceX + cell.distanceY * cell.distanceY
                        + cell.distanceZ * cell.distanceZ;
        if ((cell.material == 0 && d < outwardSquared) || (isOxidisable(cell.material) && d < inwardSquared)) {
            cell.material = Oxide;
            // Both buffers get the new material, so they agree whichever is read next.
            nextCells[i].material = Oxide;
        }
    }
}

} // namespace Operations
} // namespace Core
