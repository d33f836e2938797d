#include "Model/Automaton/silattice.h"

namespace Model {
namespace Automaton {

SiLattice::SiLattice(TotalVolume *v) : volume(v) {}

void SiLattice::build() {}

} // namespace Automaton
} // namespace Model
