/*
 * Holds the fixed description of a process step and finds it by kind in the list that ProcessSteps
 * provides.
 */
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
    // A linear search; if two definitions shared a kind, the first would be returned.
    for (const StepDefinition *definition : ProcessSteps::definitions())
        if (definition->getKind() == kind)
            return definition;
    return nullptr;
}

} // namespace Operations
} // namespace Core
