/*
 * Supplies the rule-independent numbers of the wet etches: how many steps a depth takes and where
 * an atom's four partners lie.
 */
#include "Core/Operations/SiEtching/siwetetchengine.h"

#include <cmath>

namespace Core {
namespace Operations {

namespace {

// Far beyond any etch that ends before its surface runs out, and exact in a double.
const int64_t MaxSteps = int64_t(1) << 52;

struct BondTable
{
    Util::Vector3D vectors[2][4];

    BondTable()
    {
        // Each bond has length sqrt(3)/4. A bond in slot s of one sublattice is the reverse of
        // slot 3 - s in the other.
        const double b = std::sqrt(2.0) / 4.0;
        vectors[0][0] = Util::Vector3D(b, 0.0, -0.25);
        vectors[0][1] = Util::Vector3D(-b, 0.0, -0.25);
        vectors[0][2] = Util::Vector3D(0.0, -b, 0.25);
        vectors[0][3] = Util::Vector3D(0.0, b, 0.25);
        vectors[1][0] = Util::Vector3D(0.0, -b, -0.25);
        vectors[1][1] = Util::Vector3D(0.0, b, -0.25);
        vectors[1][2] = Util::Vector3D(b, 0.0, 0.25);
        vectors[1][3] = Util::Vector3D(-b, 0.0, 0.25);
    }
};

} // namespace

int64_t SiWetEtchGeometry::stepCount(double etchDepth)
{
    // Written as a negation so that NaN also gives 0.
    if (!(etchDepth > 0.0))
        return 0;
    const double steps = std::floor(4.0 * etchDepth + 0.5);
    // Compared before the cast, because converting a double beyond the int64_t range is undefined.
    return steps >= double(MaxSteps) ? MaxSteps : int64_t(steps);
}

const Util::Vector3D &SiWetEtchGeometry::bondVector(int sublattice, unsigned slot)
{
    static const BondTable table;
    return table.vectors[sublattice & 1][slot & 3];
}

} // namespace Operations
} // namespace Core
