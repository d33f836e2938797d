#ifndef CORE_OPERATIONS_ATOMICSTRUCTURESIMPLESIWETETCH_H
#define CORE_OPERATIONS_ATOMICSTRUCTURESIMPLESIWETETCH_H

#include "Core/Operations/siwetetchengine.h"

namespace Core {
namespace Operations {

// The rule-based wet etch: a surface atom stays while it keeps four bonds,
// or three bonds with at least nine second neighbours; any other goes.
class AtomicStructureSimpleSiWetEtch : public SiWetEtchEngine<AtomicStructureSimpleSiWetEtch>
{
public:
    AtomicStructureSimpleSiWetEtch(Model::Automaton::TotalVolume *volume, double etchDepth);

    static bool keeps(const Model::Automaton::SiAtom &atom);

private:
    friend class SiWetEtchEngine<AtomicStructureSimpleSiWetEtch>;

    bool removes(Model::Automaton::SiAtom *atom, unsigned) const { return !keeps(*atom); }
    void revived(Model::Automaton::SiAtom *) const {}
};

} // namespace Operations
} // namespace Core

#endif
