/*
 * Turns an extracted model into cantilever beams in two passes over one shared list. The first
 * collects the free ends, the second walks inwards from each along its links and puts one merged
 * box in its place. The second pass depends on the first, because it expects each entry to have a
 * single neighbour on a side face. The links are raw pointers into the model's envelopes, so the
 * model must stay alive until the merge is done.
 */
#include "Model/ModelExtraction/cantilevermodelrule.h"

#include "Model/Materials/material.h"
#include "Model/ModelExtraction/cantileverstructure.h"
#include "Model/ModelExtraction/extractedmodel.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace Model {
namespace ModelExtraction {

namespace {

const int32_t Silicon = Model::Materials::Material::SiliconId;

} // namespace

CantileverModelRule::CantileverModelRule() = default;

CantileverModelRule::~CantileverModelRule() = default;

boost::shared_ptr<IStructure> CantileverModelRule::apply(const ExtractedModel &model)
{
    findFreeEnds(model);
    mergeBeams();
    if (beams.empty())
        return boost::shared_ptr<IStructure>();
    return boost::shared_ptr<IStructure>(new CantileverStructure(beams));
}

void CantileverModelRule::findFreeEnds(const ExtractedModel &model)
{
    beams.clear();
    for (const EnvelopePtr &envelope : model.getEnvelopes()) {
        // With one neighbour in total and none at -z or +z, the link must be on one of the faces 0
        // to 3.
        if (envelope->getMaterial() != Silicon && envelope->getNeighbourCount() == 1
            && !envelope->getNeighbour(RectangularCuboidEnvelope::MinusZ)
            && !envelope->getNeighbour(RectangularCuboidEnvelope::PlusZ))
            beams.push_back(envelope);
    }
}

void CantileverModelRule::mergeBeams()
{
    std::vector<EnvelopePtr> merged;
    merged.reserve(beams.size());
    for (const EnvelopePtr &freeEnd : beams) {
        // The face of the free end's only neighbour.
        int e = RectangularCuboidEnvelope::PlusY;
        // Only faces 0 to 2 are tested; when all are empty the link is on face 3, the starting
        // value of e.
        for (int face = RectangularCuboidEnvelope::MinusX; face <= RectangularCuboidEnvelope::MinusY; ++face) {
            if (freeEnd->getNeighbour(face)) {
                e = face;
                break;
            }
        }
        int32_t low[3] = {freeEnd->getX(), freeEnd->getY(), freeEnd->getZ()};
        int32_t high[3] = {low[0] + freeEnd->getSizeX(), low[1] + freeEnd->getSizeY(), low[2] + freeEnd->getSizeZ()};
        // Along the line, through the segments of the same material that touch
        // only the one before and the one after; the support stays out.
        for (const RectangularCuboidEnvelope *p = freeEnd->getNeighbour(e);
             p && p->getMaterial() == freeEnd->getMaterial() && p->getNeighbourCount() == 2 && p->getNeighbour(e);
             p = p->getNeighbour(e)) {
            const int32_t pLow[3] = {p->getX(), p->getY(), p->getZ()};
            const int32_t pHigh[3] = {pLow[0] + p->getSizeX(), pLow[1] + p->getSizeY(), pLow[2] + p->getSizeZ()};
            // Grows a bounding box: x 10 size 5 followed by x 15 size 20 gives low 10, high 35, so
            // size 25. A wider segment widens the whole beam.
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], pLow[axis]);
                high[axis] = std::max(high[axis], pHigh[axis]);
            }
        }
        merged.push_back(boost::make_shared<RectangularCuboidEnvelope>(
            low[0], low[1], low[2], high[0] - low[0], high[1] - low[1], high[2] - low[2], freeEnd->getMaterial()));
    }
    // Swapped only after the loop, which still reads the free ends from beams.
    beams.swap(merged);
}

} // namespace ModelExtraction
} // namespace Model
