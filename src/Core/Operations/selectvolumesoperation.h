#ifndef CORE_OPERATIONS_SELECTVOLUMESOPERATION_H
#define CORE_OPERATIONS_SELECTVOLUMESOPERATION_H

#include "Core/Operations/operation.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Util {
class IObserver;
}

namespace Core {

class OperationContext;

namespace Operations {

// "Select volumes": picks the cell volume a batch run works on, or none
// when the user types N, then hands over to the batch-run observer. Not
// undoable: a batch run leaves no undo state.
class SelectVolumesOperation : public Operation
{
public:
    explicit SelectVolumesOperation(OperationContext *context);
    ~SelectVolumesOperation() override;

    void proceed() override;
    void cancel() override;
    void end() override;

    // The chosen volume once the choice is made; empty before, or when the
    // user chose to start without one.
    boost::shared_ptr<Model::Automaton::TotalVolume> getSelectedVolume() const;
    void setObserver(const boost::shared_ptr<Util::IObserver> &observer);

private:
    OperationContext *context;
    bool ready;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    std::string text;
    boost::shared_ptr<Util::IObserver> observer;
};

} // namespace Operations
} // namespace Core

#endif
