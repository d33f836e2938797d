#include "UI/BatchRun/batchsteprunner.h"

#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"
#include "Core/Operations/Planarization/planarization.h"
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetching.h"
#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/SiOxidation/simplesioxidation.h"
#include "Core/Operations/anisotropicfilmdeposition.h"
#include "Core/Operations/cellvolumestatetable.h"
#include "Core/Operations/stepdefinition.h"
#include "Core/Operations/ionimplantation.h"
#include "Core/Operations/photolithography.h"
#include "Core/Operations/spincoating.h"
#include "Core/Operations/substratebuilder.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "UI/BatchRun/processtype.h"
#include "UI/BatchRun/runprocessesdialog.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QMetaObject>
#include <QThread>

#include <climits>
#include <cmath>

namespace Ui {

namespace {

// The option dialogs' limits.
const double MaxLength = 1e9;
// Create Substrate: volume sizes, substrate sizes and positions.
const quint64 MaxVolumeSize = 10000;
const quint64 MaxSubstrateValue = 999999999;
const quint64 CellLimit = 2147483647u;
// Moore deposition and etching: cell layers.
const double MaxLayers = 999999999;
// Planarization, spin coating and RIE: heights and depths in cells.
const quint64 MaxHeight = 999999999;
// Oxidation: the micron conversion, the oxide, time (hours), temperature (K)
// and pressure (atm).
const double MinConversion = 0.01;
const double MaxOxide = 100000;
const double MaxHours = 1000;
const double MinKelvin = 1, MaxKelvin = 2000;
const double MinAtm = 0.01, MaxAtm = 1;
// A mask fits a bit vector.
const quint64 MaxMaskCells = INT_MAX;
// PVD: the horizontal to vertical ratio.
const double MinRatio = 0.01;

// 2^63 exactly: double(LLONG_MAX) rounds up to it, so a double is converted
// to 64 bits only when it lies below.
const double TwoTo63 = 9223372036854775808.0;

bool fitsIn64Bits(double d)
{
    return std::isfinite(d) && d >= -TwoTo63 && d < TwoTo63;
}

// A whole number in 64 bits. A floating-point value is rounded, as QVariant
// rounds it; a text that is no integer is read as a number and truncated when
// textAsNumber is set. False when there is no number or it does not fit.
bool wholeNumber(const QVariant &v, bool textAsNumber, qlonglong &n)
{
    const int type = v.userType();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = v.toDouble();
        if (!fitsIn64Bits(d))
            return false;
        n = qRound64(d);
        return true;
    }
    if (type == QMetaType::ULongLong && v.toULongLong() > quint64(LLONG_MAX))
        return false;
    bool ok = false;
    n = v.toLongLong(&ok);
    if (ok || !textAsNumber)
        return ok;
    const double d = v.toDouble(&ok);
    if (!ok || !fitsIn64Bits(d))
        return false;
    n = qlonglong(d);
    return true;
}

} // namespace

BatchStepRunner::BatchStepRunner(const ProcessData *step, const boost::shared_ptr<Model::Automaton::TotalVolume> &volume,
                                 RunProcessesDialog *dialog, Core::OperationContext *context)
    : step(step), volume(volume), dialog(dialog), context(context), failure(Done), partlyChanged(false)
{
}

BatchStepRunner::Outcome BatchStepRunner::run()
{
    reason.clear();
    if (!volume && step->type() != CreateSubstrate)
        return fail(Refused, QStringLiteral("no cell volume"));
    if (const Core::Operations::StepDefinition *definition = Core::Operations::StepDefinition::forKind(step->type()))
        return runDefinition(*definition);
    switch (step->type()) {
    case Photolithography:
        return runPhotolithography();
    case SiWetEtching:
        return runSiWetEtching();
    case MooreDeposition:
        return runMooreDeposition();
    case MooreEtching:
        return runMooreEtching();
    case Planarization:
        return runPlanarization();
    case SpinCoating:
        return runSpinCoating();
    case SaveImage:
        return runSaveImage();
    case CreateSubstrate:
        return runCreateSubstrate();
    case PVD:
        return runPVD();
    case SimpleRIE:
        return runSimpleRIE();
    case IonImplantation:
        return runIonImplantation();
    case SiOxidation:
        return runSiOxidation();
    default:
        return fail(KindOutOfRange, QStringLiteral("unknown kind of step %1").arg(step->type()));
    }
}

