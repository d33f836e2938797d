/*
 * Asks for a file name on each run, ignoring the one the document has, and hands the writing to
 * the plain save operation's static helpers. The dialog is modal, so asking, writing and reporting
 * the result all happen within a single proceed call.
 */
#include "Core/Operations/savedocumentasoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/Operations/savedocumentoperation.h"
#include "Core/operationcontext.h"
#include "Util/iobserver.h"

namespace Core {
namespace Operations {

SaveDocumentAsOperation::SaveDocumentAsOperation(OperationContext *context)
    : Operation("Save Document As", OperationIds::SaveAs)
    , context(context)
{
}

SaveDocumentAsOperation::~SaveDocumentAsOperation() = default;

void SaveDocumentAsOperation::setObserver(const boost::shared_ptr<Util::IObserver> &observer)
{
    this->observer = observer;
}

void SaveDocumentAsOperation::proceed()
{
    fileName = SaveDocumentOperation::askForFileName();
    end();
}

void SaveDocumentAsOperation::end()
{
    // A cancelled dialog ends the operation; only a failed write cancels it.
    if (!fileName.isEmpty()) {
        // The helper has already written the failure line to the console, so only the cancellation
        // is left to report.
        if (!SaveDocumentOperation::saveWithReport(*this, fileName, *context)) {
            context->operationCanceled(this);
            return;
        }
        // Reached only after a successful write; a cancelled dialog skips the observer.
        if (observer)
            observer->update();
    }
    context->operationEnded(this);
}

void SaveDocumentAsOperation::cancel()
{
    context->operationCanceled(this);
}

} // namespace Operations
} // namespace Core
