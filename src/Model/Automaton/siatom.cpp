/*
 * Holds an atom with four bond slots and counts its neighbours by how fully they are bonded. Bonds
 * are pairs: slot s of an atom matches slot 3 − s of its partner, so slot 1 pairs with slot 2. A
 * removed atom is not counted, and a fixed one counts as having all four bonds.
 */
#include "Model/Automaton/siatom.h"

namespace Model {
namespace Automaton {

namespace {

// A removed or missing neighbour counts in neither; a fixed one is fully bonded.
void countNeighbor(const SiAtom *p, unsigned &notFullyBonded, unsigned &fullyBonded)
{
    if (!p)
        return;
    const int32_t s = p->getState();
    if (s == SiAtom::Removed)
        return;
    if (s == SiAtom::Fixed || p->bondCount() == 4)
        ++fullyBonded;
    else
        ++notFullyBonded;
}

} // namespace

SiAtom::SiAtom()
    : bond{nullptr, nullptr, nullptr, nullptr}, cell(nullptr), x(0.0), y(0.0), z(0.0),
      voxelIndex(-1), state(Present), fraction(1.0f), cellLessPartner(false)
{
}

SiAtom::SiAtom(const Util::Vector3D &position, SiCell *owner, bool fixed)
    : bond{nullptr, nullptr, nullptr, nullptr}, cell(owner), x(position.x), y(position.y), z(position.z),
      voxelIndex(-1), state(fixed ? Fixed : Present), fraction(1.0f), cellLessPartner(false)
{
}

SiAtom::~SiAtom()
{
    // The partners' pointers back to this atom are cleared, or they would dangle.
    for (unsigned s = 0; s < BondSlots; ++s) {
        if (bond[s])
            bond[s]->bond[3 - s] = nullptr;
    }
}

// Partners that have a cell are not written to; only those without one get their back pointer
// cleared. Afterwards all slots are null, so the destructor touches no other atom.
void SiAtom::dropBondsWithLattice()
{
    for (unsigned s = 0; s < BondSlots; ++s) {
        if (cellLessPartner && bond[s] && !bond[s]->cell)
            bond[s]->bond[3 - s] = nullptr;
        bond[s] = nullptr;
    }
}

unsigned SiAtom::bondCount() const
{
    if (getState() == Fixed)
        return 4;
    unsigned count = 0;
    for (const SiAtom *p : bond) {
        if (p && p->getState() != Removed)
            ++count;
    }
    return count;
}

void SiAtom::classifyNeighbors(unsigned &notFullyBonded, unsigned &fullyBonded) const
{
    notFullyBonded = 0;
    fullyBonded = 0;
    for (const SiAtom *p : bond)
        countNeighbor(p, notFullyBonded, fullyBonded);
}

unsigned SiAtom::secondNeighborCount() const
{
    unsigned count = 0;
    for (const SiAtom *p : bond) {
        if (!p)
            continue;
        const int32_t s = p->getState();
        // The bond back to this atom is left out. Two present neighbours with 4 and 3 bonds and a
        // fixed one give 3 + 2 + 3 = 8.
        if (s == Present)
            count += p->bondCount() - 1;
        else if (s == Fixed)
            count += 3;
    }
    return count;
}

void SiAtom::classifySecondNeighbors(unsigned &notFullyBonded, unsigned &fullyBonded) const
{
    notFullyBonded = 0;
    fullyBonded = 0;
    for (unsigned s = 0; s < BondSlots; ++s) {
        const SiAtom *p = bond[s];
        if (!p)
            continue;
        for (unsigned t = 0; t < BondSlots; ++t) {
            // This slot of the neighbour points back to this atom.
            if (t == 3 - s)
                continue;
            countNeighbor(p->bond[t], notFullyBonded, fullyBonded);
        }
    }
}

} // namespace Automaton
} // namespace Model
