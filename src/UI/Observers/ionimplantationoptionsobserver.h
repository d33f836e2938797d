/*
 * Hands the annealing distance, implantation depth and doped material from the dialog to the
 * ion-implantation operation within the inherited dialog sequence.
 */
#ifndef UI_OBSERVERS_IONIMPLANTATIONOPTIONSOBSERVER_H
#define UI_OBSERVERS_IONIMPLANTATIONOPTIONSOBSERVER_H

#include "Core/Operations/ionimplantationoperation.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"

namespace Ui {
namespace Observers {

class IonImplantationOptionsObserver
    : public DialogObserver<Core::Operations::IonImplantationOperation, Ui::Operations::IonImplantationOptionsDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    // The base calls this after OK and ends the operation next, so a new dialog value has to be
    // passed on here to count.
    void apply(Core::Operations::IonImplantationOperation &operation,
               const Ui::Operations::IonImplantationOptionsDialog &dialog) override
    {
        operation.setAnnealingDistance(dialog.annealingDistance());
        operation.setImplantationDepth(dialog.implantationDepth());
        operation.setDopedMaterial(int(dialog.dopedMaterial()));
    }
};

} // namespace Observers
} // namespace Ui

#endif