BatchStepRunner::Outcome BatchStepRunner::runDefinition(const Core::Operations::StepDefinition &definition)
{
    Core::Operations::StepReader reader(step->parameters());
    Core::Operations::StepDefinition::Target target{volume.get(), context->getCellVolumeStateTable(), {}, false};
    const Outcome outcome = Outcome(definition.run(reader, target));
    partlyChanged = target.changedCells;
    if (target.created)
        dialog->setCellVolume(target.created);
    if (outcome != Done)
        fail(outcome, reader.getReason());
    return outcome;
}

BatchStepRunner::Outcome BatchStepRunner::fail(Outcome outcome, const QString &why)
{
    failure = outcome;
    reason = why;
    return outcome;
}

BatchStepRunner::Outcome BatchStepRunner::ran(bool ok, bool stale)
{
    if (!ok)
        return fail(Refused, QStringLiteral("the volume's cell sizes are not finite and positive, or memory ran short"));
    markStale(stale);
    return Done;
}

bool BatchStepRunner::present(const QString &name)
{
    if (step->parameter(name).isValid())
        return true;
    fail(MissingParameter, QStringLiteral("missing parameter \"%1\"").arg(name));
    return false;
}

bool BatchStepRunner::readDouble(const QString &name, double minimum, double maximum, double &value)
{
    if (!present(name))
        return false;
    bool ok = false;
    const double v = step->parameter(name).toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        fail(NotConvertible, QStringLiteral("\"%1\" is not a number").arg(name));
        return false;
    }
    if (v < minimum || v > maximum) {
        fail(NotConvertible, QStringLiteral("\"%1\" is %2, outside %3 to %4").arg(name).arg(v).arg(minimum).arg(maximum));
        return false;
    }
    value = v;
    return true;
}

bool BatchStepRunner::readFloat(const QString &name, double minimum, double maximum, float &value)
{
    double v = 0.0;
    if (!readDouble(name, minimum, maximum, v))
        return false;
    value = float(v);
    return true;
}

bool BatchStepRunner::readUnsigned(const QString &name, quint64 minimum, quint64 maximum, unsigned &value)
{
    if (!present(name))
        return false;
    // Read in 64 bits, so a negative or huge value is seen as such.
    qlonglong n = 0;
    if (!wholeNumber(step->parameter(name), true, n)) {
        fail(NotConvertible, QStringLiteral("\"%1\" is not a whole number").arg(name));
        return false;
    }
    if (n < 0 || quint64(n) < minimum || quint64(n) > maximum) {
        fail(NotConvertible, QStringLiteral("\"%1\" is %2, outside %3 to %4").arg(name).arg(n).arg(minimum).arg(maximum));
        return false;
    }
    value = unsigned(n);
    return true;
}

bool BatchStepRunner::readInt(const QString &name, int minimum, int maximum, int &value)
{
    if (!present(name))
        return false;
    qlonglong n = 0;
    if (!wholeNumber(step->parameter(name), false, n)) {
        fail(NotConvertible, QStringLiteral("\"%1\" is not a whole number").arg(name));
        return false;
    }
    if (n < minimum || n > maximum) {
        fail(NotConvertible, QStringLiteral("\"%1\" is %2, outside %3 to %4").arg(name).arg(n).arg(minimum).arg(maximum));
        return false;
    }
    value = int(n);
    return true;
}

bool BatchStepRunner::readBool(const QString &name, bool &value)
{
    if (!present(name))
        return false;
    const QVariant v = step->parameter(name);
    if (!v.canConvert<bool>()) {
        fail(NotConvertible, QStringLiteral("\"%1\" is not true or false").arg(name));
        return false;
    }
    value = v.toBool();
    return true;
}

bool BatchStepRunner::readText(const QString &name, QString &value)
{
    if (!present(name))
        return false;
    value = step->parameter(name).toString();
    return true;
}

bool BatchStepRunner::readMaterial(const QString &name, unsigned &id)
{
    if (!readUnsigned(name, 1, UINT_MAX, id))
        return false;
    if (Model::Materials::MaterialFactory::instance()->getMaterial(id).getId() != id) {
        fail(NotConvertible, QStringLiteral("material id %1 is not defined").arg(id));
        return false;
    }
    return true;
}

void BatchStepRunner::markStale(bool stale)
{
    if (stale)
        context->getCellVolumeStateTable().setSiLatticeStale(true, unsigned(volume->getId()));
}

