/*
 * Writes a netlist with one capacitor and one inductor line per beam, computed from the beam's
 * cell counts and its material's density and Young's modulus. A beam's position in the list,
 * counted from 1, names both elements and their node. A beam without usable data still takes its
 * number, so the later ones keep theirs.
 */
#include "Model/ModelExtraction/cantileverstructure.h"

#include "Model/Materials/materialfactory.h"

#include <cmath>
#include <cstdint>

namespace Model {
namespace ModelExtraction {

namespace {

const double MassFactor = 2.00129819772e-17;   // per cell
const double EffectiveMassNumerator = 33;
const double EffectiveMassDenominator = 140;
const double StiffnessFactor = 3;
const double SectionDivisor = 12.0;

// Turns away NaN and infinity besides zero and negatives; a zero modulus would give zero stiffness
// and an infinite inductance.
bool usable(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

CantileverStructure::CantileverStructure(const std::vector<EnvelopePtr> &list) : beams(list) {}

CantileverStructure::~CantileverStructure() = default;

QString CantileverStructure::getNetlist()
{
    const auto registry = Model::Materials::MaterialFactory::instance();
    QString text = QStringLiteral("Model extracted by Kelvane\n");
    int i = 0;
    for (const EnvelopePtr &beam : beams) {
        ++i;
        const int32_t material = beam->getMaterial();
        // Ids below 1 skip the registry, because the cast would turn a negative id into a large
        // unsigned one.
        const Model::Materials::Material data =
            material > 0 ? registry->getMaterial(unsigned(material)) : Model::Materials::Material();
        const double density = data.getDensity();
        const double modulus = data.getYoungModulus();
        if (data.getId() == 0 || !usable(density) || !usable(modulus)) {
            text += QStringLiteral("* beam %1: no material data\n").arg(i);
            continue;
        }
        // Cell-count products in 64 bits or doubles: long or thick beams pass 2^31.
        const int64_t sizeX = beam->getSizeX(), sizeY = beam->getSizeY(), sizeZ = beam->getSizeZ();
        const int64_t cells = sizeX * sizeY * sizeZ;
        const double c = double(cells) * MassFactor * density * EffectiveMassNumerator / EffectiveMassDenominator;
        // The width is the smaller, the length the larger horizontal extent.
        const int64_t width = sizeX > sizeY ? sizeY : sizeX;
        const int64_t length = sizeX > sizeY ? sizeX : sizeY;
        const double lengthCubed = double(length) * double(length) * double(length);
        const double section = double(sizeZ) * double(sizeZ) * double(sizeZ) * double(width) / SectionDivisor;
        // Bending stiffness 3 E I / L^3 with I = width * height^3 / 12. A beam 100 long, 10 wide
        // and 2 high has a section of 80 / 12 = 6.67 and a cubed length of 1000000, so its
        // stiffness is the modulus times 0.00002.
        const double stiffness = modulus * StiffnessFactor * section / lengthCubed;
        const double l = 1 / stiffness;
        text += QStringLiteral("c%1 %2 0 %3 \n").arg(i).arg(i).arg(c, 0, 'g', 6);
        text += QStringLiteral("l%1 %2 0 %3 \n").arg(i).arg(i).arg(l, 0, 'g', 6);
    }
    text += QStringLiteral(".end \n");
    return text;
}

} // namespace ModelExtraction
} // namespace Model
