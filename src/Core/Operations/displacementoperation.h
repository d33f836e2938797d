#ifndef CORE_OPERATIONS_DISPLACEMENTOPERATION_H
#define CORE_OPERATIONS_DISPLACEMENTOPERATION_H

#include "Core/Operations/objectoperation.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Model {
class Object;
}

namespace Core {

class OperationContext;

namespace Operations {

// The console dialogue Copy and Move share: a selection, then a displacement
// typed or clicked in, then the derived class applies it.
class DisplacementOperation : public ObjectOperation
{
public:
    void proceed() override;
    void cancel() override;
    void end() override;

protected:
    // prefix starts every console line ("Copy", "Move"); selectPrompt asks for
    // the selection, doneMessage reports the end.
    DisplacementOperation(const std::string &name, int id, OperationContext *context, const std::string &prefix,
                          const std::string &selectPrompt, const std::string &doneMessage);
    ~DisplacementOperation() override;

    // Takes the selected objects into objects; false when it has cancelled.
    virtual bool takeObjects(const std::vector<boost::shared_ptr<Model::Object>> &selected) = 0;
    // Applies the entered displacement to the document.
    virtual void apply() = 0;

    OperationContext *context;
    std::vector<boost::shared_ptr<Model::Object>> objects;
    // 0 waiting for a selection, 1 waiting for the displacement, 3 complete.
    int stage;
    Util::Vector3D displacement;

private:
    void requestDisplacement();

    const std::string prefix;
    const std::string selectPrompt;
    const std::string doneMessage;
    bool vectorEntered;
    Util::Vector3D startPoint;
    int clickPending;
};

} // namespace Operations
} // namespace Core

#endif
