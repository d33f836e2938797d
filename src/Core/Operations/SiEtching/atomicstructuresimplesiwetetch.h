#ifndef CORE_OPERATIONS_SIETCHING_ATOMICSTRUCTURESIMPLESIWETETCH_H
#define CORE_OPERATIONS_SIETCHING_ATOMICSTRUCTURESIMPLESIWETETCH_H

#include "Core/Operations/SiEtching/siwetetchengine.h"

namespace Core {
namespace Operations {

// The rule-based wet etch: a surface atom stays while it keeps four bonds,
// or three bonds with at least nine second neighbours; any other goes.
class AtomicStructureSimpleSiWetEtch : public SiWetEtchEngine<AtomicStructureSimpleSiWetEtch>
{
public:
    // etchDepth: a world length; the lattice's unit cell has edge 1.
    AtomicStructureSimpleSiWetEtch(Model::Automaton::TotalVolume *volume, double etchDepth);

    static bool keeps(const Model::Automaton::SiAtom &atom);

    // The rule, judged at the start of a step.

    Verdict judge(Model::Automaton::SiAtom *atom) const { return keeps(*atom) ? Keep : Remove; }
    void revived(Model::Automaton::SiAtom *) const {}
};

} // namespace Operations
} // namespace Core

#endif
