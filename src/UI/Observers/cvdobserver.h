/*
 * Passes the choices of the anisotropic deposition dialog to the film-deposition operation, while
 * the inherited update runs the dialog and ends the step.
 */
#ifndef UI_OBSERVERS_CVDOBSERVER_H
#define UI_OBSERVERS_CVDOBSERVER_H

#include "Core/Operations/anisotropicfilmdepositionoperation.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/anisotropicdepositiondialog.h"

namespace Ui {
namespace Observers {

// The observer of the PVD step.
class CVDObserver
    : public DialogObserver<Core::Operations::AnisotropicFilmDepositionOperation,
                            Ui::Operations::AnisotropicDepositionDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    // Called after OK and before the base ends the step, so the four values are in place by then.
    // A Cancel skips it and leaves the operation untouched, since rejected is not overridden.
    void apply(Core::Operations::AnisotropicFilmDepositionOperation &operation,
               const Ui::Operations::AnisotropicDepositionDialog &dialog) override
    {
        operation.setThickness(float(dialog.thickness()));
        operation.setMaterial(int(dialog.material()));
        operation.setHorizontalRatio(float(dialog.horizontalRatio()));
        operation.setDepositSide(dialog.depositSide());
    }
};

} // namespace Observers
} // namespace Ui

#endif
