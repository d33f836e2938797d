#ifndef MODEL_MODELEXTRACTION_EXTRACTEDMODEL_H
#define MODEL_MODELEXTRACTION_EXTRACTEDMODEL_H

#include "Model/ModelExtraction/rectangularcuboidenvelope.h"
#include "Model/object.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Model {
namespace ModelExtraction {

// A scene object that draws a list of envelopes as coloured boxes in cell
// units (x and y 1, z 0.35355246), shifted by its offset. It cannot be copied.
class ExtractedModel : public Object
{
public:
    typedef boost::shared_ptr<RectangularCuboidEnvelope> EnvelopePtr;

    static const unsigned ColorCount = 14;
    static const float ScaleX, ScaleY, ScaleZ;
    // The colour of the cycle's entry (red, green, blue).
    static void cycleColor(unsigned index, float rgb[3]);

    explicit ExtractedModel(const std::vector<EnvelopePtr> &envelopes);
    ~ExtractedModel() override;

    int getType() override;
    // Its colours, outline colour and selection take no part.
    void draw(bool renderObjects, bool renderEdges) override;
    void drawForSelection() override;
    // Null: an extracted model cannot be copied.
    Object *clone() override;
    void translate(Util::Vector3D offset) override;

    std::vector<EnvelopePtr> getEnvelopes() const { return envelopes; }
    Util::Vector3D getOffset() const;
    // One envelope in the colour at the cursor, which then moves on.
    void drawBox(const RectangularCuboidEnvelope &envelope);

private:
    void drawAll();

    std::vector<EnvelopePtr> envelopes;
    uint32_t colorCursor;
    float offset[3];
};

} // namespace ModelExtraction
} // namespace Model

#endif
