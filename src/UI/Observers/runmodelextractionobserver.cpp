/*
 * Creates a new extraction dialog under the main window on each update() and tracks it through a
 * QPointer, which closeDialog() consults.
 */
#include "UI/Observers/runmodelextractionobserver.h"

#include "Core/Operations/runmodelextraction.h"
#include "UI/Observers/destroymodelextractiondialogobserver.h"
#include "UI/Operations/extractmodeldialog.h"

#include <boost/shared_ptr.hpp>

namespace Ui {
namespace Observers {

RunModelExtractionObserver::RunModelExtractionObserver(Core::OperationContext *c, QWidget *window,
                                                       Core::Operations::RunModelExtraction *op)
    : context(c), mainWindow(window), operation(op)
{
    // The registered observer receives a bare this and no ownership, so this object must still
    // exist whenever that observer uses it.
    operation->setDestroyDialogObserver(
        boost::shared_ptr<Util::IObserver>(new DestroyModelExtractionDialogObserver(this)));
}

RunModelExtractionObserver::~RunModelExtractionObserver() = default;

void RunModelExtractionObserver::update()
{
    dialog = new Ui::Operations::ExtractModelDialog(mainWindow, operation);
    dialog->show();
}

void RunModelExtractionObserver::closeDialog()
{
    // The pointer is null before the first update() and after the dialog is destroyed; closing
    // then does nothing.
    if (dialog)
        dialog->close();
}

} // namespace Observers
} // namespace Ui
