/*
 * Lets the user pick two cell volumes through the console, base first, and merges them into a new
 * one with the top's occupied layers resting on the base. proceed() advances the stage with each
 * pick and finishes by measuring both volumes; the setters then supply size, shift and inversion,
 * and end() checks these, glues and swaps the objects in the document. computeBounds() has to run
 * before fitsResult() and glueVolumes(), which rely on its limits. glueVolumes() fills an id array
 * by running glueSlab() in slabs, which share the raw cell pointers held as members.
 */
#include "Core/Operations/gluesubstrateoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/Operations/selectedvolume.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"
#include "Util/memorybudget.h"
#include "Util/slabpartition.h"

#include <QThreadPool>

#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <new>

namespace Core {
namespace Operations {

using Model::Automaton::TotalVolume;

// threadCount starts at 1 because glueSlab() divides by it. The final size starts at zero, which
// fitsResult() refuses, so nothing is glued before setFinalSize() has been called.
GlueSubstrateOperation::GlueSubstrateOperation(OperationContext *c)
    : ProcessStep<ObjectOperation>("Glue Volumes", OperationIds::GlueSubstrate, c),
      baseHeight(1), topLowest(0), topEnd(0), maxSizeX(0),
      maxSizeY(0), stackHeight(0), maxDisplacementX(0), maxDisplacementY(0), finalSizeX(0), finalSizeY(0),
      finalSizeZ(0), displacementX(0), displacementY(0), cellSizeX(0.0f), cellSizeY(0.0f), cellSizeZ(0.0f),
      invert(false), baseSizeX(0), baseSizeY(0), baseSizeZ(0), topSizeX(0), topSizeY(0), topSizeZ(0),
      topCells(nullptr), baseCells(nullptr), gluedIds(nullptr), threadCount(1)
{
}

GlueSubstrateOperation::~GlueSubstrateOperation() = default;

// The values are stored unchecked; fitsResult() compares them with the measured limits when end()
// runs.
void GlueSubstrateOperation::setFinalSize(unsigned x, unsigned y, unsigned z)
{
    finalSizeX = x;
    finalSizeY = y;
    finalSizeZ = z;
}

void GlueSubstrateOperation::setDisplacement(unsigned x, unsigned y)
{
    displacementX = x;
    displacementY = y;
}

void GlueSubstrateOperation::setInvert(bool i)
{
    invert = i;
}

// Stage 0 takes the base, stage 1 the top, and later stages ignore the call. Without a usable pick
// the stage stays as it is and the console waits for Enter again, so the user can retry.
void GlueSubstrateOperation::proceed()
{
    IConsole &console = context->getConsole();
    const auto selected = context->getViewInputState().getSelectedObjects();
    if (stage == 0) {
        volume = SelectedVolume::first(*context);
        if (volume) {
            console.writeMessage("Glue Volumes: base cell volume selected. Select top cell volume and press enter");
            console.writeMessage("Glue Volumes: select the top cell volume and press Enter/Return.");
            stage = 1;
            context->getSelection().clear();
            Util::notifyObservers(context->getUpdateObservers());
        } else {
            console.writeMessage("Glue Volumes: select the base cell volume and press Enter/Return.");
        }
        console.waitForEnter(this);
        context->getSelection().setSelectionMode(true);
        return;
    }
    if (stage != 1)
        return;
    for (const auto &object : selected) {
        const boost::shared_ptr<TotalVolume> candidate = boost::dynamic_pointer_cast<TotalVolume>(object);
        // Picking the base a second time does not count as a top; the first other cell volume in
        // the selection wins.
        if (candidate && candidate != volume) {
            top = candidate;
            break;
        }
    }
    if (!top) {
        console.writeMessage("Glue Volumes: select the top cell volume and press Enter/Return.");
        context->getSelection().clear();
        Util::notifyObservers(context->getUpdateObservers());
        console.waitForEnter(this);
        context->getSelection().setSelectionMode(true);
        return;
    }
    console.writeMessage("Glue Volumes: top cell volume selected.");
    stage = 2;
    context->getSelection().clear();
    context->getSelection().setSelectionMode(false);
    Util::notifyObservers(context->getUpdateObservers());
    // The limits are computed before the observer is told, so the getters already answer for this
    // pair of volumes.
    computeBounds();
    if (observer) {
        // The local copy keeps the observer alive during update(), even if the member is reset
        // meanwhile.
        const boost::shared_ptr<Util::IObserver> o = observer;
        o->update();
    }
}

void GlueSubstrateOperation::cancel()
{
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

void GlueSubstrateOperation::readSizes()
{
    baseSizeX = volume->getSizeX();
    baseSizeY = volume->getSizeY();
    baseSizeZ = volume->getSizeZ();
    topSizeX = top->getSizeX();
    topSizeY = top->getSizeY();
    topSizeZ = top->getSizeZ();
}

// Needs both volumes set. Each one is locked only for its own scan.
void GlueSubstrateOperation::computeBounds()
{
    readSizes();
    const Model::Automaton::Voxel *cells = volume->lockCells();
    int highest = -1;
    const size_t baseCount = size_t(baseSizeX) * baseSizeY * baseSizeZ;
    // z varies fastest in the cell index, (x * sizeY + y) * sizeZ + z, so the remainder is the
    // layer: with sizeZ 10, cell 37 lies in layer 7.
    for (size_t i = 0; i < baseCount; ++i)
        if (cells[i].material != 0)
            highest = std::max(highest, int(i % baseSizeZ));
    volume->unlockCells();
    // A base without material still counts as one layer high, so the top then starts at layer 1
    // above an empty layer 0.
    baseHeight = highest < 0 ? 1u : unsigned(highest + 1);

    cells = top->lockCells();
    int lowest = int(topSizeZ);
    highest = -1;
    const size_t topCount = size_t(topSizeX) * topSizeY * topSizeZ;
    for (size_t i = 0; i < topCount; ++i)
        if (cells[i].material != 0) {
            const int z = int(i % topSizeZ);
            lowest = std::min(lowest, z);
            highest = std::max(highest, z);
        }
    top->unlockCells();
    // A top without material gets an empty range: it adds nothing to the stack height, and the
    // copy loop over its layers does not run.
    if (highest < 0) {
        topLowest = 0;
        topEnd = 0;
    } else {
        topLowest = unsigned(lowest);
        topEnd = unsigned(highest + 1);
    }
    maxSizeX = std::max(baseSizeX, topSizeX);
    maxSizeY = std::max(baseSizeY, topSizeY);
    // Empty layers below the top's material are dropped. A base height of 4 and a top occupied in
    // layers 2 to 4 (topEnd 5) give 4 + 5 - 2 = 7 layers.
    stackHeight = baseHeight + topEnd - topLowest;
    // The shift may only use the room the top leaves in the larger footprint: base 100 and top 60
    // cells wide allow 40, a top wider than the base allows 0. The maximum is never below the
    // top's size, so the unsigned difference cannot wrap.
    maxDisplacementX = maxSizeX - topSizeX;
    maxDisplacementY = maxSizeY - topSizeY;
    cellSizeX = std::max(volume->getCellSizeX(), top->getCellSizeX());
    cellSizeY = std::max(volume->getCellSizeY(), top->getCellSizeY());
    cellSizeZ = std::max(volume->getCellSizeZ(), top->getCellSizeZ());
}

// The document changes only in showResult(), after all checks have passed and the result exists;
// each refusal before that cancels the operation.
void GlueSubstrateOperation::end()
{
    IConsole &console = context->getConsole();
    if (stage != 2 || !volume || !top || volume == top) {
        cancel();
        Util::notifyObservers(context->getUpdateObservers());
        return;
    }
    // Cells are copied index for index: different cell sizes would stretch one of the volumes.
    if (volume->getCellSizeX() != top->getCellSizeX() || volume->getCellSizeY() != top->getCellSizeY()
        || volume->getCellSizeZ() != top->getCellSizeZ()) {
        console.writeMessage("Glue Volumes: the two volumes have different cell sizes; nothing was glued.");
        cancel();
        Util::notifyObservers(context->getUpdateObservers());
        return;
    }
    // The limits of the dialog, checked again: every write stays inside the result.
    const uint64_t count = TotalVolume::cellCount(finalSizeX, finalSizeY, finalSizeZ);
    if (!fitsResult()) {
        if (count == 0 || count > TotalVolume::MaxCellCount)
            console.writeMessage("Glue Volumes: the glued volume of " + std::to_string(count)
                                 + " cells exceeds the limit of " + std::to_string(TotalVolume::MaxCellCount)
                                 + " cells; nothing was glued.");
        else
            console.writeMessage("Glue Volumes: the final size does not hold both volumes; nothing was glued.");
        cancel();
        Util::notifyObservers(context->getUpdateObservers());
        return;
    }
    std::vector<int> ids;
    // The result stays null both when gluing fails and when create() returns nothing, so one check
    // below covers both. The cell sizes were found equal above, so the stored maxima are the
    // common size.
    if (glueVolumes(ids))
        result = TotalVolume::create(finalSizeX, finalSizeY, finalSizeZ, cellSizeX, cellSizeY, cellSizeZ,
                                     volume->getPosition(), ids);
    if (!result) {
        console.writeMessage("Glue Volumes: not enough memory for the glued volume of " + std::to_string(count)
                             + " cells; nothing was glued.");
        cancel();
        Util::notifyObservers(context->getUpdateObservers());
        return;
    }
    stage = 3;
    result->getPainter().rebuild();
    showResult(true);
    context->operationEnded(this);
    Util::notifyObservers(context->getUpdateObservers());
}

// These conditions keep the writes of glueSlab() in range: the largest target column is topSizeX -
// 1 + maxDisplacementX = maxSizeX - 1, which is below finalSizeX. The same holds for y, and
// stackHeight bounds z.
bool GlueSubstrateOperation::fitsResult() const
{
    const uint64_t count = TotalVolume::cellCount(finalSizeX, finalSizeY, finalSizeZ);
    return finalSizeX >= maxSizeX && finalSizeY >= maxSizeY && finalSizeZ >= stackHeight
           && displacementX <= maxDisplacementX && displacementY <= maxDisplacementY && count > 0
           && count <= TotalVolume::MaxCellCount;
}

bool GlueSubstrateOperation::glueVolumes(std::vector<int> &ids)
{
    if (!fitsResult())
        return false;
    const uint64_t count = TotalVolume::cellCount(finalSizeX, finalSizeY, finalSizeZ);
    // The ids and what the glued volume is admitted with.
    const uint64_t arrays = TotalVolume::admissionBytes(finalSizeX, finalSizeY, finalSizeZ);
    const uint64_t bytes = Util::MemoryBudget::bytesFor(count, sizeof(int));
    // The ids are still held while end() creates the volume from them, so both amounts must fit
    // together. Unknown is ruled out for each term before they are added.
    if (arrays == Util::MemoryBudget::Unknown || bytes == Util::MemoryBudget::Unknown
        || !Util::MemoryBudget::fits(arrays + bytes))
        return false;
    try {
        // glueSlab() writes only cells covered by a source volume; the zero fill leaves the rest
        // empty, such as the margin beside a shifted top.
        ids.assign(size_t(count), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    readSizes();
    topCells = top->lockCells();
    baseCells = volume->lockCells();
    gluedIds = ids.data();
    unsigned t = unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    // Slabs narrower than two columns are not worth splitting here: 7 columns on 4 threads give 7
    // / 4 = 1, so a single slab does all the work.
    if (baseSizeX / t < 2 || topSizeX / t < 2)
        t = 1;
    threadCount = int(t);
    // Slabs split base and top alike: the partition's bounds are not used.
    Util::SlabPartition partition(int(t), t, 1);
    partition.runWave(this, &GlueSubstrateOperation::glueSlab);
    // The slabs read through the raw pointers, so the locks are held until the wave has returned.
    volume->unlockCells();
    top->unlockCells();
    topCells = nullptr;
    baseCells = nullptr;
    gluedIds = nullptr;
    return true;
}

// Copies one slab of the base and one of the top. Base cells land below baseHeight and top cells
// at or above it, and each source column has its own target column, so slabs never write the same
// id.
void GlueSubstrateOperation::glueSlab(int, int, unsigned slab)
{
    const size_t planeSize = size_t(finalSizeY) * finalSizeZ;
    const unsigned t = unsigned(threadCount);
    unsigned w = baseSizeX / t;
    // The last slab also takes the remainder: 103 columns in 4 slabs give 0-24, 25-49, 50-74 and
    // 75-102.
    unsigned x0 = slab * w, x1 = slab + 1 == t ? baseSizeX : (slab + 1) * w;
    for (unsigned x = x0; x < x1; ++x)
        for (unsigned y = 0; y < baseSizeY; ++y) {
            const Model::Automaton::Voxel *in = baseCells + (size_t(x) * baseSizeY + y) * baseSizeZ;
            int *out = gluedIds + size_t(x) * planeSize + size_t(y) * finalSizeZ;
            // The second bound matters when baseHeight was raised to 1 for a base without layers.
            for (unsigned z = 0; z < baseHeight && z < baseSizeZ; ++z)
                out[z] = in[z].material;
        }
    w = topSizeX / t;
    x0 = slab * w;
    x1 = slab + 1 == t ? topSizeX : (slab + 1) * w;
    for (unsigned x = x0; x < x1; ++x) {
        // Turning over about y reverses x and z together and leaves y alone, which is a rotation
        // and not a mirror image. With 60 columns and a shift of 5, column 0 goes to 64.
        const unsigned ox = (invert ? topSizeX - 1 - x : x) + displacementX;
        for (unsigned y = 0; y < topSizeY; ++y) {
            const Model::Automaton::Voxel *in = topCells + (size_t(x) * topSizeY + y) * topSizeZ;
            int *out = gluedIds + size_t(ox) * planeSize + size_t(y + displacementY) * finalSizeZ;
            for (unsigned z = topLowest; z < topEnd; ++z) {
                // With baseHeight 4 and top layers 2 to 4, the upright top fills layers 4, 5, 6;
                // inverted, layer 4 goes to 4, 3 to 5 and 2 to 6.
                const unsigned oz = invert ? baseHeight + (topEnd - 1) - z : baseHeight + z - topLowest;
                out[oz] = in[z].material;
            }
        }
    }
}

int GlueSubstrateOperation::undo()
{
    showResult(false);
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

int GlueSubstrateOperation::redo()
{
    showResult(true);
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

// The operation holds shared pointers to all three volumes, so those taken out of the document
// survive for the next undo or redo.
void GlueSubstrateOperation::showResult(bool glued)
{
    Model::Document &document = context->getDocument();
    if (glued) {
        document.addObject(result);
        document.removeObject(volume);
        document.removeObject(top);
    } else {
        document.removeObject(result);
        document.addObject(volume);
        document.addObject(top);
    }
}

} // namespace Operations
} // namespace Core
