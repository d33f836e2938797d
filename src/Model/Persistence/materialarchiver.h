#ifndef MODEL_PERSISTENCE_MATERIALARCHIVER_H
#define MODEL_PERSISTENCE_MATERIALARCHIVER_H

#include "Model/Materials/material.h"

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Model {
namespace Persistence {

// Writes and reads one material as a "Material" element, for the
// configuration file and for documents.
class MaterialArchiver
{
public:
    // Writes the empty "Material" element at the writer's position; true when
    // the writer reports no error. A null writer gives false.
    static bool saveMaterial(QXmlStreamWriter *writer, const Model::Materials::Material &material);

    // Reads the element at the reader's position without moving the reader.
    // ok is true when it is a "Material" with a non-empty name and an id from 1 to
    // 2147483647 (cells keep their material as a signed 32-bit number).
    static Model::Materials::Material loadMaterial(QXmlStreamReader *reader, bool &ok);

    // The %g form with six significant digits, independent of the locale.
    static QString formatNumber(double value);
    // "#AARRGGBB" from the integer part of each channel times 255.
    static QString formatColor(const Model::Materials::Material::Color &color);
};

} // namespace Persistence
} // namespace Model

#endif
