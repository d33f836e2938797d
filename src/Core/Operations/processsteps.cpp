/*
 * Turns the named parameters of a batch step into checked arguments and hands them to the
 * algorithm that changes or creates a cell volume. A step pairs a parameter table with a read that
 * picks entries by index; ProcessStepDefinition joins this with the step's run, and definitions
 * lists one object per step. A read stops at the first value that fails, and the reader carries
 * the reason back as the outcome, so no algorithm starts on half-read values. The silicon wet etch
 * and the substrate creation replace the shared run, one to look after the lattice, the other to
 * build a volume. Table order, read indexes and constructor arguments are matched by hand.
 */
#include "Core/Operations/processsteps.h"

#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"
#include "Core/Operations/Planarization/planarization.h"
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetching.h"
#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/SiOxidation/simplesioxidation.h"
#include "Core/Operations/anisotropicfilmdeposition.h"
#include "Core/Operations/electrodeposition.h"
#include "Core/Operations/ionimplantation.h"
#include "Core/Operations/isotropicfilmdeposition.h"
#include "Core/Operations/isotropicfilmetching.h"
#include "Core/Operations/photolithography.h"
#include "Core/Operations/simpledoping.h"
#include "Core/Operations/spincoating.h"

#include <climits>
#include <cmath>

namespace Core {
namespace Operations {

namespace {

// The dialogs' limit of a length.
const double MaxLength = 1e9;
// A double holds this value exactly, so the limit is not rounded on its way into the tables.
const double MaxMaterialId = UINT_MAX;
// The dialogs' limit of a count of cells or layers.
const double MaxCount = 999999999;
// Create Substrate: the volume's size in cells along each axis.
const double MaxVolumeSize = 10000;
// A mask fits a bit vector.
const double MaxMaskCells = INT_MAX;

typedef StepParameter P;

} // namespace

// The read below addresses the entries by position, so moving a row here means changing the
// indexes there. The two numbers after the unit are the lower and upper limit.
const StepParameter ProcessSteps::IsotropicDeposition::Parameters[2] = {
    {"Thickness", P::Double, P::WorldLength, 0.0, MaxLength, 10.0},
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::IsotropicDeposition::read(StepReader &reader, Values &values)
{
    unsigned material = 0;
    // The material comes first although it is the second row: if both values are bad, the outcome
    // names the material. The || chain stops at the first failure, so the thickness is then not
    // read at all.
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
    // Same order as for the deposition: a bad material is reported ahead of a bad depth.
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
    // Here the thickness is checked ahead of the two materials, in table order. The ids go through
    // unsigned locals and reach values only when all three reads have succeeded.
    if (!reader.read(Parameters[0], values.thickness) || !reader.read(Parameters[1], conducting) ||
        !reader.read(Parameters[2], deposited))
        return false;
    values.conducting = int(conducting);
    values.deposited = int(deposited);
    return true;
}

bool ProcessSteps::Electroplating::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    // The algorithm takes the deposited material before the conducting one, the reverse of the
    // table. Both are plain material numbers, so the compiler would not notice a swap.
    Electrodeposition algorithm(volume, values.deposited, values.conducting, values.thickness);
    return algorithm.runDeposition();
}

const StepParameter ProcessSteps::Doping::Parameters[2] = {
    {"Doping Depth", P::Float, P::WorldLength, 0.0, MaxLength, 10.0},
    {"DopedMaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::Doping::read(StepReader &reader, Values &values)
{
    unsigned doped = 0;
    // The depth is read straight into values, so after a bad material values already holds the new
    // depth. That does no harm as long as callers drop values when read gives false.
    if (!reader.read(Parameters[0], values.depth) || !reader.read(Parameters[1], doped))
        return false;
    values.dopedMaterial = int(doped);
    return true;
}

bool ProcessSteps::Doping::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    // Material first, then depth: the reverse of the order in the table and in read.
    SimpleDoping algorithm(volume, values.dopedMaterial, values.depth);
    return algorithm.runDoping();
}

const StepParameter ProcessSteps::IonImplantation::Parameters[3] = {
    {"Annealing Distance", P::Float, P::WorldLength, 0.0, MaxLength, 10.0},
    {"Implantation Depth", P::Float, P::WorldLength, 0.0, MaxLength, 10.0},
    {"DopedMaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::IonImplantation::read(StepReader &reader, Values &values)
{
    unsigned doped = 0;
    // Follows the table: annealing distance, implantation depth, material. The first bad one of
    // these gives the reason.
    if (!reader.read(Parameters[0], values.annealingDistance) || !reader.read(Parameters[1], values.implantationDepth) ||
        !reader.read(Parameters[2], doped))
        return false;
    values.dopedMaterial = int(doped);
    return true;
}

bool ProcessSteps::IonImplantation::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    // Operations:: is needed because inside this member function the bare name means the step
    // itself, not the algorithm class. The depth is passed before the annealing distance, the
    // reverse of the table, and a swap of these two lengths would be easy to miss.
    Operations::IonImplantation algorithm(volume, values.dopedMaterial, values.implantationDepth,
                                          values.annealingDistance);
    return algorithm.runImplantation();
}

const StepParameter ProcessSteps::AnisotropicDeposition::Parameters[4] = {
    {"Thickness", P::Double, P::WorldLength, 0.0, MaxLength, 10.0},
    {"Horizontal to Vertical Ratio", P::Double, P::Ratio, 0.01, MaxLength, 0.5},
    {"DepositOn", P::Int, P::None, 1.0, 3.0, 1.0},
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::AnisotropicDeposition::read(StepReader &reader, Values &values)
{
    unsigned material = 0;
    // Both values are declared as Double in the table, so they are read as double and narrowed to
    // float only after every read has succeeded. The algorithm therefore works with the nearest
    // float, not with the exact number stored in the list.
    double thickness = 0.0, ratio = 0.0;
    // The material is checked first, then thickness, ratio and side, so the indexes run 3, 0, 1,
    // 2. The side goes directly into values because it needs no conversion.
    if (!reader.read(Parameters[3], material) || !reader.read(Parameters[0], thickness) ||
        !reader.read(Parameters[1], ratio) || !reader.read(Parameters[2], values.depositSide))
        return false;
    values.material = int(material);
    values.thickness = float(thickness);
    values.horizontalRatio = float(ratio);
    return true;
}

bool ProcessSteps::AnisotropicDeposition::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    AnisotropicFilmDeposition algorithm(volume, values.material, values.thickness, values.horizontalRatio,
                                        values.depositSide);
    return algorithm.runDeposition();
}

namespace {

// Shared by the Moore deposition and the Moore etching, which differ only in the name of their
// first parameter. The reference to an array of two makes the compiler reject a table of another
// length. Row 0 must be the layer count and row 1 the material, and the Values of the etching must
// be usable as those of the deposition.
bool readMoore(StepReader &reader, const StepParameter (&parameters)[2], ProcessSteps::MooreDeposition::Values &values)
{
    unsigned material = 0;
    double layers = 0.0;
    if (!reader.read(parameters[1], material) || !reader.read(parameters[0], layers))
        return false;
    values.material = int(material);
    // The cast drops any fraction the reader lets through, so 2.7 would run as 2 layers. The
    // table's upper limit of 999999999 is below the largest 32-bit int, 2147483647, so a count
    // within the limits keeps its value.
    values.layers = int(layers);
    return true;
}

} // namespace

const StepParameter ProcessSteps::MooreDeposition::Parameters[2] = {
    {"Thickness", P::Unsigned, P::Layers, 1.0, MaxCount, 1.0},
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::MooreDeposition::read(StepReader &reader, Values &values)
{
    // The table passed here decides which name the reader looks for: "Thickness" in this step,
    // "Depth" in the etching.
    return readMoore(reader, Parameters, values);
}

bool ProcessSteps::MooreDeposition::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    MooreNeighborhoodDeposition algorithm(volume, values.material, values.layers);
    return algorithm.runDeposition();
}

const StepParameter ProcessSteps::MooreEtching::Parameters[2] = {
    {"Depth", P::Unsigned, P::Layers, 1.0, MaxCount, 1.0},
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::MooreEtching::read(StepReader &reader, Values &values)
{
    return readMoore(reader, Parameters, values);
}

bool ProcessSteps::MooreEtching::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    MooreNeighborhoodEtching algorithm(volume, values.material, values.layers);
    return algorithm.runEtching();
}

const StepParameter ProcessSteps::Planarization::Parameters[2] = {
    {"Maximum Height", P::Unsigned, P::Cells, 0.0, MaxCount, 0.0},
    {"Minimum Height", P::Unsigned, P::Cells, 0.0, MaxCount, 0.0}};

bool ProcessSteps::Planarization::read(StepReader &reader, Values &values)
{
    // The maximum has to be read first, because it then serves as the upper limit of the minimum
    // in place of the table's own limit. With a maximum of 40, a minimum of 40 is accepted and 41
    // is not. If the maximum fails, && skips the second read, which would otherwise use a limit
    // that was not set.
    return reader.read(Parameters[0], values.maximumHeight) &&
           reader.readUnsigned(QLatin1String(Parameters[1].name), 0, values.maximumHeight, values.minimumHeight);
}

bool ProcessSteps::Planarization::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    // The qualifier picks the algorithm class; the bare name would mean this step. The algorithm's
    // call is not asked for a result, so run gives true every time and the batch run does not
    // reach this step's Refusal.
    Operations::Planarization algorithm(volume, values.maximumHeight, values.minimumHeight);
    algorithm.runPlanarization();
    return true;
}

const StepParameter ProcessSteps::SpinCoating::Parameters[2] = {
    {"Maximum Height", P::Unsigned, P::Cells, 0.0, MaxCount, 0.0},
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::SpinCoating::read(StepReader &reader, Values &values)
{
    unsigned material = 0;
    // The height is checked before the material, unlike in the film depositions, so a step with
    // both values bad is reported for its height.
    if (!reader.read(Parameters[0], values.height) || !reader.read(Parameters[1], material))
        return false;
    values.material = int(material);
    return true;
}

bool ProcessSteps::SpinCoating::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    Operations::SpinCoating algorithm(volume, values.material, values.height);
    // As with the planarization, no result is taken from the call and the step counts as done once
    // it returns.
    algorithm.runSpinCoating();
    return true;
}

const StepParameter ProcessSteps::SimpleRIE::Parameters[3] = {
    {"Etch Depth", P::Unsigned, P::Layers, 1.0, MaxCount, 1.0},
    {"EtchDirectionValue", P::Int, P::None, 0.0, 3.0, 1.0},
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0}};

bool ProcessSteps::SimpleRIE::read(StepReader &reader, Values &values)
{
    unsigned material = 0, depth = 0, direction = 0;
    // The direction is read as a whole number of 0 or more, as the depth.
    if (!reader.read(Parameters[2], material) || !reader.read(Parameters[0], depth) ||
        !reader.readUnsigned(QLatin1String(Parameters[1].name), 0, 3, direction))
        return false;
    values.material = int(material);
    values.depth = int(depth);
    values.directionFlags = int(direction);
    return true;
}

bool ProcessSteps::SimpleRIE::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    SimpleReactiveIonEtching algorithm(volume, values.material, values.depth, values.directionFlags);
    return algorithm.runEtching();
}

const StepParameter ProcessSteps::SiOxidation::Parameters[7] = {
    {"Micron Conversion", P::Double, P::CellUnitsPerMicron, 0.01, MaxLength, 100.0},
    {"Oxidation Pressure", P::Double, P::Atm, 0.01, 1.0, 1.0},
    {"Oxidation Temperature", P::Double, P::Kelvin, 1.0, 2000.0, 1273.0},
    {"Oxidation Time", P::Double, P::Hours, 0.0, 1000.0, 2.0},
    {"OxidationTimeSet", P::Bool, P::None, 0.0, 1.0, 0.0},
    {"Oxidation Thickness", P::Double, P::WorldLength, 0.0, 100000.0, 10.0},
    {"OxidationThicknessSet", P::Bool, P::None, 0.0, 1.0, 1.0}};

bool ProcessSteps::SiOxidation::read(StepReader &reader, Values &values)
{
    // Only one of the two modes fills its own fields, so everything is cleared first: a step by
    // thickness leaves hours, kelvin and atm at 0, and a step by time leaves the thickness at 0.
    // The list follows the order of the fields in Values.
    values = Values{0.0, false, 0.0, 0.0, 0.0, 0.0};
    // The time flag and the unit conversion are needed in both modes, so they are read before the
    // modes part. The flag comes first and gives the reason if both are bad.
    if (!reader.read(Parameters[4], values.forTime) || !reader.read(Parameters[0], values.cellUnitsPerMicron))
        return false;
    // "OxidationThicknessSet" is not read: without the time flag the step oxidises to the thickness.
    if (!values.forTime)
        return reader.read(Parameters[5], values.thickness);
    // Pressure, temperature and time are checked only in this mode; in a step by thickness a bad
    // one of them is not noticed.
    if (!reader.read(Parameters[1], values.atm) || !reader.read(Parameters[2], values.kelvin) ||
        !reader.read(Parameters[3], values.hours))
        return false;
    // The growth is computed here only to test it; the result is dropped and run passes the same
    // three values to the algorithm. Values that are each within their limits can still give no
    // usable oxide together. A time of 0, for instance, is allowed by the table but passes only if
    // the computed oxide is above 0.
    const double oxide = DealGrove::compute(values.hours, values.kelvin, values.atm, values.cellUnitsPerMicron).cellUnits;
    if (!(std::isfinite(oxide) && oxide > 0.0)) {
        reader.fail(StepReader::NotConvertible, QStringLiteral("the oxide for these values is not a finite positive thickness"));
        return false;
    }
    return true;
}

bool ProcessSteps::SiOxidation::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    // Both modes need the conversion, so it goes to the constructor. After that either the three
    // process conditions or the thickness is passed on, depending on the flag that read stored.
    SimpleSiOxidation algorithm(volume, values.cellUnitsPerMicron);
    return values.forTime ? algorithm.oxidateFor(values.hours, values.kelvin, values.atm)
                          : algorithm.oxidateTo(values.thickness);
}

