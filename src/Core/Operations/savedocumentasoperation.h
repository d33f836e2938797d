#ifndef CORE_OPERATIONS_SAVEDOCUMENTASOPERATION_H
#define CORE_OPERATIONS_SAVEDOCUMENTASOPERATION_H

#include "Core/Operations/operation.h"

#include <QString>

#include <boost/shared_ptr.hpp>

namespace Util {
class IObserver;
}

namespace Core {

class OperationContext;

namespace Operations {

// Saves the document to a file that it always asks for.
class SaveDocumentAsOperation : public Operation
{
public:
    explicit SaveDocumentAsOperation(OperationContext *context);
    ~SaveDocumentAsOperation() override;

    void proceed() override;
    void cancel() override;
    void end() override;

    void setObserver(const boost::shared_ptr<Util::IObserver> &observer);

private:
    OperationContext *context;
    QString fileName;
    boost::shared_ptr<Util::IObserver> observer;
};

} // namespace Operations
} // namespace Core

#endif
