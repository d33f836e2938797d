/*
 * Maps each known id to a newly made operation, mixing real object operations with test steps that
 * share the same context.
 */
#include "testoperationfactory.h"

#include "Core/Operations/copyobject.h"
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/moveobject.h"
#include "teststeps.h"

TestOperationFactory::TestOperationFactory(Core::OperationContext *c, QStringList *l) : context(c), log(l) {}

boost::shared_ptr<Core::Operations::Operation> TestOperationFactory::createOperation(unsigned id)
{
    // Logged before the lookup, so ids that create nothing appear as well.
    if (log)
        log->append(QString("create %1").arg(id));
    typedef boost::shared_ptr<Core::Operations::Operation> Pointer;
    switch (id) {
    case 1: return Pointer(new Core::Operations::CopyObject(context));
    case 4: return Pointer(new Core::Operations::DeleteObject(context));
    // The last argument says whether the step changes cells. With false here and true for 22, only
    // the latter reports a cell change outside undo when it ends.
    case 6: return Pointer(new TestPlainStep(context, "Change Visualization", 6, false));
    case 7: return Pointer(new Core::Operations::MoveObject(context));
    case 13: return Pointer(new TestFilmStep(context, "Isotropic Deposition", 13));
    case 19: return Pointer(new TestFilmStep(context, "Moore film deposition", 19));
    case 22: return Pointer(new TestPlainStep(context, "Planarization", 22, true));
    default: return Pointer();
    }
}
