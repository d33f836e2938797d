#ifndef MODEL_AUTOMATON_SILATTICE_H
#define MODEL_AUTOMATON_SILATTICE_H

namespace Model {
namespace Automaton {

class TotalVolume;

class SiLattice
{
public:
    explicit SiLattice(TotalVolume *volume);
    void build();

private:
    TotalVolume *volume;
};

} // namespace Automaton
} // namespace Model

#endif
