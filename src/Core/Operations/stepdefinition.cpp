#include "Core/Operations/stepdefinition.h"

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
    static const ProcessStepDefinition<ProcessSteps::Photolithography> photolithography;
    static const ProcessStepDefinition<ProcessSteps::SiWetEtch> siWetEtch;
    static const ProcessStepDefinition<ProcessSteps::MooreDeposition> mooreDeposition;
    static const ProcessStepDefinition<ProcessSteps::MooreEtching> mooreEtching;
    static const ProcessStepDefinition<ProcessSteps::IsotropicDeposition> isotropicDeposition;
    static const ProcessStepDefinition<ProcessSteps::IsotropicEtching> isotropicEtching;
    static const ProcessStepDefinition<ProcessSteps::Planarization> planarization;
    static const ProcessStepDefinition<ProcessSteps::Electroplating> electroplating;
    static const ProcessStepDefinition<ProcessSteps::Doping> doping;
    static const ProcessStepDefinition<ProcessSteps::SpinCoating> spinCoating;
    static const ProcessStepDefinition<ProcessSteps::CreateSubstrate> createSubstrate;
    static const ProcessStepDefinition<ProcessSteps::AnisotropicDeposition> anisotropicDeposition;
    static const ProcessStepDefinition<ProcessSteps::SimpleRIE> simpleRIE;
    static const ProcessStepDefinition<ProcessSteps::IonImplantation> ionImplantation;
    static const ProcessStepDefinition<ProcessSteps::SiOxidation> siOxidation;
    // In the order of the kinds.
    static const StepDefinition *const definitions[] = {&photolithography, &siWetEtch,           &mooreDeposition,
                                                        &mooreEtching,     &isotropicDeposition, &isotropicEtching,
                                                        &planarization,    &electroplating,      &doping,
                                                        &spinCoating,      &createSubstrate,     &anisotropicDeposition,
                                                        &simpleRIE,        &ionImplantation,     &siOxidation};
    for (const StepDefinition *definition : definitions)
        if (definition->getKind() == kind)
            return definition;
    return nullptr;
}

} // namespace Operations
} // namespace Core