BatchStepRunner::Outcome BatchStepRunner::runCreateSubstrate()
{
    unsigned material = 0, sizeX = 0, sizeY = 0, sizeZ = 0;
    bool sphere = false;
    if (!readMaterial(QStringLiteral("MaterialId"), material) ||
        !present(QStringLiteral("Lower Left Front Corner")) ||
        !readUnsigned(QStringLiteral("Volume Size X"), 1, MaxVolumeSize, sizeX) ||
        !readUnsigned(QStringLiteral("Volume Size Y"), 1, MaxVolumeSize, sizeY) ||
        !readUnsigned(QStringLiteral("Volume Size Z"), 1, MaxVolumeSize, sizeZ) ||
        !readBool(QStringLiteral("SphericalSubstrate"), sphere))
        return failure;
    const QVariant corner = step->parameter(QStringLiteral("Lower Left Front Corner"));
    if (corner.userType() != qMetaTypeId<Util::Vector3D>())
        return fail(NotConvertible, QStringLiteral("\"Lower Left Front Corner\" is not a position"));
    const Util::Vector3D position = corner.value<Util::Vector3D>();
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(position[k]) || std::fabs(position[k]) > MaxLength)
            return fail(NotConvertible, QStringLiteral("\"Lower Left Front Corner\" lies outside -1e9 to 1e9"));
    const quint64 cells = quint64(sizeX) * quint64(sizeY) * quint64(sizeZ);
    if (cells > CellLimit)
        return fail(Refused, QStringLiteral("the volume of %1 cells exceeds the limit of %2 cells").arg(cells).arg(CellLimit));
    boost::shared_ptr<Model::Automaton::TotalVolume> created;
    if (sphere) {
        unsigned cx = 0, cy = 0, cz = 0, radius = 0;
        if (!readUnsigned(QStringLiteral("Substrate Center X"), 0, MaxSubstrateValue, cx) ||
            !readUnsigned(QStringLiteral("Substrate Center Y"), 0, MaxSubstrateValue, cy) ||
            !readUnsigned(QStringLiteral("Substrate Center Z"), 0, MaxSubstrateValue, cz) ||
            !readUnsigned(QStringLiteral("Substrate Radius"), 1, MaxSubstrateValue, radius))
            return failure;
        Core::Operations::SubstrateBuilder builder(int(material), sizeX, sizeY, sizeZ, position, int(cx), int(cy),
                                                   int(cz), int(radius));
        created = builder.build();
    } else {
        unsigned bx = 0, by = 0, bz = 0, dx = 0, dy = 0, dz = 0;
        if (!readUnsigned(QStringLiteral("Substrate Size X"), 1, MaxSubstrateValue, bx) ||
            !readUnsigned(QStringLiteral("Substrate Size Y"), 1, MaxSubstrateValue, by) ||
            !readUnsigned(QStringLiteral("Substrate Size Z"), 1, MaxSubstrateValue, bz) ||
            !readUnsigned(QStringLiteral("Substrate Delta X"), 0, MaxSubstrateValue, dx) ||
            !readUnsigned(QStringLiteral("Substrate Delta Y"), 0, MaxSubstrateValue, dy) ||
            !readUnsigned(QStringLiteral("Substrate Delta Z"), 0, MaxSubstrateValue, dz))
            return failure;
        Core::Operations::SubstrateBuilder builder(int(material), sizeX, sizeY, sizeZ, position, dx, dy, dz, bx, by,
                                                   bz);
        created = builder.build();
    }
    if (!created)
        return fail(Refused, QStringLiteral("not enough memory for the volume"));
    dialog->setCellVolume(created);
    return Done;
}

BatchStepRunner::Outcome BatchStepRunner::runSaveImage()
{
    QString filename;
    if (!readText(QStringLiteral("Filename"), filename))
        return failure;
    if (!filename.isEmpty()) {
        // Only a file of an image format Qt writes.
        const QByteArray suffix = QFileInfo(filename).suffix().toLower().toLatin1();
        if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
            return fail(Refused, QStringLiteral("\"%1\" is not an image file Kelvane can write").arg(filename));
    }
    if (QThread::currentThread() == dialog->thread())
        dialog->updateGeometry(filename);
    else
        QMetaObject::invokeMethod(dialog, "updateGeometry", Qt::BlockingQueuedConnection, Q_ARG(QString, filename));
    return Done;
}

