/*
 * Holds the keep-or-remove rule that the shared etch engine applies to surface atoms, and
 * instantiates the engine for it.
 */
#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"

namespace Core {
namespace Operations {

template class SiWetEtchEngine<AtomicStructureSimpleSiWetEtch>;

AtomicStructureSimpleSiWetEtch::AtomicStructureSimpleSiWetEtch(Model::Automaton::TotalVolume *volume,
                                                               double etchDepth)
    : SiWetEtchEngine<AtomicStructureSimpleSiWetEtch>(volume, etchDepth)
{
}

bool AtomicStructureSimpleSiWetEtch::keeps(const Model::Automaton::SiAtom &atom)
{
    const unsigned bonds = atom.bondCount();
    if (bonds >= 4)
        return true;
    // With three bonds, 9 second neighbours keep the atom and 8 do not; with two bonds their
    // number no longer matters.
    return bonds == 3 && atom.secondNeighborCount() >= 9;
}

} // namespace Operations
} // namespace Core
