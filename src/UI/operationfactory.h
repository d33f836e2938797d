#ifndef UI_OPERATIONFACTORY_H
#define UI_OPERATIONFACTORY_H

#include "Core/Operations/ioperationfactory.h"

namespace Ui {

class MainWindowPresenter;

// Creates for each operation id the operation with the observer that runs
// its dialog. The only place that says which action starts which class.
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
