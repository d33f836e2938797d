/*
 * Turns a numeric id into a new operation bound to the one stored context: real operations for
 * copy, delete and move, test steps for the other known ids. Nothing is cached, so two requests
 * for the same id give two separate objects.
 */
#include "testoperationfactory.h"

#include "Core/Operations/copyobject.h"
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/moveobject.h"
#include "Core/Operations/operationids.h"
#include "teststeps.h"

TestOperationFactory::TestOperationFactory(Core::OperationContext *c, QStringList *l) : context(c), log(l) {}

boost::shared_ptr<Core::Operations::Operation> TestOperationFactory::createOperation(unsigned id)
{
    // Logged before the switch, so an id that creates nothing still leaves its "create" line.
    if (log)
        log->append(QString("create %1").arg(id));
    typedef boost::shared_ptr<Core::Operations::Operation> Pointer;
    typedef Core::Operations::OperationIds Id;
    switch (id) {
    case Id::Copy: return Pointer(new Core::Operations::CopyObject(context));
    case Id::Delete: return Pointer(new Core::Operations::DeleteObject(context));
    case Id::ChangeViewingOptions: return Pointer(new TestPlainStep(context, "Change Visualization", Id::ChangeViewingOptions, false));
    case Id::Move: return Pointer(new Core::Operations::MoveObject(context));
    case Id::CVD: return Pointer(new TestFilmStep(context, "Isotropic Deposition", Id::CVD));
    case Id::MooreEtching: return Pointer(new TestFilmStep(context, "Moore film deposition", Id::MooreEtching));
    // The true makes end() report through cellsChangedOutsideUndo, as a plain step is no
    // ObjectOperation.
    case Id::Planarization: return Pointer(new TestPlainStep(context, "Planarization", Id::Planarization, true));
    default: return Pointer();
    }
}
