/*
 * Runs the isotropic deposition dialog for the current operation and, after OK, sets thickness and
 * material and ends the step.
 */
#include "UI/Observers/isotropicfilmdepositionobserver.h"

#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "Core/operationcontext.h"
#include "UI/Operations/isotropicdepositiondialog.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

IsotropicFilmDepositionObserver::IsotropicFilmDepositionObserver(Core::OperationContext *c, QWidget *parent)
    : context(c), dialogParent(parent)
{
}

IsotropicFilmDepositionObserver::~IsotropicFilmDepositionObserver() = default;

void IsotropicFilmDepositionObserver::update()
{
    // Held for the whole call: the end releases the context's reference.
    const boost::shared_ptr<Core::Operations::IsotropicFilmDepositionOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::IsotropicFilmDepositionOperation>(
            context->getCurrentOperation());
    // Null when there is no current operation or it is of another type.
    if (!operation)
        return;
    Ui::Operations::IsotropicDepositionDialog dialog(dialogParent);
    // A dismissed dialog calls neither end nor cancel, so the operation keeps its values.
    if (dialog.exec() != QDialog::Accepted)
        return;
    operation->setThickness(float(dialog.thickness()));
    operation->setMaterial(int(dialog.material()));
    // Stays last, so the step ends with the values just set.
    operation->end();
}

} // namespace Observers
} // namespace Ui
