/*
 * Looks an operation id up in the operation table and lets the row it finds build the operation,
 * with parents fetched from the presenter at that moment.
 */
#include "UI/operationfactory.h"

#include "Core/Operations/operation.h"
#include "UI/mainwindow.h"
#include "UI/mainwindowpresenter.h"
#include "UI/operationtable.h"

namespace Ui {

OperationFactory::OperationFactory(MainWindowPresenter *presenter)
    : presenter(presenter)
{
}

boost::shared_ptr<Core::Operations::Operation> OperationFactory::createOperation(unsigned id)
{
    const OperationTable::Row *row = OperationTable::find(id);
    if (!row)
        return boost::shared_ptr<Core::Operations::Operation>();
    // Taken afresh for every creation; the observers use the window as their dialogs' parent.
    QWidget *dialogParent = presenter->getMainWindow();
    // The cast gives a null window when the presenter's widget is not a MainWindow, while
    // dialogParent still holds that widget.
    const OperationTable::Parents parents = {&presenter->getOperationContext(), dialogParent,
                                             qobject_cast<MainWindow *>(dialogParent)};
    return row->make(parents, row->observe);
}

} // namespace Ui
