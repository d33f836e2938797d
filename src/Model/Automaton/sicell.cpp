/*
 * Builds the bond network of a diamond lattice from two tables, one for the bonds inside a cell
 * and one for those to its upper neighbours, and moves cells as rigid bodies. A cell gets its
 * atoms' positions first, then its inner bonds, then its links to neighbours as those exist. Bonds
 * are pointers between atoms, so turning or shifting a cell leaves them as they are.
 */
#include "Model/Automaton/sicell.h"

#include <cmath>

namespace Model {
namespace Automaton {

static_assert(sizeof(SiAtom) <= 80, "a lattice holds millions of atoms: keep SiAtom small");
// With 8-byte pointers, eight atoms of 80 bytes take 640; three doubles and the key bring that to
// 668, padded to 672.
static_assert(sizeof(SiCell) <= 672, "a lattice holds millions of cells: keep SiCell small");

// The link tables address atoms by their row here, so reordering the rows would bond the wrong
// atoms.
const double SiCell::Basis[SiCell::AtomCount][3] = {
    {0.0, 0.0, 0.0},     {0.5, 0.5, 0.0},     {0.25, 0.25, 0.25}, {0.75, 0.75, 0.25},
    {0.5, 0.0, 0.5},     {0.0, 0.5, 0.5},     {0.75, 0.25, 0.75}, {0.25, 0.75, 0.75},
};

namespace {

struct Link
{
    int from;
    int to;
    unsigned slot;
};

// Atom 2 gets all four of its bonds here. The 7 bonds here and the 9 to neighbours make 16, which
// is 8 atoms × 4 slots / 2, so no slot is set twice.
const Link InnerLinks[] = {
    {0, 2, 3}, {1, 2, 2}, {1, 3, 3}, {2, 4, 2}, {2, 5, 3}, {4, 6, 3}, {5, 7, 3},
};

// Per direction: up to two links (this cell's atom, neighbour's atom, slot);
// a from of -1 ends the list.
const Link NeighborLinks[SiCell::DirectionCount][2] = {
    {{3, 4, 3}, {7, 4, 1}},   // (0, +1, 0)
    {{3, 5, 2}, {6, 5, 1}},   // (+1, 0, 0)
    {{6, 1, 3}, {7, 1, 2}},   // (0, 0, +1)
    {{3, 0, 1}, {-1, 0, 0}},  // (+1, +1, 0)
    {{6, 0, 2}, {-1, 0, 0}},  // (+1, 0, +1)
    {{7, 0, 3}, {-1, 0, 0}},  // (0, +1, +1)
};

bool isTurned(double angle)
{
    return angle < -1e-6 || angle > 1e-6;
}

} // namespace

SiCell::Rotation::Rotation(double ax, double ay, double az)
    : turnX(isTurned(ax)), turnY(isTurned(ay)), turnZ(isTurned(az))
{
    // The degree factor is kept in single precision on purpose.
    const double factor = double(float(M_PI / 2.0) / 90.0f);
    cx = std::cos(ax * factor);
    sx = std::sin(ax * factor);
    cy = std::cos(ay * factor);
    sy = std::sin(ay * factor);
    cz = std::cos(az * factor);
    sz = std::sin(az * factor);
}

// Each step works on the result of the one before, so the order of the axes matters. The new pair
// is computed in full before it is stored, because both values need the old ones. A turn of 90
// about z takes (1, 0, 0) to about (0, 1, 0).
void SiCell::Rotation::apply(double &x, double &y, double &z) const
{
    if (turnX) {
        const double ny = cx * y - sx * z;
        const double nz = cx * z + sx * y;
        y = ny;
        z = nz;
    }
    if (turnY) {
        const double nx = cy * x + sy * z;
        const double nz = cy * z - sy * x;
        x = nx;
        z = nz;
    }
    if (turnZ) {
        const double nx = cz * x - sz * y;
        const double ny = cz * y + sz * x;
        x = nx;
        y = ny;
    }
}

SiCell::SiCell(const Util::Vector3D &origin)
    : originX(origin.x), originY(origin.y), originZ(origin.z), key(0)
{
    for (int n = 0; n < AtomCount; ++n) {
        atoms[n].cell = this;
        atoms[n].x = originX + Basis[n][0];
        atoms[n].y = originY + Basis[n][1];
        atoms[n].z = originZ + Basis[n][2];
    }
    linkInner();
}

// Leaves the atoms at zero, present and unbonded; placeAtom() and linkInner() must follow before
// the cell is used.
SiCell::SiCell(unsigned k, double ox, double oy, double oz)
    : originX(ox), originY(oy), originZ(oz), key(k)
{
    for (SiAtom &a : atoms)
        a.cell = this;
}

void SiCell::linkInner()
{
    for (const Link &l : InnerLinks)
        SiAtom::pair(&atoms[l.from], &atoms[l.to], l.slot);
}

void SiCell::dropBondsWithLattice()
{
    for (SiAtom &a : atoms)
        a.dropBondsWithLattice();
}

void SiCell::placeAtom(int n, double x, double y, double z, int32_t voxelIndex, int32_t state)
{
    SiAtom &a = atoms[n];
    a.x = x;
    a.y = y;
    a.z = z;
    a.voxelIndex = voxelIndex;
    a.setState(state);
}

// Compares addresses only, so a null pointer or another cell's atom gives -1.
int SiCell::indexOf(const SiAtom *atom) const
{
    for (int n = 0; n < AtomCount; ++n) {
        if (&atoms[n] == atom)
            return n;
    }
    return -1;
}

// The neighbour must not be null and must be the one on the upper side: for PlusI, atoms 3 and 6
// here bond to its atom 5.
void SiCell::linkNeighbor(SiCell *neighbor, int direction)
{
    if (direction < 0 || direction >= DirectionCount)
        return;
    for (const Link &l : NeighborLinks[direction]) {
        if (l.from < 0)
            break;
        SiAtom::pair(&atoms[l.from], &neighbor->atoms[l.to], l.slot);
    }
}

// Turns about the world's origin, not the cell's own, so a cell away from it also changes place.
void SiCell::rotate(double ax, double ay, double az)
{
    const Rotation turn(ax, ay, az);
    turn.apply(originX, originY, originZ);
    for (SiAtom &a : atoms)
        turn.apply(a.x, a.y, a.z);
}

void SiCell::translate(const Util::Vector3D &v)
{
    originX += v.x;
    originY += v.y;
    originZ += v.z;
    for (SiAtom &a : atoms) {
        a.x += v.x;
        a.y += v.y;
        a.z += v.z;
    }
}

} // namespace Automaton
} // namespace Model
