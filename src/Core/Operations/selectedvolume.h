#ifndef CORE_OPERATIONS_SELECTEDVOLUME_H
#define CORE_OPERATIONS_SELECTEDVOLUME_H

#include <boost/shared_ptr.hpp>

#include <string>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {

class OperationContext;

namespace Operations {

class Operation;

// How a step takes the cell volume it works on from the view's selection:
// the first selected volume, or a prompt that waits for the user to select
// one and press Enter.
class SelectedVolume
{
public:
    // The first cell volume among the selected objects; empty when there is
    // none.
    static boost::shared_ptr<Model::Automaton::TotalVolume> first(OperationContext &context);
    // Once a volume is taken: the selection is cleared and selection mode
    // goes off.
    static void release(OperationContext &context);
    // With no volume: writes the prompt line, waits for Enter (with the typed
    // line into text, when given) and turns selection mode on.
    static void prompt(OperationContext &context, Operation *operation, const std::string &line,
                       std::string *text = nullptr);
};

} // namespace Operations
} // namespace Core

#endif
