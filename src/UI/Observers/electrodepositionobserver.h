/*
 * Gives the electrodeposition operation its thickness, material and conducting material from the
 * dialog, within the inherited dialog sequence.
 */
#ifndef UI_OBSERVERS_ELECTRODEPOSITIONOBSERVER_H
#define UI_OBSERVERS_ELECTRODEPOSITIONOBSERVER_H

#include "Core/Operations/electrodepositionoperation.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/electrodepositiondialog.h"

namespace Ui {
namespace Observers {

class ElectrodepositionObserver
    : public DialogObserver<Core::Operations::ElectrodepositionOperation, Ui::Operations::ElectrodepositionDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    // FilmDialogObserver covers only thickness and material, so the conducting material needs an
    // apply of its own. It runs after OK and before the step ends.
    void apply(Core::Operations::ElectrodepositionOperation &operation,
               const Ui::Operations::ElectrodepositionDialog &dialog) override
    {
        operation.setThickness(float(dialog.thickness()));
        operation.setMaterial(int(dialog.material()));
        operation.setConductingMaterial(int(dialog.conductingMaterial()));
    }
};

} // namespace Observers
} // namespace Ui

#endif