// Only the material row is used by index. The mask rows are reached through readMask, which is
// given the side, "Top" or "Bottom", instead of a row.
const StepParameter ProcessSteps::Photolithography::Parameters[9] = {
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0},
    {"Top Mask", P::Mask, P::Cells, 0.0, MaxMaskCells, 0.0},
    {"Top Mask File", P::Text, P::None, 0.0, 0.0, 0.0},
    {"Top Mask Height", P::Unsigned, P::Cells, 0.0, MaxMaskCells, 0.0},
    {"Top Mask Width", P::Unsigned, P::Cells, 0.0, MaxMaskCells, 0.0},
    {"Bottom Mask", P::Mask, P::Cells, 0.0, MaxMaskCells, 0.0},
    {"Bottom Mask File", P::Text, P::None, 0.0, 0.0, 0.0},
    {"Bottom Mask Height", P::Unsigned, P::Cells, 0.0, MaxMaskCells, 0.0},
    {"Bottom Mask Width", P::Unsigned, P::Cells, 0.0, MaxMaskCells, 0.0}};

bool ProcessSteps::Photolithography::read(StepReader &reader, Values &values)
{
    unsigned material = 0;
    // The top mask is read before the bottom one, so it gives the reason when both are bad. Each
    // call fills the bits together with their width and height.
    if (!reader.read(Parameters[0], material) ||
        !reader.readMask(QStringLiteral("Top"), values.topMask, values.topWidth, values.topHeight) ||
        !reader.readMask(QStringLiteral("Bottom"), values.bottomMask, values.bottomWidth, values.bottomHeight))
        return false;
    values.material = int(material);
    return true;
}

