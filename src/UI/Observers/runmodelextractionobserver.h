#ifndef UI_OBSERVERS_RUNMODELEXTRACTIONOBSERVER_H
#define UI_OBSERVERS_RUNMODELEXTRACTIONOBSERVER_H

#include "Util/iobserver.h"

#include "UI/Operations/extractmodeldialog.h"

#include <QPointer>

class QWidget;

namespace Core {
class OperationContext;
namespace Operations {
class RunModelExtraction;
}
} // namespace Core

namespace Ui {
namespace Observers {

// Opens the modeless model-extraction dialog and closes it on request. Its
// constructor hands the operation the observer that closes the dialog.
class RunModelExtractionObserver : public Util::IObserver
{
public:
    RunModelExtractionObserver(Core::OperationContext *context, QWidget *mainWindow,
                               Core::Operations::RunModelExtraction *operation);
    ~RunModelExtractionObserver() override;

    // Shows the dialog and returns at once.
    void update() override;
    void closeDialog();

private:
    Core::OperationContext *context;
    QWidget *mainWindow;
    // Cleared by Qt when the dialog deletes itself after closing.
    QPointer<Ui::Operations::ExtractModelDialog> dialog;
    Core::Operations::RunModelExtraction *operation;
};

} // namespace Observers
} // namespace Ui

#endif
