#include "UI/operationfactory.h"

#include "Core/Operations/copyobject.h"
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/moveobject.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/savedocumentasoperation.h"
#include "Core/Operations/savedocumentoperation.h"
#include "UI/Observers/documentopenedobserver.h"
#include "UI/Observers/documentsavedobserver.h"
#include "UI/mainwindow.h"
#include "UI/mainwindowpresenter.h"

namespace Ui {

namespace {

// Builds the operation of a row with the context and, when the row has one,
// attaches the observer made by makeObserver.
template <class Op>
boost::shared_ptr<Core::Operations::Operation> withoutObserver(Core::OperationContext *context)
{
    return boost::shared_ptr<Core::Operations::Operation>(new Op(context));
}

template <class Op>
boost::shared_ptr<Core::Operations::Operation> withObserver(Core::OperationContext *context,
                                                            Util::IObserver *observer)
{
    boost::shared_ptr<Op> operation(new Op(context));
    operation->setObserver(boost::shared_ptr<Util::IObserver>(observer));
    return operation;
}

} // namespace

OperationFactory::OperationFactory(MainWindowPresenter *presenter)
    : presenter(presenter)
{
}

boost::shared_ptr<Core::Operations::Operation> OperationFactory::createOperation(unsigned id)
{
    using namespace Core::Operations;
    Core::OperationContext *context = &presenter->getOperationContext();
    MainWindow *window = qobject_cast<MainWindow *>(presenter->getMainWindow());

    switch (id) {
    case 1:
        return withoutObserver<CopyObject>(context);
    case 4:
        return withoutObserver<DeleteObject>(context);
    case 7:
        return withoutObserver<MoveObject>(context);
    case 9:
        return withObserver<SaveDocumentOperation>(context, new Observers::DocumentSavedObserver(window));
    case 10:
        return withObserver<SaveDocumentAsOperation>(context, new Observers::DocumentSavedObserver(window));
    case 11:
        return withObserver<OpenDocumentOperation>(context, new Observers::DocumentOpenedObserver);
    default:
        // 0, 5, 21, 25, 31 to 999 and above 1000 create nothing, and so do the
        // ids whose operation is not part of the program yet.
        return boost::shared_ptr<Operation>();
    }
}

} // namespace Ui
