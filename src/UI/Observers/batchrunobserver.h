#ifndef UI_OBSERVERS_BATCHRUNOBSERVER_H
#define UI_OBSERVERS_BATCHRUNOBSERVER_H

#include "Util/iobserver.h"

namespace Core {
class OperationContext;
}

namespace Ui {
class MainWindow;

namespace Observers {

// Runs the batch-run dialog for the volume that "Select volumes" chose, then
// clears every volume's mask previews and redraws them.
class BatchRunObserver : public Util::IObserver
{
public:
    BatchRunObserver(Core::OperationContext *context, MainWindow *mainWindow);
    ~BatchRunObserver() override;

    void update() override;

private:
    Core::OperationContext *context;
    MainWindow *mainWindow;
};

} // namespace Observers
} // namespace Ui

#endif
