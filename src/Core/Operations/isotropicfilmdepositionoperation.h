#ifndef CORE_OPERATIONS_ISOTROPICFILMDEPOSITIONOPERATION_H
#define CORE_OPERATIONS_ISOTROPICFILMDEPOSITIONOPERATION_H

#include "Core/Operations/filmstepoperation.h"

namespace Core {
namespace Operations {

// "Isotropic Deposition": deposits a film of uniform thickness on the selected cell volume.
class IsotropicFilmDepositionOperation : public FilmStepOperation
{
public:
    explicit IsotropicFilmDepositionOperation(OperationContext *context);
    ~IsotropicFilmDepositionOperation() override;

private:
    bool runAlgorithm() override;
    bool siLatticeStale() const override;

    static int instanceCount;
};

} // namespace Operations
} // namespace Core

#endif