bool ProcessSteps::Photolithography::run(Model::Automaton::TotalVolume *volume, const Values &values)
{
    // The bottom mask goes in before the top one, the opposite of the order in read. Both groups
    // have the same shape, bits, width and height, so swapped groups would still compile and
    // expose the wrong sides.
    Operations::Photolithography algorithm(volume, values.material, values.bottomMask, values.bottomWidth,
                                           values.bottomHeight, values.topMask, values.topWidth, values.topHeight);
    return algorithm.runPhotolithography();
}

const StepParameter ProcessSteps::SiWetEtch::Parameters[1] = {
    {"Depth", P::Double, P::WorldLength, 0.0, MaxLength, 10.0}};

bool ProcessSteps::SiWetEtch::read(StepReader &reader, Values &values)
{
    // The depth is read as a float although the table says Double, and then widened again. The
    // etch thus gets the value rounded to float: 0.1 becomes about 0.1000000015.
    float depth = 0.0f;
    if (!reader.read(Parameters[0], depth))
        return false;
    values.depth = double(depth);
    return true;
}

// Has one more argument than the run of the other steps, which is why the shared definition cannot
// call it. changedCells is filled after the etch whether or not it succeeded, so the caller also
// learns of cells removed by a run that was cut short.
bool ProcessSteps::SiWetEtch::run(Model::Automaton::TotalVolume *volume, const Values &values, bool &changedCells)
{
    AtomicStructureSimpleSiWetEtch algorithm(volume, values.depth);
    const bool ran = algorithm.runEtching();
    changedCells = algorithm.changedCells();
    return ran;
}

