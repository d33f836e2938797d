#ifndef CORE_OPERATIONS_OPENDOCUMENTOPERATION_H
#define CORE_OPERATIONS_OPENDOCUMENTOPERATION_H

#include "Core/Operations/operation.h"

#include <QString>

#include <boost/shared_ptr.hpp>

namespace Util {
class IObserver;
}

namespace Core {

class OperationContext;

namespace Operations {

// Asks for a document file; its observer opens it in a new main window.
class OpenDocumentOperation : public Operation
{
public:
    explicit OpenDocumentOperation(OperationContext *context);
    ~OpenDocumentOperation() override;

    void proceed() override;
    void cancel() override;
    void end() override;

    void setObserver(const boost::shared_ptr<Util::IObserver> &observer);

    // The file chosen last, shared by every window.
    static QString getFileName();
    // Where the next open dialog starts: the home folder, then the last opened file.
    static QString getLastOpenedPath();

    // Reads the file into the context's document. A file that cannot be
    // opened or read is reported in a message box and leaves the document
    // without a file name, so a later save asks for one.
    static bool openDocumentFile(const QString &fileName, OperationContext &context);

private:
    OperationContext *context;
    boost::shared_ptr<Util::IObserver> openedObserver;
};

} // namespace Operations
} // namespace Core

#endif
