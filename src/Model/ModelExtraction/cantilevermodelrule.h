#ifndef MODEL_MODELEXTRACTION_CANTILEVERMODELRULE_H
#define MODEL_MODELEXTRACTION_CANTILEVERMODELRULE_H

#include "Model/ModelExtraction/imodelrule.h"
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <vector>

namespace Model {
namespace ModelExtraction {

// Finds the free ends of cantilever beams (not silicon, touching exactly one
// envelope, sideways) and merges each beam from its free end towards its
// support into one envelope. Lives for one apply.
class CantileverModelRule : public IModelRule
{
public:
    typedef boost::shared_ptr<RectangularCuboidEnvelope> EnvelopePtr;

    CantileverModelRule();
    ~CantileverModelRule() override;

    // A CantileverStructure over the merged beams, or null when there is none.
    boost::shared_ptr<IStructure> apply(const ExtractedModel &model) override;
    // Replaces the beam list with the model's free ends.
    void findFreeEnds(const ExtractedModel &model);
    // Replaces each free end with its merged beam, in the same order.
    void mergeBeams();
    std::vector<EnvelopePtr> getBeams() const { return beams; }

private:
    std::vector<EnvelopePtr> beams;
};

} // namespace ModelExtraction
} // namespace Model

#endif