// Replaces the shared run because the etch works on the silicon lattice, which must match the
// cells before it starts. The table keeps one stale mark per volume id: steps that change silicon
// set it, and a completed etch clears it. Two etches in a row therefore rebuild the lattice at
// most once, before the first.
template <>
StepReader::Outcome ProcessStepDefinition<ProcessSteps::SiWetEtch>::run(StepReader &reader, Target &target) const
{
    ProcessSteps::SiWetEtch::Values values;
    if (!ProcessSteps::SiWetEtch::read(reader, values))
        return reader.getOutcome();
    Model::Automaton::TotalVolume *volume = target.volume;
    const unsigned id = unsigned(volume->getId());
    // A lattice that was never built counts the same as a stale one. The values have been read by
    // now, so a step with a bad depth does not cost a rebuild.
    if (target.table.isSiLatticeStale(id) || !volume->getSiLattice()) {
        // The lattice is asked for again even when the rebuild reports success, so the etch does
        // not start without one. On failure the mark is set, and the next etch tries the rebuild
        // again.
        if (!volume->rebuildSiLattice() || !volume->getSiLattice()) {
            target.table.setSiLatticeStale(true, id);
            return reader.fail(StepReader::Refused, QStringLiteral("the silicon lattice could not be built"));
        }
    }
    if (!ProcessSteps::SiWetEtch::run(volume, values, target.changedCells)) {
        // What was etched stays, consistent with its lattice; the next etch starts afresh.
        target.table.setSiLatticeStale(true, id);
        return reader.fail(StepReader::Refused, QStringLiteral("memory ran short during the etch"));
    }
    // Cells and lattice agree after a full etch, so the next one may use the lattice as it is.
    target.table.setSiLatticeStale(false, id);
    return StepReader::Done;
}

