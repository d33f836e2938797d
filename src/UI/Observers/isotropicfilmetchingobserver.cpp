/*
 * Runs the isotropic etching dialog for the current operation and, after OK, sets thickness and
 * material and ends the step. The dialog also needs a process description, which is fetched by
 * name from the process factory.
 */
#include "UI/Observers/isotropicfilmetchingobserver.h"

#include "Core/Operations/isotropicfilmetchingoperation.h"
#include "Core/operationcontext.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/isotropicetchingdialog.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

IsotropicFilmEtchingObserver::IsotropicFilmEtchingObserver(Core::OperationContext *c, QWidget *parent)
    : context(c), dialogParent(parent)
{
}

IsotropicFilmEtchingObserver::~IsotropicFilmEtchingObserver() = default;

void IsotropicFilmEtchingObserver::update()
{
    // Held for the whole call: the end releases the context's reference.
    const boost::shared_ptr<Core::Operations::IsotropicFilmEtchingOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::IsotropicFilmEtchingOperation>(context->getCurrentOperation());
    if (!operation)
        return;
    // Looked up at each update, so the dialog gets what the factory holds now. The text is a
    // lookup key and has to match the factory's name for the process.
    const Model::Process::Process process =
        Model::Process::ProcessFactory::instance()->getProcess(QStringLiteral("Isotropic Etching"));
    Ui::Operations::IsotropicEtchingDialog dialog(process, dialogParent);
    // A dismissed dialog leaves the operation unchanged and not ended.
    if (dialog.exec() != QDialog::Accepted)
        return;
    operation->setThickness(float(dialog.thickness()));
    operation->setMaterial(int(dialog.material()));
    operation->end();
}

} // namespace Observers
} // namespace Ui
