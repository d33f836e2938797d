#ifndef UI_OPERATIONFACTORY_H
#define UI_OPERATIONFACTORY_H

#include "Core/Operations/ioperationfactory.h"

namespace Ui {

class MainWindowPresenter;

// Creates for each id of the operation table the operation with the observer
// that runs its dialog.
class OperationFactory : public Core::Operations::IOperationFactory
{
public:
    explicit OperationFactory(MainWindowPresenter *presenter);

    boost::shared_ptr<Core::Operations::Operation> createOperation(unsigned id) override;

private:
    MainWindowPresenter *presenter;
};

} // namespace Ui

#endif
