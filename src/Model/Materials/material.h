#ifndef MODEL_MATERIALS_MATERIAL_H
#define MODEL_MATERIALS_MATERIAL_H

#include <QString>

#include <array>

namespace Model {
namespace Materials {

// One material of the registry. Id 0 is the "Empty" material (no material).
class Material
{
public:
    // Red, green, blue and alpha, each 0 to 1.
    typedef std::array<float, 4> Color;

    // The ids of the default registry the steps rely on.
    // "Si": the only material the silicon lattice and the wet etches see.
    static constexpr int SiliconId = 1;
    // "Thermal Si02": what the oxidation grows.
    static constexpr int ThermalOxideId = 3;
    // "Poly-Si": like "Si", what the doping steps dope, never what they
    // dope into.
    static constexpr int PolySiliconId = 16;

    // The "Empty" material.
    Material();
    // Density in kg/m³, Young's modulus in Pa, Poisson's ratio without unit.
    // With the grey (0.5, 0.5, 0.5, 1).
    Material(unsigned id, const QString &name, float density, float youngModulus, float poissonRatio);
    Material(unsigned id, const QString &name, float density, float youngModulus, float poissonRatio,
             float red, float green, float blue, float alpha);

    unsigned getId() const { return id; }
    QString getName() const { return name; }
    float getDensity() const { return density; }
    float getYoungModulus() const { return youngModulus; }
    float getPoissonRatio() const { return poissonRatio; }
    Color getColor() const { return color; }

    void setId(unsigned id);
    void setName(const QString &name);
    void setDensity(float density);
    void setYoungModulus(float youngModulus);
    void setPoissonRatio(float poissonRatio);
    void setColor(float red, float green, float blue, float alpha);

    // Same id, same name and each colour channel within 1/256; density and
    // moduli play no part, so a document's material matches the registry's.
    bool operator==(const Material &other) const;
    bool operator!=(const Material &other) const { return !(*this == other); }

private:
    unsigned id;
    QString name;
    float density;
    float youngModulus;
    float poissonRatio;
    Color color;
};

} // namespace Materials
} // namespace Model

#endif