BatchStepRunner::Outcome BatchStepRunner::runMooreDeposition()
{
    unsigned material = 0;
    double layers = 0.0;
    if (!readMaterial(QStringLiteral("MaterialId"), material) ||
        !readDouble(QStringLiteral("Thickness"), 1.0, MaxLayers, layers))
        return failure;
    Core::Operations::MooreNeighborhoodDeposition algorithm(volume.get(), int(material), int(layers));
    return ran(algorithm.runDeposition(), material == 1);
}

BatchStepRunner::Outcome BatchStepRunner::runMooreEtching()
{
    unsigned material = 0;
    double layers = 0.0;
    if (!readMaterial(QStringLiteral("MaterialId"), material) ||
        !readDouble(QStringLiteral("Depth"), 1.0, MaxLayers, layers))
        return failure;
    Core::Operations::MooreNeighborhoodEtching algorithm(volume.get(), int(material), int(layers));
    return ran(algorithm.runEtching(), material == 1);
}

BatchStepRunner::Outcome BatchStepRunner::runPVD()
{
    unsigned material = 0;
    double thickness = 0.0, ratio = 0.0;
    int side = 0;
    if (!readMaterial(QStringLiteral("MaterialId"), material) ||
        !readDouble(QStringLiteral("Thickness"), 0.0, MaxLength, thickness) ||
        !readDouble(QStringLiteral("Horizontal to Vertical Ratio"), MinRatio, MaxLength, ratio) ||
        !readInt(QStringLiteral("DepositOn"), 1, 3, side))
        return failure;
    Core::Operations::AnisotropicFilmDeposition algorithm(volume.get(), int(material), float(thickness), float(ratio),
                                                          side);
    return ran(algorithm.runDeposition(), material == 1);
}

BatchStepRunner::Outcome BatchStepRunner::runPlanarization()
{
    unsigned maximum = 0, minimum = 0;
    if (!readUnsigned(QStringLiteral("Maximum Height"), 0, MaxHeight, maximum) ||
        !readUnsigned(QStringLiteral("Minimum Height"), 0, maximum, minimum))
        return failure;
    Core::Operations::Planarization algorithm(volume.get(), maximum, minimum);
    algorithm.runPlanarization();
    markStale(true);
    return Done;
}

BatchStepRunner::Outcome BatchStepRunner::runSpinCoating()
{
    unsigned material = 0, height = 0;
    if (!readUnsigned(QStringLiteral("Maximum Height"), 0, MaxHeight, height) ||
        !readMaterial(QStringLiteral("MaterialId"), material))
        return failure;
    Core::Operations::SpinCoating algorithm(volume.get(), int(material), height);
    algorithm.runSpinCoating();
    // Poured silicon is not in the lattice yet.
    markStale(material == 1);
    return Done;
}

BatchStepRunner::Outcome BatchStepRunner::runSimpleRIE()
{
    unsigned material = 0, depth = 0, direction = 0;
    if (!readMaterial(QStringLiteral("MaterialId"), material) ||
        !readUnsigned(QStringLiteral("Etch Depth"), 1, MaxHeight, depth) ||
        !readUnsigned(QStringLiteral("EtchDirectionValue"), 0, 3, direction))
        return failure;
    Core::Operations::SimpleReactiveIonEtching algorithm(volume.get(), int(material), int(depth), int(direction));
    return ran(algorithm.runEtching(), material == 1);
}

BatchStepRunner::Outcome BatchStepRunner::runSiWetEtching()
{
    float depth = 0.0f;
    if (!readFloat(QStringLiteral("Depth"), 0.0, MaxLength, depth))
        return failure;
    Core::Operations::CellVolumeStateTable &table = context->getCellVolumeStateTable();
    const unsigned id = unsigned(volume->getId());
    if (table.isSiLatticeStale(id) || !volume->getSiLattice()) {
        if (!volume->rebuildSiLattice() || !volume->getSiLattice()) {
            table.setSiLatticeStale(true, id);
            return fail(Refused, QStringLiteral("the silicon lattice could not be built"));
        }
    }
    Core::Operations::AtomicStructureSimpleSiWetEtch algorithm(volume.get(), double(depth));
    const bool etched = algorithm.runEtching();
    partlyChanged = algorithm.changedCells();
    if (!etched) {
        // What was etched stays, consistent with its lattice; the next etch starts afresh.
        table.setSiLatticeStale(true, id);
        return fail(Refused, QStringLiteral("memory ran short during the etch"));
    }
    table.setSiLatticeStale(false, id);
    return Done;
}

