/*
 * Writes the document as XML to its known file, or to one the user picks, and reports the result
 * to the context. The static functions hold the actual work and keep no state, so another
 * operation can use them with its own name in the message.
 */
#include "Core/Operations/savedocumentoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Persistence/documentarchiver.h"
#include "Model/document.h"
#include "Util/iobserver.h"
#include "Util/logcategories.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace Core {
namespace Operations {

SaveDocumentOperation::SaveDocumentOperation(OperationContext *context)
    : Operation("Save document", OperationIds::Save)
    , context(context)
{
}

SaveDocumentOperation::~SaveDocumentOperation() = default;

void SaveDocumentOperation::setObserver(const boost::shared_ptr<Util::IObserver> &observer)
{
    this->observer = observer;
}

QString SaveDocumentOperation::askForFileName()
{
    QFileDialog dialog(nullptr, "Choose location", QDir::homePath(), "Kelvane file (*.kvl)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name without a suffix gets ".kvl", or the open dialog would not list the file.
    dialog.setDefaultSuffix("kvl");
    // A rejected dialog yields a null string, which callers recognise with isEmpty.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string for an empty list, where indexing would be invalid.
    return dialog.selectedFiles().value(0);
}

void SaveDocumentOperation::proceed()
{
    fileName = context->getDocument().getFileName();
    if (fileName.isEmpty())
        fileName = askForFileName();
    end();
}

void SaveDocumentOperation::end()
{
    // An empty name short-circuits the test, so a dismissed dialog cancels without a console
    // message, while a failed write leaves one.
    if (fileName.isEmpty() || !saveWithReport(*this, fileName, *context)) {
        context->operationCanceled(this);
        return;
    }
    if (observer)
        observer->update();
    context->operationEnded(this);
}

void SaveDocumentOperation::cancel()
{
    context->operationCanceled(this);
}

bool SaveDocumentOperation::saveDocumentFile(const QString &fileName, OperationContext &context)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qCDebug(Util::lcModel) << "Core/Operations/savedocumentoperation" << __LINE__ << Q_FUNC_INFO << "Cannot open"
                               << fileName << file.errorString();
        return false;
    }
    QXmlStreamWriter writer(&file);
    if (!Model::Persistence::DocumentArchiver::writeDocument(writer, context)) {
        qCDebug(Util::lcModel) << "Core/Operations/savedocumentoperation" << __LINE__ << Q_FUNC_INFO << "Cannot write"
                               << fileName << file.errorString();
        // Drops the partly written temporary file, so nothing incomplete can replace the target.
        file.cancelWriting();
        return false;
    }
    // Only the commit moves the finished temporary file onto the target name, so success is not
    // certain before it returns true.
    if (!file.commit()) {
        qCDebug(Util::lcModel) << "Core/Operations/savedocumentoperation" << __LINE__ << Q_FUNC_INFO << "Cannot commit"
                               << fileName << file.errorString();
        return false;
    }
    // The next plain save takes this name without asking, also when the name was chosen through
    // another operation.
    context.getDocument().setFileName(fileName);
    return true;
}

bool SaveDocumentOperation::saveWithReport(const Operation &operation, const QString &fileName,
                                           OperationContext &context)
{
    if (saveDocumentFile(fileName, context))
        return true;
    // The prefix comes from the operation passed in, so the line names the command the user
    // started.
    context.getConsole().writeMessage(operation.getName() + ": Could not write " + fileName.toStdString());
    return false;
}

} // namespace Operations
} // namespace Core
