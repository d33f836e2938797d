/*
 * Moves data both ways between the glue operation and its dialog: the operation's size and
 * displacement limits go in before the dialog opens, and the chosen values come back after OK.
 */
#ifndef UI_OBSERVERS_GLUESUBSTRATEOBSERVER_H
#define UI_OBSERVERS_GLUESUBSTRATEOBSERVER_H

#include "Core/Operations/gluesubstrateoperation.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/gluesubstratedialog.h"

namespace Ui {
namespace Observers {

class GlueSubstrateObserver
    : public DialogObserver<Core::Operations::GlueSubstrateOperation, Ui::Operations::GlueSubstrateDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    // The limits are read from the operation at each run, so they fit the step at hand.
    void prepare(Core::Operations::GlueSubstrateOperation &operation,
                 Ui::Operations::GlueSubstrateDialog &dialog) override
    {
        dialog.setLimits(operation.getMaxSizeX(), operation.getMaxSizeY(), operation.getStackHeight(),
                         operation.getMaxDisplacementX(), operation.getMaxDisplacementY());
    }
    // Skipped on Cancel, which leaves the operation's size, displacement and invert flag as they
    // were.
    void apply(Core::Operations::GlueSubstrateOperation &operation,
               const Ui::Operations::GlueSubstrateDialog &dialog) override
    {
        operation.setFinalSize(dialog.sizeX(), dialog.sizeY(), dialog.sizeZ());
        operation.setDisplacement(dialog.displacementX(), dialog.displacementY());
        operation.setInvert(dialog.invertTopSubstrate());
    }
};

} // namespace Observers
} // namespace Ui

#endif
