/*
 * Fills in the three hooks that the inherited update calls around the view-options dialog. The
 * present options are loaded first; then the choices are applied and the base ends the operation,
 * or the operation is cancelled.
 */
#ifndef UI_OBSERVERS_CHANGETOTALVOLUMEVIEWOPTIONSOBSERVER_H
#define UI_OBSERVERS_CHANGETOTALVOLUMEVIEWOPTIONSOBSERVER_H

#include "Core/Operations/changetotalvolumevisualizationoptions.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/changevolumevisualizationdialog.h"

namespace Ui {
namespace Observers {

class ChangeTotalVolumeViewOptionsObserver
    : public DialogObserver<Core::Operations::ChangeTotalVolumeVisualizationOptions,
                            Ui::Operations::ChangeVolumeVisualizationDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    // Runs before the dialog is shown, so it opens with the operation's present options.
    void prepare(Core::Operations::ChangeTotalVolumeVisualizationOptions &operation,
                 Ui::Operations::ChangeVolumeVisualizationDialog &dialog) override;
    // The colours go into the registry, then the options to the operation.
    void apply(Core::Operations::ChangeTotalVolumeVisualizationOptions &operation,
               const Ui::Operations::ChangeVolumeVisualizationDialog &dialog) override;
    // Replaces an empty base hook, without which a Cancel would leave the operation neither ended
    // nor cancelled.
    void rejected(Core::Operations::ChangeTotalVolumeVisualizationOptions &operation) override;
};

} // namespace Observers
} // namespace Ui

#endif
