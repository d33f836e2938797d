/*
 * Links the planarization step to its options dialog. The volume's height goes into the dialog as
 * its limit, the two chosen heights come back into the operation, and a rejected dialog cancels
 * the operation.
 */
#ifndef UI_OBSERVERS_PLANARIZATIONOBSERVER_H
#define UI_OBSERVERS_PLANARIZATIONOBSERVER_H

#include "Core/Operations/Planarization/planarizationoperation.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/planarizationoptionsdialog.h"

namespace Ui {
namespace Observers {

class PlanarizationObserver
    : public DialogObserver<Core::Operations::PlanarizationOperation, Ui::Operations::PlanarizationOptionsDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    void prepare(Core::Operations::PlanarizationOperation &operation,
                 Ui::Operations::PlanarizationOptionsDialog &dialog) override
    {
        // Read from the operation on each prepare(), so the limit follows the current volume
        // rather than a fixed number.
        dialog.setHeightLimit(operation.getVolumeHeight());
    }
    void apply(Core::Operations::PlanarizationOperation &operation,
               const Ui::Operations::PlanarizationOptionsDialog &dialog) override
    {
        // apply() takes the dialog as const: it can read the limits but not alter them.
        operation.setMaximumHeight(dialog.maximumHeight());
        operation.setMinimumHeight(dialog.minimumHeight());
    }
    void rejected(Core::Operations::PlanarizationOperation &operation) override { operation.cancel(); }
};

} // namespace Observers
} // namespace Ui

#endif
