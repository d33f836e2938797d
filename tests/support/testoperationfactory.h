#ifndef TESTS_SUPPORT_TESTOPERATIONFACTORY_H
#define TESTS_SUPPORT_TESTOPERATIONFACTORY_H

#include "Core/Operations/ioperationfactory.h"

#include <QStringList>

namespace Core {
class OperationContext;
}

// The ids the tests use: 1 copy, 4 delete, 7 move (the real operations);
// 13 "Isotropic Deposition" and 19 "Moore film deposition" (undoable test
// film steps); 22 "Planarization" (a test step that changes cells without
// being undoable); 6 "Change Visualization" (not undoable, no cell change).
// Every other id creates nothing. With a log, each call appends "create <id>".
class TestOperationFactory : public Core::Operations::IOperationFactory
{
public:
    explicit TestOperationFactory(Core::OperationContext *context, QStringList *log = nullptr);
    boost::shared_ptr<Core::Operations::Operation> createOperation(unsigned id) override;

private:
    Core::OperationContext *context;
    QStringList *log;
};

#endif
