#ifndef CORE_OPERATIONS_STEPPARAMETER_H
#define CORE_OPERATIONS_STEPPARAMETER_H

#include "Util/vector3d.h"

#include <QMetaType>

#include <cstdint>
#include <vector>

// A mask image in a batch step: one byte per mask cell, 1 set, 0 clear.
typedef std::vector<uint8_t> MaskBytes;

Q_DECLARE_METATYPE(MaskBytes)
Q_DECLARE_METATYPE(Util::Vector3D)

namespace Core {
namespace Operations {

// One parameter of a process step as a batch step stores it: its name in
// the step, the kind of value, its unit, and the range and default of the
// option dialog's field (the batch run checks the range).
struct StepParameter
{
    enum Type { Double, Float, Unsigned, Int, Bool, Text, Material, Mask, Position };
    enum Unit {
        None,
        WorldLength, // the volume's world units
        Cells,       // whole cells
        Layers,      // whole cell layers
        Hours,
        Kelvin,
        Atm,
        Ratio,
        CellUnitsPerMicron
    };

    const char *name;
    Type type;
    Unit unit;
    double minimum;
    double maximum;
    double defaultValue;
};

} // namespace Operations
} // namespace Core

#endif
