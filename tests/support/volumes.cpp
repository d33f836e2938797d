/*
 * Builds cell volumes from a material function by filling a flat id list and passing it to
 * TotalVolume; the substrate is one such function.
 */
#include "volumes.h"

#include <vector>

boost::shared_ptr<Model::Automaton::TotalVolume>
makeVolume(unsigned sx, unsigned sy, unsigned sz, const std::function<int(unsigned, unsigned, unsigned)> &material,
           Util::Vector3D position)
{
    // Widening the first factor makes the whole product size_t arithmetic rather than unsigned.
    std::vector<int> ids(size_t(sx) * sy * sz);
    // z runs fastest, then y, then x: in a 2 × 3 × 4 volume, cell (1, 2, 3) lands at 1·12 + 2·4 +
    // 3 = 23, the last index.
    size_t i = 0;
    for (unsigned x = 0; x < sx; ++x)
        for (unsigned y = 0; y < sy; ++y)
            for (unsigned z = 0; z < sz; ++z)
                ids[i++] = material(x, y, z);
    return Model::Automaton::TotalVolume::create(sx, sy, sz, 1.0f, 1.0f, 1.0f, position, ids);
}

boost::shared_ptr<Model::Automaton::TotalVolume> makeSubstrate(unsigned sx, unsigned sy, unsigned sz, unsigned height,
                                                               int material, Util::Vector3D position)
{
    // With height 2 and sz 5, layers 0 and 1 get the material and 2 to 4 get 0; a height of sz or
    // more fills every layer.
    return makeVolume(sx, sy, sz, [=](unsigned, unsigned, unsigned z) { return z < height ? material : 0; },
                      position);
}
