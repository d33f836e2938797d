#ifndef CORE_OPERATIONS_SIETCHING_CONTINUOSWETETCHING_H
#define CORE_OPERATIONS_SIETCHING_CONTINUOSWETETCHING_H

#include "Core/Operations/SiEtching/atomicconfiguration.h"
#include "Core/Operations/SiEtching/siwetetchengine.h"

namespace Core {
namespace Operations {

// The continuous wet etch: every surface atom keeps a remaining fraction
// that its configuration wears down by rate · time step per step; it goes
// once the fraction falls below 1e-6. Fully bonded atoms never wear.
class ContinuosWetEtching : public SiWetEtchEngine<ContinuosWetEtching>
{
public:
    static const unsigned ConfigurationCount = 34;
    static const double TimeStep;

    // etchDepth: a world length; the lattice's unit cell has edge 1.
    ContinuosWetEtching(Model::Automaton::TotalVolume *volume, double etchDepth);

    // The listed configuration of the counts, or UnknownConfiguration (logged).
    AtomicConfiguration getAtomicConfiguration(unsigned ns1, unsigned nb1, unsigned ns2, unsigned nb2) const;
    // Wear per unit of time of an atom with these counts. An unlisted
    // combination with at most one present partner goes in its first step
    // (rate 10); any other takes the rate of the nearest listed
    // configuration, nearest first by (ns1, nb1), then by (ns2, nb2).
    double rateOf(unsigned ns1, unsigned nb1, unsigned ns2, unsigned nb2) const;
    double getRate(AtomicConfiguration configuration) const { return rates[configuration]; }

    // The rule, judged at the start of a step.

    // Wears the atom down by one step of its configuration.
    Verdict judge(Model::Automaton::SiAtom *atom);
    void revived(Model::Automaton::SiAtom *atom) const { atom->setFraction(1.0f); }

    double timeStep;
    double rates[ConfigurationCount];
};

} // namespace Operations
} // namespace Core

#endif
