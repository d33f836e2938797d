/*
 * Turns the compatible material ids of a named process into a table of flags.
 */
#include "Core/Operations/materialset.h"

#include "Model/Process/processfactory.h"

namespace Core {
namespace Operations {

MaterialSet::MaterialSet(const QString &processName) : empty(true)
{
    const Model::Process::Process process = Model::Process::ProcessFactory::instance()->getProcess(processName);
    // Id 0 marks a process that was not found.
    if (process.getId() == 0)
        return;
    for (const unsigned id : process.getCompatibleMaterialIds()) {
        // Ids 2 and 5 give six entries, with only those two true.
        if (id >= members.size())
            members.resize(size_t(id) + 1, false);
        members[id] = true;
        empty = false;
    }
}

} // namespace Operations
} // namespace Core
