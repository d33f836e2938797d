/*
 * Hands the depth and the doped material from the doping dialog to the doping operation within the
 * inherited dialog sequence.
 */
#ifndef UI_OBSERVERS_DOPINGOPTIONSOBSERVER_H
#define UI_OBSERVERS_DOPINGOPTIONSOBSERVER_H

#include "Core/Operations/dopingoperation.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/dopingoptionsdialog.h"

namespace Ui {
namespace Observers {

class DopingOptionsObserver
    : public DialogObserver<Core::Operations::DopingOperation, Ui::Operations::DopingOptionsDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    // Runs only after OK. The base ends the operation straight afterwards, so both values must be
    // set here.
    void apply(Core::Operations::DopingOperation &operation, const Ui::Operations::DopingOptionsDialog &dialog) override
    {
        operation.setDepth(dialog.dopingDepth());
        operation.setDopedMaterial(dialog.dopedMaterial());
    }
};

} // namespace Observers
} // namespace Ui

#endif
