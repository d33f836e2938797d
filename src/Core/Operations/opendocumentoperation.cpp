/*
 * Lets the user pick a document file and, separately, reads a given file into a context's
 * document. The picked name and the dialog's starting path are function-local statics, so all
 * operations in the process share them. Picking a file stores both and goes straight on to end,
 * which tells the observer and then the context. Reading is a static function that needs no
 * operation object.
 */
#include "Core/Operations/opendocumentoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Persistence/documentarchiver.h"
#include "Model/document.h"
#include "Util/iobserver.h"
#include "Util/logcategories.h"
#include "Util/notifyobservers.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace Core {
namespace Operations {

namespace {

QString &openedFileName()
{
    static QString name;
    return name;
}

QString &lastOpenedPath()
{
    static QString path = QDir::homePath();
    return path;
}

// The reason goes to the window's console and into the box.
void reportReadError(const QString &fileName, const QString &reason, OperationContext &context)
{
    context.getConsole().writeMessage(
        QString("Open document: Could not read %1: %2").arg(fileName, reason).toStdString());
    QMessageBox::information(nullptr, "Error reading from file",
                             QString("The file %1 could not be read as a Kelvane document.\n\n%2").arg(fileName, reason),
                             QMessageBox::Ok);
}

} // namespace

OpenDocumentOperation::OpenDocumentOperation(OperationContext *context)
    : Operation("Open document", OperationIds::Open)
    , context(context)
{
}

OpenDocumentOperation::~OpenDocumentOperation() = default;

void OpenDocumentOperation::setObserver(const boost::shared_ptr<Util::IObserver> &observer)
{
    openedObserver = observer;
}

QString OpenDocumentOperation::getFileName()
{
    return openedFileName();
}

QString OpenDocumentOperation::getLastOpenedPath()
{
    return lastOpenedPath();
}

void OpenDocumentOperation::proceed()
{
    openedFileName() = QFileDialog::getOpenFileName(nullptr, "Choose file", lastOpenedPath(), "Kelvane file (*.kvl)");
    // A dismissed dialog yields an empty string, which has already replaced the shared file name
    // here; the starting path keeps its earlier value.
    if (openedFileName().isEmpty()) {
        cancel();
        return;
    }
    // The full file path is kept, not just its folder: Qt then opens the next dialog in that
    // folder with the file preselected.
    lastOpenedPath() = openedFileName();
    end();
}

void OpenDocumentOperation::end()
{
    // The observer is told first, because the context may release this operation in
    // operationEnded; no member may be used after that call.
    if (openedObserver)
        openedObserver->update();
    context->operationEnded(this);
}

void OpenDocumentOperation::cancel()
{
    context->operationCanceled(this);
}

bool OpenDocumentOperation::openDocumentFile(const QString &fileName, OperationContext &context)
{
    // Both names are stored before the file is opened, so they refer to this file even when
    // reading it fails.
    openedFileName() = fileName;
    lastOpenedPath() = fileName;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(Util::lcModel) << "Core/Operations/opendocumentoperation" << __LINE__ << Q_FUNC_INFO << "Cannot open"
                               << fileName << file.errorString();
        reportReadError(fileName, file.errorString() + ".", context);
        return false;
    }
    QString reason;
    const bool read = Model::Persistence::DocumentArchiver::readDocument(file, context, &reason);
    file.close();
    if (!read) {
        qCDebug(Util::lcModel) << "Core/Operations/opendocumentoperation" << __LINE__ << Q_FUNC_INFO << "Cannot read"
                               << fileName << reason;
        reportReadError(fileName, reason, context);
        return false;
    }
    // Both failure paths have returned by now, so the document takes the name and the observers
    // are notified only after a successful read.
    context.getDocument().setFileName(fileName);
    Util::notifyObservers(context.getUpdateObservers());
    return true;
}

} // namespace Operations
} // namespace Core
