#ifndef MODEL_MODELEXTRACTION_ENVELOPEDETECTOR_H
#define MODEL_MODELEXTRACTION_ENVELOPEDETECTOR_H

#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}

namespace ModelExtraction {

class ExtractedModel;

// Splits a cell volume on every plane across which the material changes and
// keeps one envelope per non-empty box of that grid, linked face to face.
// The work is linear in the cells scanned and in the grid boxes visited.
class EnvelopeDetector
{
public:
    typedef boost::shared_ptr<RectangularCuboidEnvelope> EnvelopePtr;

    explicit EnvelopeDetector(Automaton::TotalVolume *volume);
    ~EnvelopeDetector();

    // A new model over the detected envelopes; null when the grid's work
    // arrays and the envelopes do not fit the memory available.
    boost::shared_ptr<ExtractedModel> extract();
    // Fills and links the envelope list; false (and no envelopes) when out of memory.
    bool detectEnvelopes();
    // The plane values p (material differs between p - 1 and p) per axis,
    // ascending; every pair of cells next to each other is compared.
    void findMaterialBoundaries(std::vector<int32_t> &xPlanes, std::vector<int32_t> &yPlanes,
                                std::vector<int32_t> &zPlanes);
    // Links each envelope with those of the grid boxes after it along x, y and z.
    void linkNeighbours();
    // Links a and b through the first pair of coinciding faces.
    static void linkIfAdjacent(RectangularCuboidEnvelope *a, RectangularCuboidEnvelope *b);

    std::vector<EnvelopePtr> getEnvelopes() const { return envelopes; }

private:
    EnvelopeDetector(const EnvelopeDetector &) = delete;
    EnvelopeDetector &operator=(const EnvelopeDetector &) = delete;

    Automaton::TotalVolume *volume;
    std::vector<EnvelopePtr> envelopes;

    // The grid of the last detection: box starts per axis (the cell count
    // last) and, per box, the index of its envelope or NoEnvelope.
    static const uint32_t NoEnvelope = 0xffffffffu;
    std::vector<int32_t> starts[3];
    std::unique_ptr<uint32_t[]> boxEnvelope;
};

} // namespace ModelExtraction
} // namespace Model

#endif
