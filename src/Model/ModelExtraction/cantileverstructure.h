#ifndef MODEL_MODELEXTRACTION_CANTILEVERSTRUCTURE_H
#define MODEL_MODELEXTRACTION_CANTILEVERSTRUCTURE_H

#include "Model/ModelExtraction/istructure.h"
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
namespace ModelExtraction {

// Cantilever beams as lumped resonators: per beam a capacitor from its
// effective mass and an inductor from its compliance, between its own node
// and ground. Density and Young's modulus come from the material registry.
class CantileverStructure : public IStructure
{
public:
    typedef boost::shared_ptr<RectangularCuboidEnvelope> EnvelopePtr;

    explicit CantileverStructure(const std::vector<EnvelopePtr> &beams);
    ~CantileverStructure() override;

    // A beam whose material the registry lacks (or holds without a positive
    // density and modulus) gets a comment line instead of its two elements.
    QString getNetlist() override;
    std::vector<EnvelopePtr> getBeams() const { return beams; }

private:
    std::vector<EnvelopePtr> beams;
};

} // namespace ModelExtraction
} // namespace Model

#endif
