#include "Core/Operations/processsteps.h"

#include "Core/Operations/electrodeposition.h"
#include "Core/Operations/isotropicfilmdeposition.h"
#include "Core/Operations/isotropicfilmetching.h"
#include "Core/Operations/simpledoping.h"

#include <climits>

namespace Core {
namespace Operations {

namespace {

// The dialogs' limit of a length.
const double MaxLength = 1e9;
const double MaxMaterialId = UINT_MAX;

typedef StepParameter P;

} // namespace

const StepParameter ProcessSteps::IsotropicDeposition::Parameters[2] = {
    {"Thickness", P::Double, P::WorldLength, 0.0, MaxLength, 10.0},
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::IsotropicDeposition::read(StepReader &reader, Values &values)
{
    unsigned material = 0;
    if (!reader.read(Parameters[1], material) || !reader.read(Parameters[0], values.thickness))
        return false;
    values.material = int(material);
    return true;
}

bool ProcessSteps::IsotropicDeposition::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    IsotropicFilmDeposition algorithm(volume, values.material, values.thickness);
    return algorithm.runDeposition();
}

const StepParameter ProcessSteps::IsotropicEtching::Parameters[2] = {
    {"Depth", P::Double, P::WorldLength, 0.0, MaxLength, 10.0},
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::IsotropicEtching::read(StepReader &reader, Values &values)
{
    unsigned material = 0;
    if (!reader.read(Parameters[1], material) || !reader.read(Parameters[0], values.depth))
        return false;
    values.material = int(material);
    return true;
}

bool ProcessSteps::IsotropicEtching::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    IsotropicFilmEtching algorithm(volume, values.material, values.depth);
    return algorithm.runEtching();
}

const StepParameter ProcessSteps::Electroplating::Parameters[3] = {
    {"Film Thickness", P::Double, P::WorldLength, 0.0, MaxLength, 10.0},
    {"ConductingMaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0},
    {"DepositedMaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::Electroplating::read(StepReader &reader, Values &values)
{
    unsigned conducting = 0, deposited = 0;
    if (!reader.read(Parameters[0], values.thickness) || !reader.read(Parameters[1], conducting) ||
        !reader.read(Parameters[2], deposited))
        return false;
    values.conducting = int(conducting);
    values.deposited = int(deposited);
    return true;
}

bool ProcessSteps::Electroplating::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    Electrodeposition algorithm(volume, values.deposited, values.conducting, values.thickness);
    return algorithm.runDeposition();
}

const StepParameter ProcessSteps::Doping::Parameters[2] = {
    {"Doping Depth", P::Float, P::WorldLength, 0.0, MaxLength, 10.0},
    {"DopedMaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::Doping::read(StepReader &reader, Values &values)
{
    unsigned doped = 0;
    if (!reader.read(Parameters[0], values.depth) || !reader.read(Parameters[1], doped))
        return false;
    values.dopedMaterial = int(doped);
    return true;
}

bool ProcessSteps::Doping::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    SimpleDoping algorithm(volume, values.dopedMaterial, values.depth);
    return algorithm.runDoping();
}

} // namespace Operations
} // namespace Core
