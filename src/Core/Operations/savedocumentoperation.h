#ifndef CORE_OPERATIONS_SAVEDOCUMENTOPERATION_H
#define CORE_OPERATIONS_SAVEDOCUMENTOPERATION_H

#include "Core/Operations/operation.h"

#include <QString>

#include <boost/shared_ptr.hpp>

namespace Util {
class IObserver;
}

namespace Core {

class OperationContext;

namespace Operations {

// Saves the document to its own file, asking for one only when it has none.
class SaveDocumentOperation : public Operation
{
public:
    explicit SaveDocumentOperation(OperationContext *context);
    ~SaveDocumentOperation() override;

    void proceed() override;
    void cancel() override;
    void end() override;

    void setObserver(const boost::shared_ptr<Util::IObserver> &observer);

    // Writes the document through a save file, so a failed save leaves the
    // old file as it was. The document takes the file name only on success.
    static bool saveDocumentFile(const QString &fileName, OperationContext &context);
    // Saves and, when that fails, writes the operation's failure line.
    static bool saveWithReport(const Operation &operation, const QString &fileName,
                               OperationContext &context);
    static QString askForFileName();

private:
    OperationContext *context;
    QString fileName;
    boost::shared_ptr<Util::IObserver> observer;
};

} // namespace Operations
} // namespace Core

#endif