bool BatchStepRunner::readMask(const QString &prefix, QBitArray &bits, unsigned &width, unsigned &height)
{
    const QString name = prefix + QStringLiteral(" Mask");
    if (!present(name) || !readUnsigned(name + QStringLiteral(" Height"), 0, MaxMaskCells, height) ||
        !readUnsigned(name + QStringLiteral(" Width"), 0, MaxMaskCells, width))
        return false;
    const QVariant value = step->parameter(name);
    // A value that holds no mask is an empty one.
    const MaskBytes bytes = value.userType() == qMetaTypeId<MaskBytes>() ? value.value<MaskBytes>() : MaskBytes();
    const quint64 cells = quint64(width) * height;
    if (cells > MaxMaskCells || quint64(bytes.size()) != cells) {
        fail(NotConvertible, QStringLiteral("\"%1\" holds %2 cells, not %3 x %4").arg(name).arg(bytes.size()).arg(width).arg(height));
        return false;
    }
    bits = QBitArray(int(cells));
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i])
            bits.setBit(int(i));
    return true;
}

BatchStepRunner::Outcome BatchStepRunner::runPhotolithography()
{
    unsigned material = 0, topWidth = 0, topHeight = 0, bottomWidth = 0, bottomHeight = 0;
    QBitArray top, bottom;
    if (!readMaterial(QStringLiteral("MaterialId"), material) ||
        !readMask(QStringLiteral("Top"), top, topWidth, topHeight) ||
        !readMask(QStringLiteral("Bottom"), bottom, bottomWidth, bottomHeight))
        return failure;
    Core::Operations::Photolithography algorithm(volume.get(), int(material), bottom, bottomWidth, bottomHeight, top,
                                                 topWidth, topHeight);
    if (!algorithm.runPhotolithography())
        return fail(Refused, QStringLiteral("not enough memory for the exposure maps"));
    markStale(material == 1);
    return Done;
}

BatchStepRunner::Outcome BatchStepRunner::runIonImplantation()
{
    float annealing = 0.0f, depth = 0.0f;
    unsigned doped = 0;
    if (!readFloat(QStringLiteral("Annealing Distance"), 0.0, MaxLength, annealing) ||
        !readFloat(QStringLiteral("Implantation Depth"), 0.0, MaxLength, depth) ||
        !readMaterial(QStringLiteral("DopedMaterialId"), doped))
        return failure;
    Core::Operations::IonImplantation algorithm(volume.get(), int(doped), depth, annealing);
    return ran(algorithm.runImplantation(), true);
}

BatchStepRunner::Outcome BatchStepRunner::runSiOxidation()
{
    bool forTime = false;
    double conversion = 0.0;
    if (!readBool(QStringLiteral("OxidationTimeSet"), forTime) ||
        !readDouble(QStringLiteral("Micron Conversion"), MinConversion, MaxLength, conversion))
        return failure;
    Core::Operations::SimpleSiOxidation algorithm(volume.get(), conversion);
    bool oxidised = false;
    if (forTime) {
        double pressure = 0.0, temperature = 0.0, time = 0.0;
        if (!readDouble(QStringLiteral("Oxidation Pressure"), MinAtm, MaxAtm, pressure) ||
            !readDouble(QStringLiteral("Oxidation Temperature"), MinKelvin, MaxKelvin, temperature) ||
            !readDouble(QStringLiteral("Oxidation Time"), 0.0, MaxHours, time))
            return failure;
        const double thickness =
            Core::Operations::DealGrove::compute(time, temperature, pressure, conversion).cellUnits;
        if (!(std::isfinite(thickness) && thickness > 0.0))
            return fail(NotConvertible, QStringLiteral("the oxide for these values is not a finite positive thickness"));
        oxidised = algorithm.oxidateFor(time, temperature, pressure);
    } else {
        double thickness = 0.0;
        if (!readDouble(QStringLiteral("Oxidation Thickness"), 0.0, MaxOxide, thickness))
            return failure;
        oxidised = algorithm.oxidateTo(thickness);
    }
    return ran(oxidised, true);
}

} // namespace Ui
