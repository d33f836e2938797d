#ifndef MODEL_AUTOMATON_VOXEL_H
#define MODEL_AUTOMATON_VOXEL_H

#include <cstdint>

namespace Model {
namespace Automaton {

// One cell. The default constructor leaves the fields unset so that whole
// arrays can be allocated and then filled in a single pass.
class Voxel
{
public:
    Voxel() = default;
    explicit Voxel(int32_t materialId)
        : material(materialId), flag(0), distanceX(0.0f), distanceY(0.0f), distanceZ(0.0f), atomCount(0)
    {
    }

    int32_t material;    // 0 is empty
    uint8_t flag;        // mark of the propagation algorithms
    float distanceX;
    float distanceY;
    float distanceZ;
    int32_t atomCount;   // silicon atoms of the lattice inside this cell
};

static_assert(sizeof(Voxel) == 24, "Voxel must stay 24 bytes: both arrays are sized by it");

} // namespace Automaton
} // namespace Model

#endif
