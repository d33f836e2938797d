#ifndef TESTS_SUPPORT_STEPFACTORY_H
#define TESTS_SUPPORT_STEPFACTORY_H

#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/operation.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>
#include <map>

namespace Core {
class OperationContext;
}

// Makes one operation for a context, as a row of the window's factory does.
typedef std::function<boost::shared_ptr<Core::Operations::Operation>(Core::OperationContext *)> StepMaker;

// The operation with its observer attached; the observer's dialogs have no parent.
template <class Op, class Observer>
StepMaker withObserver()
{
    return [](Core::OperationContext *context) -> boost::shared_ptr<Core::Operations::Operation> {
        auto op = boost::make_shared<Op>(context);
        op->setObserver(boost::make_shared<Observer>(context, nullptr));
        return op;
    };
}

// The operation alone, so that the test sets its values as the dialog would.
template <class Op>
StepMaker withoutObserver()
{
    return [](Core::OperationContext *context) -> boost::shared_ptr<Core::Operations::Operation> {
        return boost::make_shared<Op>(context);
    };
}

// Creates what its row makes for each id it holds, nothing for the others.
class StepFactory : public Core::Operations::IOperationFactory
{
public:
    StepFactory(Core::OperationContext *context, std::map<unsigned, StepMaker> rows)
        : context(context), rows(std::move(rows))
    {
    }

    boost::shared_ptr<Core::Operations::Operation> createOperation(unsigned id) override
    {
        const auto row = rows.find(id);
        return row == rows.end() ? boost::shared_ptr<Core::Operations::Operation>() : row->second(context);
    }

private:
    Core::OperationContext *context;
    std::map<unsigned, StepMaker> rows;
};

#endif
