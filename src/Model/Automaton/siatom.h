#ifndef MODEL_AUTOMATON_SIATOM_H
#define MODEL_AUTOMATON_SIATOM_H

#include "Util/vector3d.h"

#include <atomic>
#include <cstdint>

namespace Model {
namespace Automaton {

class SiCell;

// One silicon atom of the lattice, or a boundary atom made by the etches.
// Bonds are plain pointers that always come in pairs: the partner in slot s
// has this atom in its slot 3 - s. The destructor clears the partners' back
// pointers, so atoms may be destroyed in any order.
//
// The state is read and written as a relaxed atomic because the etch workers
// may write the same value into one atom from two threads.
class SiAtom
{
public:
    enum State {
        Removed = 0,
        Present = 1,
        Fixed = 3    // never removed: material the etch does not attack, or outside the volume
    };
    static const unsigned BondSlots = 4;

    // voxelIndex -1, state Fixed when fixed else Present, no bonds, fraction 1.
    SiAtom(const Util::Vector3D &position, SiCell *cell, bool fixed);
    ~SiAtom();

    SiAtom(const SiAtom &) = delete;
    SiAtom &operator=(const SiAtom &) = delete;

    // a.bond[slot] = b and b.bond[3 - slot] = a; a slot of 4 or more links nothing.
    static void link(SiAtom *a, SiAtom *b, unsigned slot)
    {
        if (slot >= BondSlots)
            return;
        a->bond[slot] = b;
        b->bond[3 - slot] = a;
        if (!a->cell || !b->cell) {
            a->cellLessPartner = true;
            b->cellLessPartner = true;
        }
    }

    // 4 for a fixed atom, otherwise the partners that are not removed.
    unsigned bondCount() const;
    // Over the partners that are not removed: fully bonded when fixed or with
    // four bonds, otherwise not fully bonded.
    void classifyNeighbors(unsigned &notFullyBonded, unsigned &fullyBonded) const;
    // Present partner: its bondCount - 1; fixed partner: 3; others nothing.
    unsigned secondNeighborCount() const;
    // The partners' partners other than this atom (whatever the partner's
    // state), classified like classifyNeighbors.
    void classifySecondNeighbors(unsigned &notFullyBonded, unsigned &fullyBonded) const;

    int32_t getVoxelIndex() const { return voxelIndex; }
    void setVoxelIndex(int32_t index) { voxelIndex = index; }
    int32_t getState() const { return state.load(std::memory_order_relaxed); }
    void setState(int32_t s) { state.store(s, std::memory_order_relaxed); }
    float getFraction() const { return fraction; }
    void setFraction(float f) { fraction = f; }
    // Null for an empty slot or a slot of 4 or more.
    SiAtom *getBond(unsigned slot) const { return slot < BondSlots ? bond[slot] : nullptr; }
    // The owning cell; null for atoms made by the etches.
    SiCell *getCell() const { return cell; }
    Util::Vector3D getPosition() const { return Util::Vector3D(x, y, z); }

private:
    friend class SiCell;
    // Atoms held inside a cell; the cell sets them up.
    SiAtom();
    // link() between two atoms of cells.
    static void pair(SiAtom *a, SiAtom *b, unsigned slot)
    {
        a->bond[slot] = b;
        b->bond[3 - slot] = a;
    }
    // For a whole lattice going at once: only partners without a cell can
    // outlive it, so only their back pointers are cleared; then this atom's
    // own bonds are dropped.
    void dropBondsWithLattice();

    // Laid out for size (80 bytes, the flag sits in padding): a lattice holds millions of atoms.
    SiAtom *bond[BondSlots];
    SiCell *cell;
    double x;
    double y;
    double z;
    int32_t voxelIndex;
    std::atomic<int32_t> state;
    float fraction;
    // Set once linked to an atom without a cell (a boundary atom).
    bool cellLessPartner;
};

} // namespace Automaton
} // namespace Model

#endif
