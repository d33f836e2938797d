#include "Core/Operations/stepdefinition.h"

#include "Core/Operations/processstepdefinition.h"
#include "Core/Operations/processsteps.h"

namespace Core {
namespace Operations {

StepDefinition::StepDefinition(int k, const std::vector<StepParameter> &p, LatticeEffect l, bool u, bool c)
    : kind(k), parameters(p), latticeEffect(l), undoable(u), volumeCreated(c)
{
}

StepDefinition::~StepDefinition() = default;

const StepDefinition *StepDefinition::forKind(int kind)
{
    static const ProcessStepDefinition<ProcessSteps::IsotropicDeposition> isotropicDeposition;
    static const ProcessStepDefinition<ProcessSteps::IsotropicEtching> isotropicEtching;
    static const ProcessStepDefinition<ProcessSteps::Electroplating> electroplating;
    static const ProcessStepDefinition<ProcessSteps::Doping> doping;
    static const StepDefinition *const definitions[] = {&isotropicDeposition, &isotropicEtching, &electroplating,
                                                        &doping};
    for (const StepDefinition *definition : definitions)
        if (definition->getKind() == kind)
            return definition;
    return nullptr;
}

} // namespace Operations
} // namespace Core
