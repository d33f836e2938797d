#ifndef MODEL_AUTOMATON_SICELL_H
#define MODEL_AUTOMATON_SICELL_H

#include "Model/Automaton/siatom.h"
#include "Util/vector3d.h"

namespace Model {
namespace Automaton {

// One diamond-cubic unit cell with its eight atoms held inline (the cell
// owns them; getAtoms() gives the array, index 0..7 in basis order). Atoms
// 0, 1, 4, 5 form one face-centred sublattice and 2, 3, 6, 7 the other.
// A cell is neither copyable nor movable: its atoms' bond pointers point
// into it.
class SiCell
{
public:
    static const int AtomCount = 8;

    // Neighbour directions (di, dj, dk), linked from the cell with the
    // smaller coordinates.
    enum Direction {
        PlusJ = 0,   // (0, +1, 0)
        PlusI = 1,   // (+1, 0, 0)
        PlusK = 2,   // (0, 0, +1)
        PlusIJ = 3,  // (+1, +1, 0)
        PlusIK = 4,  // (+1, 0, +1)
        PlusJK = 5,  // (0, +1, +1)
        DirectionCount = 6
    };

    // A turn about x, then y, then z by angles in degrees; an angle within
    // ±1e-6 is skipped. Kept apart so that the lattice can turn many points
    // with one set of cosines.
    class Rotation
    {
    public:
        Rotation(double ax, double ay, double az);
        void apply(double &x, double &y, double &z) const;

    private:
        bool turnX, turnY, turnZ;
        double cx, sx, cy, sy, cz, sz;
    };

    // The atoms of the basis at origin + basis[n], not fixed, with the seven
    // inner bonds.
    explicit SiCell(const Util::Vector3D &origin);

    SiCell(const SiCell &) = delete;
    SiCell &operator=(const SiCell &) = delete;

    SiAtom *getAtoms() { return atoms; }
    const SiAtom *getAtoms() const { return atoms; }
    SiAtom *getAtom(int n) { return &atoms[n]; }
    const SiAtom *getAtom(int n) const { return &atoms[n]; }
    Util::Vector3D getOrigin() const { return Util::Vector3D(originX, originY, originZ); }
    // 0..7, or -1 when the atom is not one of this cell's.
    int indexOf(const SiAtom *atom) const;
    // The lattice key of the cell; 0 for cells made outside a lattice.
    unsigned getKey() const { return key; }

    // Links this cell's atoms to the neighbour's for that direction; any
    // other direction links nothing.
    void linkNeighbor(SiCell *neighbor, int direction);
    void rotate(double ax, double ay, double az);
    void translate(const Util::Vector3D &v);

    // Position of atom n in unit-cell coordinates before the turn.
    static const double Basis[AtomCount][3];

private:
    friend class SiLattice;
    // An empty cell for the lattice build, which places the atoms itself
    // and then calls linkInner().
    SiCell(unsigned key, double ox, double oy, double oz);
    void linkInner();
    // See SiAtom::dropBondsWithLattice.
    void dropBondsWithLattice();
    void placeAtom(int n, double x, double y, double z, int32_t voxelIndex, int32_t state);

    SiAtom atoms[AtomCount];
    double originX;
    double originY;
    double originZ;
    unsigned key;
};

} // namespace Automaton
} // namespace Model

#endif
