/*
 * Takes the current operation from the context, runs the modal batch-run dialog on the volume it
 * selected, and then resets the mask previews of the document's total volumes.
 */
#include "UI/Observers/batchrunobserver.h"

#include "Core/Operations/selectvolumesoperation.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/BatchRun/runprocessesdialog.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

BatchRunObserver::BatchRunObserver(Core::OperationContext *c, MainWindow *window) : context(c), mainWindow(window)
{
}

BatchRunObserver::~BatchRunObserver() = default;

void BatchRunObserver::update()
{
    const boost::shared_ptr<Core::Operations::SelectVolumesOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::SelectVolumesOperation>(context->getCurrentOperation());
    // The cast gives null for a missing operation as well as for one of another type.
    if (!operation)
        return;
    {
        RunProcessesDialog dialog(mainWindow, operation->getSelectedVolume(), context);
        // The result is ignored, so the previews are cleared after a cancel too.
        dialog.exec();
    }
    for (const auto &object : context->getDocument().getObjects()) {
        const auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (!volume)
            continue;
        volume->clearBottomMask();
        volume->clearTopMask();
        // Comes after both masks are cleared, so one rebuild covers both.
        volume->getPainter().rebuild();
    }
}

} // namespace Observers
} // namespace Ui
