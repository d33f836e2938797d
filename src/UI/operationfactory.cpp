#include "UI/operationfactory.h"

#include "Core/Operations/operation.h"
#include "UI/mainwindowpresenter.h"

namespace Ui {

OperationFactory::OperationFactory(MainWindowPresenter *presenter)
    : presenter(presenter)
{
}

boost::shared_ptr<Core::Operations::Operation> OperationFactory::createOperation(unsigned id)
{
    Core::OperationContext *context = &presenter->getOperationContext();
    QWidget *window = presenter->getMainWindow();
    (void)context;
    (void)window;

    boost::shared_ptr<Core::Operations::Operation> operation;
    switch (id) {
    default:
        // 0, 5, 21, 25, 31 to 999, above 1000, and the ids whose operation is not built yet.
        break;
    }
    return operation;
}

} // namespace Ui
