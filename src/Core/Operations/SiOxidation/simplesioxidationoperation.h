#ifndef CORE_OPERATIONS_SIMPLESIOXIDATIONOPERATION_H
#define CORE_OPERATIONS_SIMPLESIOXIDATIONOPERATION_H

#include "Core/Operations/processstep.h"

namespace Core {
namespace Operations {

// "Simple Si Oxidation": grows a thermal oxide on the selected volume, to a
// thickness in cell units or for a time, temperature and pressure. Not
// undoable.
class SimpleSiOxidationOperation : public ProcessStep<Operation>
{
public:
    explicit SimpleSiOxidationOperation(OperationContext *context);
    ~SimpleSiOxidationOperation() override;

    // Without a selected cell volume, a document's only object serves when it is one.
    void proceed() override;
    void end() override;

    void setMicronConversion(double cellUnitsPerMicron);
    void setOxidationPressure(double atm);
    void setOxidationTemperature(double kelvin);
    void setOxidationTime(double hours);
    void setOxideThickness(double cellUnits);

private:
    double oxideThickness;
    double oxidationTime;
    double oxidationTemperature;
    double oxidationPressure;
    double cellUnitsPerMicron;
    bool thicknessSet, timeSet, conversionSet;
};

} // namespace Operations
} // namespace Core

#endif
