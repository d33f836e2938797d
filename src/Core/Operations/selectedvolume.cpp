/*
 * Finds a cell volume among the view's selected objects, or asks for one on the console. No state
 * is kept here: the selection, its mode and the console all belong to the context that is passed
 * in.
 */
#include "Core/Operations/selectedvolume.h"

#include "Core/iconsole.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"

#include <boost/pointer_cast.hpp>

namespace Core {
namespace Operations {

boost::shared_ptr<Model::Automaton::TotalVolume> SelectedVolume::first(OperationContext &context)
{
    for (const auto &object : context.getViewInputState().getSelectedObjects()) {
        // The selection can hold objects of other types; the cast gives null for those and the
        // search goes on to the next object.
        const auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (volume)
            return volume;
    }
    return boost::shared_ptr<Model::Automaton::TotalVolume>();
}

void SelectedVolume::release(OperationContext &context)
{
    context.getSelection().clear();
    context.getSelection().setSelectionMode(false);
}

void SelectedVolume::prompt(OperationContext &context, Operation *operation, const std::string &line,
                            std::string *text)
{
    IConsole &console = context.getConsole();
    console.writeMessage(line);
    if (text)
        console.requestText(operation, text);
    console.waitForEnter(operation);
    context.getSelection().setSelectionMode(true);
}

} // namespace Operations
} // namespace Core