// The rows form three blocks that read relies on: 0 to 5 are needed for every substrate, 6 to 9
// describe a sphere, 10 to 15 a box. A row inserted in between shifts the offsets 6 and 10 used
// there.
const StepParameter ProcessSteps::CreateSubstrate::Parameters[16] = {
    {"MaterialId", P::Material, P::None, 1.0, MaxMaterialId, 0.0},
    {"Lower Left Front Corner", P::Position, P::WorldLength, -MaxLength, MaxLength, 0.0},
    {"Volume Size X", P::Unsigned, P::Cells, 1.0, MaxVolumeSize, 100.0},
    {"Volume Size Y", P::Unsigned, P::Cells, 1.0, MaxVolumeSize, 100.0},
    {"Volume Size Z", P::Unsigned, P::Cells, 1.0, MaxVolumeSize, 80.0},
    {"SphericalSubstrate", P::Bool, P::None, 0.0, 1.0, 0.0},
    {"Substrate Center X", P::Unsigned, P::Cells, 0.0, MaxCount, 0.0},
    {"Substrate Center Y", P::Unsigned, P::Cells, 0.0, MaxCount, 0.0},
    {"Substrate Center Z", P::Unsigned, P::Cells, 0.0, MaxCount, 0.0},
    {"Substrate Radius", P::Unsigned, P::Cells, 1.0, MaxCount, 50.0},
    {"Substrate Size X", P::Unsigned, P::Cells, 1.0, MaxCount, 100.0},
    {"Substrate Size Y", P::Unsigned, P::Cells, 1.0, MaxCount, 100.0},
    {"Substrate Size Z", P::Unsigned, P::Cells, 1.0, MaxCount, 30.0},
    {"Substrate Delta X", P::Unsigned, P::Cells, 0.0, MaxCount, 0.0},
    {"Substrate Delta Y", P::Unsigned, P::Cells, 0.0, MaxCount, 0.0},
    {"Substrate Delta Z", P::Unsigned, P::Cells, 0.0, MaxCount, 0.0}};

