/*
 * Collects a resist material and two masks, then develops that resist on the selected volume. The
 * masks are kept in the operation and, once there is a volume, also set on it as a preview. Ending
 * needs the film, while masks that were never set pass as 0 × 0 images. The preview is removed
 * from the volume both on success and on cancel.
 */
#include "Core/Operations/photolithographyoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/Operations/photolithography.h"
#include "Core/Operations/processsteps.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/material.h"
#include "Util/iobserver.h"

namespace Core {
namespace Operations {

PhotolithographyOperation::PhotolithographyOperation(OperationContext *c)
    : ProcessStep<Operation>("Photolithography", OperationIds::Photolithography, c),
      film(0), filmSet(false), bottomMaskHeight(0),
      bottomMaskWidth(0), topMaskHeight(0), topMaskWidth(0)
{
}

PhotolithographyOperation::~PhotolithographyOperation() = default;

void PhotolithographyOperation::cancel()
{
    // The masks on the volume were only a preview of this step.
    if (volume) {
        volume->setBottomMask(QBitArray(), 0, 0);
        volume->setTopMask(QBitArray(), 0, 0);
        Util::notifyObservers(context->getUpdateObservers());
    }
    context->getConsole().writeMessage(getName() + ": Operation Canceled!");
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

void PhotolithographyOperation::setFilm(int material)
{
    film = material;
    filmSet = true;
    ++stage;
}

void PhotolithographyOperation::setBottomMask(const QBitArray &bits, unsigned width, unsigned height)
{
    bottomMask = bits;
    bottomMaskWidth = width;
    bottomMaskHeight = height;
    // A mask may arrive before the volume does; it is then only stored, without a preview, and end
    // works from the stored copy.
    if (volume) {
        volume->setBottomMask(bits, width, height);
        Util::notifyObservers(context->getUpdateObservers());
    }
}

void PhotolithographyOperation::setTopMask(const QBitArray &bits, unsigned width, unsigned height)
{
    topMask = bits;
    topMaskWidth = width;
    topMaskHeight = height;
    if (volume) {
        volume->setTopMask(bits, width, height);
        Util::notifyObservers(context->getUpdateObservers());
    }
}

void PhotolithographyOperation::end()
{
    if (!filmSet) {
        cancel();
        return;
    }
    if (!beginEnd(VolumeTakenStage))
        return;
    Photolithography algorithm(volume.get(), film, bottomMask, bottomMaskWidth, bottomMaskHeight, topMask,
                               topMaskWidth, topMaskHeight);
    // Checking the masks before the run gives a wrong size its own message instead of the memory
    // one. If both masks are wrong, only the top one is named.
    if (!algorithm.isTopMaskValid() || !algorithm.isBottomMaskValid()) {
        context->getConsole().writeMessage(
            getName() + (algorithm.isTopMaskValid() ? ": The bottom mask" : ": The top mask")
            + " does not hold one bit per pixel of its size; nothing was developed.");
        cancel();
        return;
    }
    // Both masks are known to fit here, so false can only mean that the maps or the fronts could
    // not be allocated.
    if (!algorithm.runPhotolithography()) {
        refuseForMemory();
        return;
    }
    context->cellsChangedOutsideUndo(getName());
    // This clears only the volume's masks; the operation's own copies must stay intact because the
    // stale-lattice decision below still reads them.
    volume->setBottomMask(QBitArray(), 0, 0);
    volume->setTopMask(QBitArray(), 0, 0);
    finishEnd(ProcessSteps::Photolithography::siLatticeStale(
        {film, bottomMask, bottomMaskWidth, bottomMaskHeight, topMask, topMaskWidth, topMaskHeight}));
}

} // namespace Operations
} // namespace Core
