#ifndef CORE_OPERATIONS_ISOTROPICFILMETCHINGOPERATION_H
#define CORE_OPERATIONS_ISOTROPICFILMETCHINGOPERATION_H

#include "Core/Operations/filmstepoperation.h"

namespace Core {
namespace Operations {

// "Isotropic Etching": etches a material to a uniform depth from its free surfaces.
class IsotropicFilmEtchingOperation : public FilmStepOperation
{
public:
    explicit IsotropicFilmEtchingOperation(OperationContext *context);
    ~IsotropicFilmEtchingOperation() override;

private:
    bool runAlgorithm() override;
    bool siLatticeStale() const override;

    static int instanceCount;
};

} // namespace Operations
} // namespace Core

#endif