bool ProcessSteps::CreateSubstrate::read(StepReader &reader, Values &values)
{
    unsigned material = 0;
    const QString cornerName = QLatin1String(Parameters[1].name);
    // The corner is only tested for presence here; its type and range are checked further down. A
    // missing corner is thus reported before a bad size, but a corner of the wrong type only after
    // the sizes and the sphere flag have passed.
    if (!reader.read(Parameters[0], material) || !reader.present(cornerName) ||
        !reader.read(Parameters[2], values.sizeX) || !reader.read(Parameters[3], values.sizeY) ||
        !reader.read(Parameters[4], values.sizeZ) || !reader.read(Parameters[5], values.sphere))
        return false;
    values.material = int(material);
    const QVariant corner = reader.value(cornerName);
    // QVariant::value gives a default-constructed vector when it cannot convert, so without this
    // test a wrong type would place the volume somewhere without a word.
    if (corner.userType() != qMetaTypeId<Util::Vector3D>()) {
        reader.fail(StepReader::NotConvertible, QStringLiteral("\"Lower Left Front Corner\" is not a position"));
        return false;
    }
    values.position = corner.value<Util::Vector3D>();
    // The test for finite values is needed beside the range: a comparison with NaN is false, so
    // fabs(NaN) > MaxLength would let it through. Exactly -1e9 and 1e9 are accepted.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(values.position[k]) || std::fabs(values.position[k]) > MaxLength) {
            reader.fail(StepReader::NotConvertible, QStringLiteral("\"Lower Left Front Corner\" lies outside -1e9 to 1e9"));
            return false;
        }
    // Each factor is widened before multiplying. Three sizes at their limit of 10000 give
    // 1000000000000 cells, which does not fit in 32 bits but is far inside 64.
    const quint64 cells = quint64(values.sizeX) * quint64(values.sizeY) * quint64(values.sizeZ);
    const quint64 limit = quint64(Model::Automaton::TotalVolume::MaxCellCount);
    if (cells > limit) {
        reader.fail(StepReader::Refused, QStringLiteral("the volume of %1 cells exceeds the limit of %2 cells").arg(cells).arg(limit));
        return false;
    }
    unsigned n[7] = {};
    // Only the rows of the chosen shape are read, so a sphere is not refused for a bad box value,
    // nor a box for a bad radius.
    if (values.sphere) {
        for (int i = 0; i < 4; ++i)
            if (!reader.read(Parameters[6 + i], n[i]))
                return false;
        // The sphere rows end at 999999999, which fits in an int, so these casts keep the value.
        values.centreX = int(n[0]);
        values.centreY = int(n[1]);
        values.centreZ = int(n[2]);
        values.radius = int(n[3]);
        return true;
    }
    // The order of the pointers must match rows 10 to 15: i = 0 reads "Substrate Size X" into
    // boxSizeX and i = 3 reads "Substrate Delta X" into cornerX. The table has the sizes before
    // the offsets.
    unsigned *const box[6] = {&values.boxSizeX, &values.boxSizeY, &values.boxSizeZ,
                              &values.cornerX,  &values.cornerY,  &values.cornerZ};
    for (int i = 0; i < 6; ++i)
        if (!reader.read(Parameters[10 + i], *box[i]))
            return false;
    return true;
}

// The sphere flag picks the constructor, and only the fields that read filled for that shape are
// used. For a box the corner goes in before the size, the reverse of the table; all six are
// unsigned, so a swap would compile.
SubstrateBuilder ProcessSteps::CreateSubstrate::builder(const Values &values)
{
    if (values.sphere)
        return SubstrateBuilder(values.material, values.sizeX, values.sizeY, values.sizeZ, values.position,
                                values.centreX, values.centreY, values.centreZ, values.radius);
    return SubstrateBuilder(values.material, values.sizeX, values.sizeY, values.sizeZ, values.position, values.cornerX,
                            values.cornerY, values.cornerZ, values.boxSizeX, values.boxSizeY, values.boxSizeZ);
}

// Replaces the shared run because there is no volume to work on yet: the result goes into
// target.created and target.volume is not touched. The volume is built only after all values have
// passed, and a null result is reported as a lack of memory.
template <>
StepReader::Outcome ProcessStepDefinition<ProcessSteps::CreateSubstrate>::run(StepReader &reader, Target &target) const
{
    ProcessSteps::CreateSubstrate::Values values;
    if (!ProcessSteps::CreateSubstrate::read(reader, values))
        return reader.getOutcome();
    target.created = ProcessSteps::CreateSubstrate::builder(values).build();
    if (!target.created)
        return reader.fail(StepReader::Refused, QStringLiteral("not enough memory for the volume"));
    return StepReader::Done;
}

const std::vector<const StepDefinition *> &ProcessSteps::definitions()
{
    // The objects are static so that the pointers in the list stay valid after the function
    // returns; they are built on the first call. The two specialised run functions must be
    // declared before this point, because these lines instantiate their classes. A new step needs
    // an object here and an entry at the place of its kind in the list below.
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
    static const std::vector<const StepDefinition *> definitions = {
        &photolithography, &siWetEtch,           &mooreDeposition,
        &mooreEtching,     &isotropicDeposition, &isotropicEtching,
        &planarization,    &electroplating,      &doping,
        &spinCoating,      &createSubstrate,     &anisotropicDeposition,
        &simpleRIE,        &ionImplantation,     &siOxidation};
    return definitions;
}

} // namespace Operations
} // namespace Core
