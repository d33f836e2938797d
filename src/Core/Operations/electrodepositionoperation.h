#ifndef CORE_OPERATIONS_ELECTRODEPOSITIONOPERATION_H
#define CORE_OPERATIONS_ELECTRODEPOSITIONOPERATION_H

#include "Core/Operations/filmstepoperation.h"

namespace Core {
namespace Operations {

// "Electroplating": grows a film of one material from the cells of a
// conducting material of the selected cell volume.
class ElectrodepositionOperation : public FilmStepOperation
{
public:
    explicit ElectrodepositionOperation(OperationContext *context);
    ~ElectrodepositionOperation() override;

    void end() override;

    void setConductingMaterial(int material);

private:
    bool runAlgorithm() override;
    bool siLatticeStale() const override;

    int conductingMaterial;

    static int instanceCount;
};

} // namespace Operations
} // namespace Core

#endif
