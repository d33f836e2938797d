/*
 * Holds a material's properties as plain values; the shorter constructors delegate to the longest,
 * and the setters store what they get without range checks.
 */
#include "Model/Materials/material.h"

#include <cmath>

namespace Model {
namespace Materials {

Material::Material()
    : Material(0, QStringLiteral("Empty"), 0.0f, 0.0f, 0.0f)
{
}

Material::Material(unsigned id, const QString &name, float density, float youngModulus, float poissonRatio)
    : Material(id, name, density, youngModulus, poissonRatio, 0.5f, 0.5f, 0.5f, 1.0f)
{
}

Material::Material(unsigned id, const QString &name, float density, float youngModulus, float poissonRatio,
                   float red, float green, float blue, float alpha)
    : id(id), name(name), density(density), youngModulus(youngModulus), poissonRatio(poissonRatio),
      color{{red, green, blue, alpha}}
{
}

// Affects this object alone: the registry hands out copies and files each under the id it had when
// stored.
void Material::setId(unsigned id)
{
    this->id = id;
}

void Material::setName(const QString &name)
{
    this->name = name;
}

void Material::setDensity(float density)
{
    this->density = density;
}

void Material::setYoungModulus(float youngModulus)
{
    this->youngModulus = youngModulus;
}

void Material::setPoissonRatio(float poissonRatio)
{
    this->poissonRatio = poissonRatio;
}

void Material::setColor(float red, float green, float blue, float alpha)
{
    color = Color{{red, green, blue, alpha}};
}

bool Material::operator==(const Material &other) const
{
    if (id != other.id || name != other.name)
        return false;
    for (std::size_t c = 0; c < color.size(); ++c) {
        // A channel of 0.5 matches 128/255, about 0.002 away, but not 0.51. Being a tolerance,
        // this is not transitive: steps of 0.003 match pairwise, yet two of them together do not.
        if (std::fabs(color[c] - other.color[c]) > 1.0f / 256.0f)
            return false;
    }
    return true;
}

} // namespace Materials
} // namespace Model
