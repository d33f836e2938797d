/*
 * Checks the batch run of process steps at three levels: the step definitions against the option
 * dialogs, single steps through BatchStepRunner, and whole lists through RunProcessesDialog and
 * the Batch Run action. Small helpers build steps as the dialogs would store them, and a Batch
 * fixture supplies the main window, its operation context and a run that waits for the end. A
 * step's effect is judged by comparing cell data with a snapshot or with a second, equal volume on
 * which the algorithm was called directly. Dialogs are answered by drivers that must be in place
 * before the click or call that opens the dialog. Volumes carry numeric material ids, with 0 for
 * an empty cell and 1 for silicon.
 */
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
#include "Core/Operations/operationids.h"
#include "Core/Operations/photolithography.h"
#include "Core/Operations/simpledoping.h"
#include "Core/Operations/spincoating.h"
#include "Core/Operations/selectvolumesoperation.h"
#include "Core/Operations/stepdefinition.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/BatchRun/batchsteprunner.h"
#include "UI/BatchRun/processlistarchiver.h"
#include "UI/BatchRun/processtype.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/dopingoptionsdialog.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/Operations/mooreoptionsdialog.h"
#include "UI/Operations/photolithographydialog.h"
#include "UI/Operations/planarizationoptionsdialog.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/spincoatingoptionsdialog.h"
#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "memorylimit.h"
#include "recordingobservers.h"
#include "shellfixtures.h"
#include "widgetlookup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <limits>

using Ui::BatchStepRunner;
using Ui::ProcessData;
using Ui::ProcessListArchiver;
using Ui::RunProcessesDialog;

// Steps as one column of a test table.
struct Steps
{
    // The tests of a single step read element 0, so their rows must hold at least one step; the
    // runs without a volume use the list in full.
    QList<ProcessData> list;
};
// QtTest keeps table cells as QVariants, so a type of our own needs this before addColumn and
// QFETCH accept it. The same holds for the two structs below.
Q_DECLARE_METATYPE(Steps)

// The same step run by hand on a reference volume.
struct ByHand
{
    // Gives true when the algorithm succeeded. Rows whose algorithm result is not looked at return
    // a plain true, so for them only the comparison of the cells counts.
    std::function<bool(Model::Automaton::TotalVolume *)> run;
};
Q_DECLARE_METATYPE(ByHand)

// A step's option dialog, made afresh.
struct DialogMaker
{
    // A plain function pointer is enough, since instances of makeDialog capture nothing. The
    // caller owns the dialog it gets.
    QDialog *(*make)();
};
Q_DECLARE_METATYPE(DialogMaker)

template <class D>
QDialog *makeDialog()
{
    // Made without a parent, so no other widget deletes it; the test puts it into a unique_ptr.
    return new D;
}

namespace {

// A grid of 12 x 10 x 16 cells with silicon in the layers z = 0 to 5, which is 720 cells, and ten
// empty layers above for steps that deposit. Every call makes a new volume, so two calls give
// equal but independent ones.
VolumePtr siSlab()
{
    return makeCellVolume(12, 10, 16, [](int, int, int z) { return z < 6 ? 1 : 0; });
}

// A CVD step as its dialog would store it. Thickness and material are QVariants so that a row can
// pass text, NaN or an invalid value. The material's id is hidden and its name shown; the name
// stays the same whatever id is given, so tests must go by the id.
ProcessData cvd(QVariant thickness, QVariant material = 3u)
{
    ProcessData step(Ui::CVD);
    step.addParameter("Thickness", thickness, true);
    step.addParameter("MaterialId", material, false);
    step.addParameter("Material", QString("Thermal Si02"), true);
    return step;
}

// A step of the kind with the parameters given (name, value), all shown.
ProcessData step(int kind, const QList<QPair<QString, QVariant>> &parameters)
{
    // Inside this body the local hides the function of the same name.
    ProcessData step(kind);
    for (const auto &parameter : parameters)
        step.addParameter(parameter.first, parameter.second, true);
    return step;
}

// Resist over the Si slab, to be developed.
VolumePtr resistOnSi()
{
    // Silicon in z = 0 to 5, resist (11) in z = 6 to 9 and six empty layers above.
    return makeCellVolume(12, 10, 16, [](int, int, int z) { return z < 6 ? 1 : z < 10 ? 11 : 0; });
}

// A 12 x 10 mask open (0) over the columns x < 6 only.
MaskBytes halfMask()
{
    // Masks are stored column by column, so the cell (x, y) is at x * 10 + y. The first 6 * 10 =
    // 60 bytes are therefore the columns x = 0 to 5, and the last 60 stay 1.
    MaskBytes bytes(12 * 10, 1);
    for (size_t i = 0; i < 6 * 10; ++i)
        bytes[i] = 0;
    return bytes;
}

// Turns the bytes a step stores into the bit mask that Photolithography takes when it is called by
// hand. The order of the cells is kept, and any byte other than 0 sets its bit.
QBitArray bitsOf(const MaskBytes &bytes)
{
    QBitArray bits(int(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        bits.setBit(int(i), bytes[i] != 0);
    return bits;
}

// A photolithography step for resist 11 with a top mask and an empty bottom mask of 0 x 0. Width
// and height are passed apart from the bytes, so a row can make them disagree, as with 119 bytes
// for 12 x 10.
ProcessData lithography(const MaskBytes &top, unsigned width, unsigned height)
{
    ProcessData step(Ui::Photolithography);
    step.addParameter("MaterialId", 11u, false);
    step.addParameter("Top Mask", QVariant::fromValue(top), false);
    step.addParameter("Top Mask Width", width, true);
    step.addParameter("Top Mask Height", height, true);
    step.addParameter("Bottom Mask", QVariant::fromValue(MaskBytes()), false);
    step.addParameter("Bottom Mask Width", 0u, true);
    step.addParameter("Bottom Mask Height", 0u, true);
    return step;
}

ProcessData oxidation(bool forTime, bool toThickness, double thickness)
{
    return step(Ui::SiOxidation, {{"Micron Conversion", 10.0},
                                  {"Oxidation Pressure", 1.0},
                                  {"Oxidation Temperature", 1273.0},
                                  {"Oxidation Time", 2.0},
                                  {"OxidationTimeSet", forTime},
                                  {"Oxidation Thickness", thickness},
                                  {"OxidationThicknessSet", toThickness}});
}

// A substrate step for a volume of x * y * z cells. The silicon covers the whole base without an
// offset and is 3 layers thick, so 6 x 5 x 8 cells hold 6 * 5 * 3 = 90 cells of silicon. The sizes
// are not checked here, so rows can ask for volumes that are too big.
ProcessData substrate(unsigned x, unsigned y, unsigned z)
{
    ProcessData step(Ui::CreateSubstrate);
    step.addParameter("MaterialId", 1u, false);
    step.addParameter("Lower Left Front Corner", QVariant::fromValue(Util::Vector3D(0, 0, 0)), true);
    step.addParameter("Volume Size X", x, true);
    step.addParameter("Volume Size Y", y, true);
    step.addParameter("Volume Size Z", z, true);
    step.addParameter("SphericalSubstrate", false, false);
    step.addParameter("Substrate Size X", x, true);
    step.addParameter("Substrate Size Y", y, true);
    step.addParameter("Substrate Size Z", 3u, true);
    // Offsets of zero put the substrate in the corner of the volume.
    for (const char *name : {"Substrate Delta X", "Substrate Delta Y", "Substrate Delta Z"})
        step.addParameter(name, 0u, true);
    return step;
}

// A step that writes a picture to the file name given. The tests pass names ending in ".txt" to
// get it refused.
ProcessData saveImage(const QString &name)
{
    ProcessData step(Ui::SaveImage);
    step.addParameter("Filename", name, true);
    return step;
}

// A main window whose batch dialog is driven directly.
struct Batch
{
    // Declare the fixture before the dialogs that are given its window: locals are destroyed in
    // reverse order, so the dialogs are gone by the time the destructor closes the window.
    Batch() : window(new Ui::MainWindow) {}
    ~Batch() { window->close(); }
    // Going through the window's presenter gives the tests the same document, console and undo
    // stack that the window itself works with.
    Core::OperationContext &context() { return window->getPresenter().getOperationContext(); }

    // Runs the list to its end and lets the timer's last tick finish it;
    // gives the texts of the message boxes the end showed.
    QStringList run(RunProcessesDialog &dialog)
    {
        QStringList boxes;
        // The driver has to exist before the click, because a message box left open would hold up
        // the run. Title and text are joined as "title: text", the form the tests compare with.
        DialogDriver<QMessageBox> answer([&](QMessageBox *box) {
            boxes << box->windowTitle() + ": " + box->text();
            box->accept();
        });
        child<QPushButton>(&dialog, "btnRun")->click();
        // The wait keeps the event loop going, which the run needs for its steps. After 20 seconds
        // the program is aborted: QVERIFY cannot be used here, since it leaves the function with a
        // bare return and this one returns a value.
        if (!QTest::qWaitFor([&]() { return !dialog.isRunning(); }, 20000))
            qFatal("the batch run did not end");
        // Called directly so that the end of the run is handled before the boxes are returned,
        // whether or not the timer has fired again. The driver is still alive here and answers a
        // box shown by this call.
        dialog.updateProgress();
        return boxes;
    }

    // The console's lines from now on go to log; a slab of silicon joins the document.
    VolumePtr recordedSlab(QStringList &log)
    {
        Ui::Console::ConsoleModel &console = context().getConsoleModel();
        // The recorder is added before the slab joins the document, so a line written on adding it
        // would show up in log as well. The tests that compare the whole log thus also show that
        // there is none.
        console.addObserver(boost::make_shared<ConsoleRecorder>(&console, &log));
        VolumePtr volume = siSlab();
        context().getDocument().addObject(volume);
        return volume;
    }

    // Gives access to the context and is passed to the dialogs under test.
    Ui::MainWindow *window;
};

} // namespace

// Qt Test calls the private slots as tests, except for those ending in _data: such a slot fills
// the table for the slot named before the suffix, which then runs once per row. A failing check
// leaves the current row and the next one goes on. Tests that run steps make their own Batch, so
// no document, history or stale flag passes from one row to another.
class TestBatchRun : public QObject
{
    Q_OBJECT

private slots:
    // The batch run checks a value against the range of the option dialog's
    // field it came from, and a new field starts at the step's default.
    void definitionsTakeTheDialogsRanges_data()
    {
        // The column names and types must match the QFETCH lines of the test exactly, or the fetch
        // fails when the test runs.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<DialogMaker>("dialog");
        QTest::addColumn<QString>("field");
        using namespace Ui::Operations;
        // Each row pairs a parameter's name in the batch step with the object name of the spin box
        // in the dialog. The two are spelled differently, and one field may serve two kinds of
        // step: the Moore dialog's "sbxDimension" stands for a Thickness as well as a Depth.
        const struct
        {
            int kind;
            const char *parameter;
            DialogMaker dialog;
            const char *field;
        } rows[] = {
            {Ui::CVD, "Thickness", {makeDialog<IsotropicDepositionDialog>}, "dblFilmThickness"},
            {Ui::IsotropicEtching, "Depth", {makeDialog<IsotropicEtchingDialog>}, "dblEtchDepth"},
            {Ui::Electroplating, "Film Thickness", {makeDialog<ElectrodepositionDialog>}, "dblFilmThickness"},
            {Ui::Doping, "Doping Depth", {makeDialog<DopingOptionsDialog>}, "dblDopingDepth"},
            {Ui::IonImplantation, "Implantation Depth", {makeDialog<IonImplantationOptionsDialog>}, "dblImplantationDepth"},
            {Ui::IonImplantation, "Annealing Distance", {makeDialog<IonImplantationOptionsDialog>}, "dblAnnealingDistance"},
            {Ui::PVD, "Thickness", {makeDialog<AnisotropicDepositionDialog>}, "dbxFilmThickness"},
            {Ui::PVD, "Horizontal to Vertical Ratio", {makeDialog<AnisotropicDepositionDialog>}, "dbxHVRatio"},
            {Ui::MooreDeposition, "Thickness", {makeDialog<MooreOptionsDialog>}, "sbxDimension"},
            {Ui::MooreEtching, "Depth", {makeDialog<MooreOptionsDialog>}, "sbxDimension"},
            {Ui::Planarization, "Maximum Height", {makeDialog<PlanarizationOptionsDialog>}, "sbxMaximumHeight"},
            {Ui::Planarization, "Minimum Height", {makeDialog<PlanarizationOptionsDialog>}, "sbxMinimumHeight"},
            {Ui::SpinCoating, "Maximum Height", {makeDialog<SpinCoatingOptionsDialog>}, "sbxDepositionHeight"},
            {Ui::SimpleRIE, "Etch Depth", {makeDialog<SimpleRIEDialog>}, "sbxEtchDepth"},
            {Ui::SiOxidation, "Micron Conversion", {makeDialog<SimpleOxidationOptionsDialog>}, "sbxMicronConversion"},
            {Ui::SiOxidation, "Oxidation Pressure", {makeDialog<SimpleOxidationOptionsDialog>}, "sbxOxidationPressure"},
            {Ui::SiOxidation, "Oxidation Temperature", {makeDialog<SimpleOxidationOptionsDialog>}, "sbxOxidationTemperature"},
            {Ui::SiOxidation, "Oxidation Time", {makeDialog<SimpleOxidationOptionsDialog>}, "sbxOxidationTime"},
            {Ui::SiOxidation, "Oxidation Thickness", {makeDialog<SimpleOxidationOptionsDialog>}, "sbxOxideThickness"},
            {Ui::SiWetEtching, "Depth", {makeDialog<BCAEtchingDialog>}, "dbxEtchDepth"},
            {Ui::CreateSubstrate, "Volume Size X", {makeDialog<CreateSubstrateDialog>}, "sbxTotalWidth"},
            {Ui::CreateSubstrate, "Volume Size Y", {makeDialog<CreateSubstrateDialog>}, "sbxTotalLength"},
            {Ui::CreateSubstrate, "Volume Size Z", {makeDialog<CreateSubstrateDialog>}, "sbxTotalHeight"},
        };
        // Kind and parameter make up the row's name, for instance "CVD Thickness". The const char
        // pointers are stored as QString, which is why those columns are declared with that type.
        for (const auto &row : rows)
            QTest::addRow("%s %s", qPrintable(Ui::processTypeName(row.kind)), row.parameter)
                << row.kind << row.parameter << row.dialog << row.field;
    }

    void definitionsTakeTheDialogsRanges()
    {
        QFETCH(int, kind);
        QFETCH(QString, parameter);
        QFETCH(DialogMaker, dialog);
        QFETCH(QString, field);
        // The pointer is checked first, so a kind without a definition fails the row instead of
        // crashing it.
        const Core::Operations::StepDefinition *definition = Core::Operations::StepDefinition::forKind(kind);
        QVERIFY(definition);
        // Looked up by name; the pointer stays null when the definition has no such parameter, and
        // the check below then prints the name that was not found.
        const Core::Operations::StepParameter *row = nullptr;
        for (const Core::Operations::StepParameter &p : definition->getParameters())
            if (parameter == QLatin1String(p.name))
                row = &p;
        QVERIFY2(row, qPrintable(parameter));
        std::unique_ptr<QDialog> d(dialog.make());
        // The fields may be integer or floating-point spin boxes. Their common base class has no
        // functions for range or value, so these are read as properties, which works for both.
        const QAbstractSpinBox *spin = child<QAbstractSpinBox>(d.get(), field);
        // QCOMPARE on doubles allows a tiny relative difference, so rounding inside the spin box
        // does not fail the row.
        QCOMPARE(row->minimum, spin->property("minimum").toDouble());
        QCOMPARE(row->maximum, spin->property("maximum").toDouble());
        // The dialog has just been made and nothing was typed, so its value is the one a user
        // would start from.
        QCOMPARE(row->defaultValue, spin->property("value").toDouble());
    }

    // Each runner checks its values before it touches the volume.
    void runnersRefuseBadValues_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<Steps>("step");
        // The outcome is kept as an int so that the enum needs no metatype of its own.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        // The value is there but cannot be read as a number, which counts as NotConvertible and
        // not as missing.
        QTest::newRow("thickness text") << Steps{{cvd(QString("thick"))}} << int(BatchStepRunner::NotConvertible)
                                        << "\"Thickness\" is not a number";
        // NaN compares false with both limits, so a check that only looks for values below the
        // minimum or above the maximum would let it pass.
        QTest::newRow("thickness NaN") << Steps{{cvd(nan)}} << int(BatchStepRunner::NotConvertible) << "\"Thickness\" is not a number";
        // Limits of floating-point parameters are printed in short form, 1e+09 for 1000000000,
        // while those of whole numbers further down are printed in full, as 999999999.
        QTest::newRow("thickness negative") << Steps{{cvd(-1.0)}} << int(BatchStepRunner::NotConvertible)
                                            << "\"Thickness\" is -1, outside 0 to 1e+09";
        // The name is in the step, but its value is an invalid QVariant; this is reported like a
        // parameter that was not added at all.
        QTest::newRow("no thickness") << Steps{{cvd(QVariant())}} << int(BatchStepRunner::MissingParameter)
                                      << "missing parameter \"Thickness\"";
        // 77 lies within the range of ids, so this row gets past the range check and fails on the
        // lookup of the material.
        QTest::newRow("undefined material") << Steps{{cvd(2.0, 77u)}} << int(BatchStepRunner::NotConvertible)
                                            << "material id 77 is not defined";
        // 0 marks an empty cell in the volumes and cannot be deposited, so the range of ids starts
        // at 1.
        QTest::newRow("material zero") << Steps{{cvd(2.0, 0u)}} << int(BatchStepRunner::NotConvertible)
                                       << "\"MaterialId\" is 0, outside 1 to 4294967295";
        // An unknown kind has no parameters to check and is refused by its number alone, be it too
        // large or negative.
        QTest::newRow("kind 16") << Steps{{ProcessData(16)}} << int(BatchStepRunner::KindOutOfRange) << "unknown kind of step 16";
        QTest::newRow("kind -1") << Steps{{ProcessData(-1)}} << int(BatchStepRunner::KindOutOfRange) << "unknown kind of step -1";
        QTest::newRow("volume above the dialog's range") << Steps{{substrate(20000, 2, 2)}} << int(BatchStepRunner::NotConvertible)
                                                         << "\"Volume Size X\" is 20000, outside 1 to 10000";
        // Each edge is at the dialog's limit of 10000 and passes on its own; the product is what
        // fails. 10000 * 10000 * 10000 is 10^12, more than the 2^31 - 1 cells allowed and more
        // than 32 bits can hold, so it has to be worked out in a wider type. The values themselves
        // are fine, hence Refused and not NotConvertible.
        QTest::newRow("volume above the cell limit")
            << Steps{{substrate(10000, 10000, 10000)}} << int(BatchStepRunner::Refused)
            << "the volume of 1000000000000 cells exceeds the limit of 2147483647 cells";
        // The name is a valid text, so the step is Refused for what it asks and not for a value
        // that cannot be converted.
        QTest::newRow("image of another kind") << Steps{{saveImage("/tmp/picture.txt")}} << int(BatchStepRunner::Refused)
                                               << "\"/tmp/picture.txt\" is not an image file Kelvane can write";
        // Layers are counted in whole numbers. Cut down to an integer, 0.5 would be a run of no
        // layers at all, so the limit of 1 is applied to the value before it is cut.
        QTest::newRow("Moore layers below one")
            << Steps{{step(Ui::MooreDeposition, {{"MaterialId", 4u}, {"Thickness", 0.5}})}}
            << int(BatchStepRunner::NotConvertible) << "\"Thickness\" is 0.5, outside 1 to 1e+09";
        QTest::newRow("Moore etching negative")
            << Steps{{step(Ui::MooreEtching, {{"MaterialId", 4u}, {"Depth", -2}})}}
            << int(BatchStepRunner::NotConvertible) << "\"Depth\" is -2, outside 1 to 1e+09";
        // The film and its material are given, so the reason has to name the one parameter left
        // out.
        QTest::newRow("electroplating without a conductor")
            << Steps{{step(Ui::Electroplating, {{"Film Thickness", 2.0}, {"DepositedMaterialId", 5u}})}}
            << int(BatchStepRunner::MissingParameter) << "missing parameter \"ConductingMaterialId\"";
        // Infinity is reported with the same words as NaN: a depth has to be finite before its
        // range is looked at.
        QTest::newRow("doping infinitely deep")
            << Steps{{step(Ui::Doping,
                           {{"Doping Depth", std::numeric_limits<float>::infinity()}, {"DopedMaterialId", 14u}})}}
            << int(BatchStepRunner::NotConvertible) << "\"Doping Depth\" is not a number";
        // DepositOn picks the sides by number, from 1 up to 3 for both sides. With 0 there would
        // be no side to deposit on.
        QTest::newRow("PVD on no side")
            << Steps{{step(Ui::PVD, {{"MaterialId", 4u},
                                     {"Thickness", 2.0},
                                     {"Horizontal to Vertical Ratio", 0.5},
                                     {"DepositOn", 0}})}}
            << int(BatchStepRunner::NotConvertible) << "\"DepositOn\" is 0, outside 1 to 3";
        QTest::newRow("PVD ratio zero")
            << Steps{{step(Ui::PVD, {{"MaterialId", 4u},
                                     {"Thickness", 2.0},
                                     {"Horizontal to Vertical Ratio", 0.0},
                                     {"DepositOn", 1}})}}
            << int(BatchStepRunner::NotConvertible) << "\"Horizontal to Vertical Ratio\" is 0, outside 0.01 to 1e+09";
        // The upper limit for the minimum is the maximum height of the same step, here 5, and so
        // the reason names 5 and not a fixed bound.
        QTest::newRow("planarization minimum above maximum")
            << Steps{{step(Ui::Planarization, {{"Maximum Height", 5u}, {"Minimum Height", 6u}})}}
            << int(BatchStepRunner::NotConvertible) << "\"Minimum Height\" is 6, outside 0 to 5";
        QTest::newRow("spin coating below zero")
            << Steps{{step(Ui::SpinCoating, {{"MaterialId", 11u}, {"Maximum Height", -1}})}}
            << int(BatchStepRunner::NotConvertible) << "\"Maximum Height\" is -1, outside 0 to 999999999";
        // As a bit pattern -1 has every bit set, so testing single bits would find each direction
        // chosen. Checking the range 0 to 3 on the number itself keeps it out.
        QTest::newRow("RIE direction of every bit")
            << Steps{{step(Ui::SimpleRIE, {{"MaterialId", 1u}, {"Etch Depth", 2u}, {"EtchDirectionValue", -1}})}}
            << int(BatchStepRunner::NotConvertible) << "\"EtchDirectionValue\" is -1, outside 0 to 3";
        QTest::newRow("RIE depth zero")
            << Steps{{step(Ui::SimpleRIE, {{"MaterialId", 1u}, {"Etch Depth", 0u}, {"EtchDirectionValue", 1}})}}
            << int(BatchStepRunner::NotConvertible) << "\"Etch Depth\" is 0, outside 1 to 999999999";
        QTest::newRow("wet etching NaN deep")
            << Steps{{step(Ui::SiWetEtching, {{"Depth", QString("nan")}})}} << int(BatchStepRunner::NotConvertible)
            << "\"Depth\" is not a number";
        // One byte short of 12 * 10 = 120; reading the mask by its stated size would run past the
        // end.
        QTest::newRow("mask shorter than its size") << Steps{{lithography(MaskBytes(119, 0), 12, 10)}}
                                                    << int(BatchStepRunner::NotConvertible)
                                                    << "\"Top Mask\" holds 119 cells, not 12 x 10";
        // A text does not convert to MaskBytes, and QVariant::value then gives an empty mask,
        // hence "holds 0 cells". The row relies on the second "Top Mask" taking the place of the
        // one set by the helper.
        QTest::newRow("mask that is no mask") << Steps{{[]() {
            ProcessData s = lithography(halfMask(), 12, 10);
            s.addParameter("Top Mask", QString("1100"), false);
            return s;
        }()}} << int(BatchStepRunner::NotConvertible) << "\"Top Mask\" holds 0 cells, not 12 x 10";
        QTest::newRow("implantation below the surface of nothing")
            << Steps{{step(Ui::IonImplantation,
                           {{"Annealing Distance", -1.0f}, {"Implantation Depth", 2.0f}, {"DopedMaterialId", 15u}})}}
            << int(BatchStepRunner::NotConvertible) << "\"Annealing Distance\" is -1, outside 0 to 1e+09";
        // Starts from a step that is good in all other values and replaces one of them, so the
        // reason can only come from the temperature.
        QTest::newRow("oxidation hotter than the dialog") << Steps{{[]() {
            ProcessData s = oxidation(true, false, 3.0);
            s.addParameter("Oxidation Temperature", 5000.0, true);
            return s;
        }()}} << int(BatchStepRunner::NotConvertible) << "\"Oxidation Temperature\" is 5000, outside 1 to 2000";
        // Here the flags ask for a thickness and not a time, so the conversion is shown to be
        // checked on that path too.
        QTest::newRow("oxidation with a conversion below the dialog's")
            << Steps{{[]() {
                   ProcessData s = oxidation(false, true, 3.0);
                   s.addParameter("Micron Conversion", 0.001, true);
                   return s;
               }()}}
            << int(BatchStepRunner::NotConvertible) << "\"Micron Conversion\" is 0.001, outside 0.01 to 1e+09";
        // Pressure, temperature and time are missing as well, yet the reason names the flag that
        // says whether they are needed.
        QTest::newRow("oxidation without its flag") << Steps{{step(Ui::SiOxidation, {{"Micron Conversion", 10.0}})}}
                                                    << int(BatchStepRunner::MissingParameter)
                                                    << "missing parameter \"OxidationTimeSet\"";
        // Built from a good substrate of 4 x 4 x 4 whose offset is then replaced. The negative
        // number is passed as a signed int, so it arrives as -3 and not as a huge unsigned value.
        ProcessData negative = substrate(4, 4, 4);
        negative.addParameter("Substrate Delta X", -3, true);
        QTest::newRow("negative position") << Steps{{negative}} << int(BatchStepRunner::NotConvertible)
                                           << "\"Substrate Delta X\" is -3, outside 0 to 999999999";
    }
    void runnersRefuseBadValues()
    {
        QFETCH(Steps, step);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        Batch batch;
        VolumePtr volume = siSlab();
        batch.context().getDocument().addObject(volume);
        RunProcessesDialog dialog(batch.window, volume, &batch.context());
        // Both snapshots are taken after the dialog is made and just before the run, so a
        // difference can only come from the runner. The count of objects matters for the substrate
        // rows, which would add a volume if they went through.
        const QByteArray before = cellBytes(volume);
        const size_t objects = batch.context().getDocument().getObjects().size();
        // The runner is given a pointer to the step, so the list must outlive it.
        BatchStepRunner runner(&step.list[0], volume, &dialog, &batch.context());
        QCOMPARE(int(runner.run()), outcome);
        // The reason is read after run(), which sets it.
        QCOMPARE(runner.getReason(), reason);
        QCOMPARE(cellBytes(volume), before);
        QCOMPARE(batch.context().getDocument().getObjects().size(), objects);
        // The table has not been told about this volume and therefore reports its lattice as
        // stale. A refused step must leave that answer as it is.
        QVERIFY(batch.context().getCellVolumeStateTable().isSiLatticeStale(unsigned(volume->getId())));
    }

    // Whole numbers read from a list file: values beyond 64 bits, or not
    // numbers at all, are refused without being converted.
    void listNumbersOutOfRange_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        // The type is written to the file as the parameter-type attribute, and the data as the
        // text of its value. The same digits can so be read back once as a string and once as a
        // double.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("reason");
        const QString height = "Maximum Height";
        const QString notWhole = "\"Maximum Height\" is not a whole number";
        const int coat = Ui::SpinCoating;
        // 2^63 is the first whole number that a signed 64-bit integer cannot hold.
        QTest::newRow("2^63 as text") << coat << height << "QString" << "9223372036854775808" << notWhole;
        // 2^64 is one more than an unsigned 64-bit integer can hold. Wrapped around it would be 0,
        // which is within the range of the height and would run unnoticed.
        QTest::newRow("2^64 as text") << coat << height << "QString" << "18446744073709551616" << notWhole;
        QTest::newRow("1e300 as text") << coat << height << "QString" << "1e300" << notWhole;
        QTest::newRow("NaN as text") << coat << height << "QString" << "nan" << notWhole;
        // A double can hold 2^63 exactly, but converting it to a signed 64-bit integer is
        // undefined in C++. The size must be tested on the double before the cast.
        QTest::newRow("2^63 as double") << coat << height << "double" << "9223372036854775808" << notWhole;
        QTest::newRow("1e300 as double") << coat << height << "double" << "1e300" << notWhole;
        // A value that fits into 64 bits is converted, and then fails on its range with the number
        // shown. That tells these rows from the ones above, which fail before the conversion.
        QTest::newRow("-1 as text") << coat << height << "QString" << "-1"
                                    << "\"Maximum Height\" is -1, outside 0 to 999999999";
        QTest::newRow("-1 as double") << coat << height << "double" << "-1"
                                      << "\"Maximum Height\" is -1, outside 0 to 999999999";
        // The largest signed 64-bit value, printed digit for digit. Had it gone through a double
        // it would have been rounded to 2^63 and turned up as "not a whole number".
        QTest::newRow("2^63 - 1 as text") << coat << height << "QString" << "9223372036854775807"
                                          << "\"Maximum Height\" is 9223372036854775807, outside 0 to 999999999";
        // Just below 2^63 doubles are 1024 apart, so the largest one is 9223372036854775808 - 1024
        // = 9223372036854774784. It is a whole number that still fits, so it is refused for its
        // range, and no value is lost at the edge of the check.
        QTest::newRow("largest double below 2^63") << coat << height << "QString" << "9.2233720368547748e18"
                                                   << "\"Maximum Height\" is 9223372036854774784, outside 0 to 999999999";
        // The same check for another kind of step and another parameter. The cast is needed
        // because the column is declared as int.
        QTest::newRow("direction 1e300") << int(Ui::SimpleRIE) << "EtchDirectionValue" << "double" << "1e300"
                                         << "\"EtchDirectionValue\" is not a whole number";
    }
    void listNumbersOutOfRange()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath("huge.plst");
        QFile list(file);
        QVERIFY(list.open(QIODevice::WriteOnly));
        // One text serves both kinds of step: "Etch Depth" is there for RIE, so that the direction
        // is the only bad value, and does no harm to spin coating. The first arg() fills %1; the
        // second takes name, type and data in one pass, so that a percent sign in one of them
        // would not be filled in again.
        list.write(QString("<Process-List><Process-Data process-type=\"%1\">"
                           "<Parameter parameter-name=\"MaterialId\" parameter-type=\"uint\" parameter-data=\"1\"/>"
                           "<Parameter parameter-name=\"Etch Depth\" parameter-type=\"uint\" parameter-data=\"2\"/>"
                           "<Parameter parameter-name=\"%2\" parameter-type=\"%3\" parameter-data=\"%4\"/>"
                           "</Process-Data></Process-List>")
                       .arg(kind)
                       .arg(name, type, data)
                       .toUtf8());
        // Closing writes out what is still buffered, so the archiver reads the complete file.
        list.close();
        QList<ProcessData> steps;
        // Loading succeeds even with these numbers; they are turned down later, when the step is
        // run.
        QVERIFY(ProcessListArchiver().loadProcessList(file, steps));
        QCOMPARE(steps.size(), 1);

        Batch batch;
        VolumePtr volume = siSlab();
        batch.context().getDocument().addObject(volume);
        RunProcessesDialog dialog(batch.window, volume, &batch.context());
        const QByteArray before = cellBytes(volume);
        BatchStepRunner runner(&steps[0], volume, &dialog, &batch.context());
        // The outcome is the same for all rows, so the reason is what shows whether a number
        // failed on its conversion or on its range.
        QCOMPARE(int(runner.run()), int(BatchStepRunner::NotConvertible));
        QCOMPARE(runner.getReason(), reason);
        QCOMPARE(cellBytes(volume), before);
    }

    // A step that passes its checks gives what its algorithm gives by hand,
    // and marks the lattice stale exactly when it can change silicon.
    void runnersRunTheirAlgorithm_data()
    {
        using namespace Core::Operations;
        using V = Model::Automaton::TotalVolume *;
        QTest::addColumn<Steps>("step");
        QTest::addColumn<ByHand>("byHand");
        // Whether the silicon lattice is expected to be marked stale after the step. The volume
        // starts out marked as not stale.
        QTest::addColumn<bool>("stale");
        // Picks the starting volume: the slab with resist on it for developing, the bare slab
        // otherwise.
        QTest::addColumn<bool>("resist");
        // Oxide only fills empty cells next to the slab and leaves the silicon cells as they are,
        // so the lattice stays valid.
        QTest::newRow("CVD of oxide") << Steps{{cvd(2.0)}}
                                      << ByHand{[](V v) { return IsotropicFilmDeposition(v, 3, 2.0f).runDeposition(); }}
                                      << false << false;
        // The same step with material 1 adds silicon cells that the lattice does not know, so here
        // it turns stale.
        QTest::newRow("CVD of Si") << Steps{{cvd(1.5, 1u)}}
                                   << ByHand{[](V v) { return IsotropicFilmDeposition(v, 1, 1.5f).runDeposition(); }}
                                   << true << false;
        QTest::newRow("isotropic etching of Si")
            << Steps{{step(Ui::IsotropicEtching, {{"MaterialId", 1u}, {"Depth", 2.0}})}}
            << ByHand{[](V v) { return IsotropicFilmEtching(v, 1, 2.0f).runEtching(); }} << true << false;
        // The fraction is dropped and not rounded: 2.9 gives 2 layers, the number used by hand.
        QTest::newRow("Moore deposition of 2.9 layers")
            << Steps{{step(Ui::MooreDeposition, {{"MaterialId", 4u}, {"Thickness", 2.9}})}}
            << ByHand{[](V v) { return MooreNeighborhoodDeposition(v, 4, 2).runDeposition(); }} << false << false;
        QTest::newRow("Moore deposition of Si")
            << Steps{{step(Ui::MooreDeposition, {{"MaterialId", 1u}, {"Thickness", 1u}})}}
            << ByHand{[](V v) { return MooreNeighborhoodDeposition(v, 1, 1).runDeposition(); }} << true << false;
        // Id and depth given as text are converted and run like numbers, which a list file needs
        // when its parameters are stored as strings.
        QTest::newRow("Moore etching of Si as text")
            << Steps{{step(Ui::MooreEtching, {{"MaterialId", QString("1")}, {"Depth", QString("3")}})}}
            << ByHand{[](V v) { return MooreNeighborhoodEtching(v, 1, 3).runEtching(); }} << true << false;
        // The algorithm takes the deposited material first and then the conducting one, 5 and 1
        // here, the reverse of the order in the step. Swapping them compiles, as both are plain
        // numbers.
        QTest::newRow("electroplating of Cu on Si")
            << Steps{{step(Ui::Electroplating,
                           {{"Film Thickness", 2.0}, {"ConductingMaterialId", 1u}, {"DepositedMaterialId", 5u}})}}
            << ByHand{[](V v) { return Electrodeposition(v, 5, 1, 2.0f).runDeposition(); }} << false << false;
        // The conductor is silicon in both electroplating rows, but the lattice turns stale just
        // in this one: the deposited material decides.
        QTest::newRow("electroplating of Si")
            << Steps{{step(Ui::Electroplating,
                           {{"Film Thickness", 2.0}, {"ConductingMaterialId", 1u}, {"DepositedMaterialId", 1u}})}}
            << ByHand{[](V v) { return Electrodeposition(v, 1, 1, 2.0f).runDeposition(); }} << true << false;
        QTest::newRow("doping") << Steps{{step(Ui::Doping, {{"Doping Depth", 1.5f}, {"DopedMaterialId", 14u}})}}
                                << ByHand{[](V v) { return SimpleDoping(v, 14, 1.5f).runDoping(); }} << true << false;
        // DepositOn 3 is handed on unchanged as the last argument, along with thickness and ratio
        // as floats.
        QTest::newRow("PVD on both sides")
            << Steps{{step(Ui::PVD, {{"MaterialId", 4u},
                                     {"Thickness", 2.0},
                                     {"Horizontal to Vertical Ratio", 0.5},
                                     {"DepositOn", 3}})}}
            << ByHand{[](V v) { return AnisotropicFilmDeposition(v, 4, 2.0f, 0.5f, 3).runDeposition(); }} << false << false;
        // Planarization names no material, so there is no id to judge by, and it marks the lattice
        // stale.
        QTest::newRow("planarization")
            << Steps{{step(Ui::Planarization, {{"Maximum Height", 5u}, {"Minimum Height", 2u}})}}
            << ByHand{[](V v) {
                   Planarization(v, 5, 2).runPlanarization();
                   return true;
               }}
            << true << false;
        // Resist goes on top of the silicon without changing it. The next row coats with silicon
        // itself and expects a stale lattice.
        QTest::newRow("spin coating of resist")
            << Steps{{step(Ui::SpinCoating, {{"MaterialId", 11u}, {"Maximum Height", 9u}})}}
            << ByHand{[](V v) {
                   SpinCoating(v, 11, 9).runSpinCoating();
                   return true;
               }}
            << false << false;
        QTest::newRow("spin coating of Si")
            << Steps{{step(Ui::SpinCoating, {{"MaterialId", 1u}, {"Maximum Height", 8u}})}}
            << ByHand{[](V v) {
                   SpinCoating(v, 1, 8).runSpinCoating();
                   return true;
               }}
            << true << false;
        QTest::newRow("RIE of Si from the top")
            << Steps{{step(Ui::SimpleRIE, {{"MaterialId", 1u}, {"Etch Depth", 2u}, {"EtchDirectionValue", 1}})}}
            << ByHand{[](V v) { return SimpleReactiveIonEtching(v, 1, 2, 1).runEtching(); }} << true << false;
        // The reference has no lattice yet, so it must be built before the etch by hand. The
        // runner's volume has none either, although the table is told that it is not stale; the
        // row passes only if the step copes with that. The etch removes silicon, yet the lattice
        // is expected to be up to date afterwards.
        QTest::newRow("Si wet etching")
            << Steps{{step(Ui::SiWetEtching, {{"Depth", 1.5}})}}
            << ByHand{[](V v) {
                   return v->rebuildSiLattice() && AtomicStructureSimpleSiWetEtch(v, 1.5).runEtching();
               }}
            << false << false;
        // The constructor takes the bottom mask first, here empty and 0 x 0, and the top mask
        // second, while the step lists the top mask first. A mix-up would develop the resist from
        // the wrong side.
        QTest::newRow("photolithography through half a mask")
            << Steps{{lithography(halfMask(), 12, 10)}}
            << ByHand{[](V v) { return Photolithography(v, 11, QBitArray(), 0, 0, bitsOf(halfMask()), 12, 10).runPhotolithography(); }}
            << false << true;
        // By hand the implantation depth of 2.0 comes before the annealing distance of 1.0; in the
        // step they stand the other way round.
        QTest::newRow("ion implantation")
            << Steps{{step(Ui::IonImplantation,
                           {{"Annealing Distance", 1.0f}, {"Implantation Depth", 2.0f}, {"DopedMaterialId", 15u}})}}
            << ByHand{[](V v) { return IonImplantation(v, 15, 2.0f, 1.0f).runImplantation(); }} << true << false;
        // The order by hand is time, temperature, pressure. The thickness of 3.0 is in the step
        // too but must be ignored, as only the time flag is set.
        QTest::newRow("oxidation for a time")
            << Steps{{oxidation(true, false, 3.0)}}
            << ByHand{[](V v) { return SimpleSiOxidation(v, 10.0).oxidateFor(2.0, 1273.0, 1.0); }} << true << false;
        // With both flags off, the step oxidizes to the thickness. The time flag alone is
        // therefore what selects the run for a time.
        QTest::newRow("oxidation with neither flag set")
            << Steps{{oxidation(false, false, 3.0)}}
            << ByHand{[](V v) { return SimpleSiOxidation(v, 10.0).oxidateTo(3.0); }} << true << false;
    }
    void runnersRunTheirAlgorithm()
    {
        QFETCH(Steps, step);
        QFETCH(ByHand, byHand);
        QFETCH(bool, stale);
        QFETCH(bool, resist);
        Batch batch;
        VolumePtr volume = resist ? resistOnSi() : siSlab();
        VolumePtr reference = resist ? resistOnSi() : siSlab();
        batch.context().getDocument().addObject(volume);
        // Without this the table would call the unknown volume stale from the start, and the last
        // check could not tell whether the step had set the mark.
        batch.context().getCellVolumeStateTable().setSiLatticeStale(false, unsigned(volume->getId()));
        RunProcessesDialog dialog(batch.window, volume, &batch.context());
        BatchStepRunner runner(&step.list[0], volume, &dialog, &batch.context());
        QCOMPARE(int(runner.run()), int(BatchStepRunner::Done));
        QCOMPARE(runner.getReason(), QString());
        QVERIFY(byHand.run(reference.get()));
        // Guards against an empty success: if the runner and the algorithm both did nothing, the
        // two volumes would still be equal. A fresh volume stands for the state before the step.
        QVERIFY(materialBytes(volume) != materialBytes(resist ? resistOnSi() : siSlab()));
        // Compares the materials of the cells, unlike the tests for refused steps, which compare
        // the cells' bytes.
        QCOMPARE(materialBytes(volume), materialBytes(reference));
        QCOMPARE(batch.context().getCellVolumeStateTable().isSiLatticeStale(unsigned(volume->getId())), stale);
    }

    // The wet etch rebuilds the lattice only when it is stale: on a volume
    // the table does not know, and after a step that changed silicon.
    void wetEtchingRebuildsAStaleLattice()
    {
        Batch batch;
        VolumePtr volume = siSlab();
        batch.context().getDocument().addObject(volume);
        RunProcessesDialog dialog(batch.window, volume, &batch.context());
        const unsigned id = unsigned(volume->getId());
        // A new runner for each step on the same volume. It keeps a pointer to the step, which is
        // fine for a temporary too, as that lives to the end of the statement in which run() is
        // called.
        auto run = [&](const ProcessData &s) { return BatchStepRunner(&s, volume, &dialog, &batch.context()).run(); };
        const ProcessData etch = step(Ui::SiWetEtching, {{"Depth", 1.0}});
        QVERIFY(!volume->getSiLattice());
        QCOMPARE(int(run(etch)), int(BatchStepRunner::Done));
        // Kept for comparison: getting the same lattice later means it was reused, a different one
        // means it was rebuilt.
        const auto first = volume->getSiLattice();
        QVERIFY(first);
        QVERIFY(!batch.context().getCellVolumeStateTable().isSiLatticeStale(id));
        // The table now says the lattice is current, so the second etch goes on with the one the
        // first etch has worked on.
        QCOMPARE(int(run(etch)), int(BatchStepRunner::Done));
        QCOMPARE(volume->getSiLattice(), first);
        // A deposition of material 4 does not touch silicon, so the etch after it still uses the
        // first lattice.
        QCOMPARE(int(run(cvd(1.0, 4u))), int(BatchStepRunner::Done));
        QCOMPARE(int(run(etch)), int(BatchStepRunner::Done));
        QCOMPARE(volume->getSiLattice(), first);
        // A deposition of silicon marks the lattice stale, and the next etch has to replace it.
        QCOMPARE(int(run(cvd(1.0, 1u))), int(BatchStepRunner::Done));
        QVERIFY(batch.context().getCellVolumeStateTable().isSiLatticeStale(id));
        QCOMPARE(int(run(etch)), int(BatchStepRunner::Done));
        QVERIFY(volume->getSiLattice() != first);

        // A lattice that does not fit is a skipped step that changes nothing.
        VolumePtr other = siSlab();
        batch.context().getDocument().addObject(other);
        const QByteArray before = cellBytes(other);
        // Runner and snapshot are made before the limit is set, so that only the work of run()
        // meets the shortage of memory.
        BatchStepRunner refused(&etch, other, &dialog, &batch.context());
        {
            // The block ends the limit before the checks below, which need memory for their
            // strings and byte arrays.
            MemoryLimit limit(1024);
            QCOMPARE(int(refused.run()), int(BatchStepRunner::Refused));
        }
        QCOMPARE(refused.getReason(), QString("the silicon lattice could not be built"));
        QCOMPARE(cellBytes(other), before);
        // Still stale after the failure, so a later etch will try to build the lattice again and
        // not work without one.
        QVERIFY(batch.context().getCellVolumeStateTable().isSiLatticeStale(unsigned(other->getId())));
    }

    // The photolithography dialog opened from the batch dialog shows its
    // masks on the run's volume; the step keeps them as bytes, and adding it
    // takes the previews away.
    void photolithographyMasksFromTheDialog()
    {
        Batch batch;
        VolumePtr volume = resistOnSi();
        batch.context().getDocument().addObject(volume);
        RunProcessesDialog dialog(batch.window, volume, &batch.context());
        QTemporaryDir dir;
        // 3 pixels wide and 2 high, white all over except for two opposite corners. The second one
        // is red, to show that a pixel need not be black to be set in the mask.
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(2, 1, qRgb(255, 0, 0));
        QVERIFY(image.save(dir.filePath("mask.png")));
        unsigned previewWidth = 0, previewHeight = 0;
        QBitArray preview;
        // The preview must be read while the photolithography dialog is open, because it is gone
        // once the step has been added. So it is copied into variables outside, and the checks
        // follow after the dialog has closed.
        DialogDriver<Ui::Operations::PhotolithographyDialog> driver([&](Ui::Operations::PhotolithographyDialog *d) {
            child<QComboBox>(d, "cbxFilm")->setCurrentIndex(child<QComboBox>(d, "cbxFilm")->findText("Photoresist +"));
            child<QLineEdit>(d, "lieTopMask")->setText(dir.filePath("mask.png"));
            child<QPushButton>(d, "btnApplyTopMask")->click();
            preview = volume->getTopMask();
            volume->getTopMaskSize(previewWidth, previewHeight);
            d->accept();
        });
        QComboBox *kinds = child<QComboBox>(&dialog, "cbxProcess");
        kinds->setCurrentIndex(kinds->findText("Photolithography"));
        // Opens the option dialog of the kind chosen above, which the driver then fills in and
        // accepts.
        child<QPushButton>(&dialog, "btnAddProcess")->click();
        QCOMPARE(driver.answered, 1);
        // Column by column, rows counted from the bottom: (0, top) and (2, bottom) are set.
        QBitArray expected(6);
        // With 2 rows per column, a cell is at x * 2 + row. The top left pixel has x = 0 and row
        // 1, which gives bit 1; the bottom right one has x = 2 and row 0, which gives bit 4.
        expected.setBit(1);
        expected.setBit(4);
        QCOMPARE(preview, expected);
        QCOMPARE(previewWidth, 3u);
        QCOMPARE(previewHeight, 2u);
        // Started at 1 so that the 0 checked below must have been written by the call.
        unsigned width = 1, height = 1;
        volume->getTopMaskSize(width, height);
        QCOMPARE(width, 0u);
        QCOMPARE(volume->getTopMask().size(), 0);

        QCOMPARE(dialog.getProcessList().size(), 1);
        const ProcessData step = dialog.getProcessList()[0];
        // The bits of the preview again, one byte per cell, so the run does not depend on the
        // image file.
        QCOMPARE(step.parameter("Top Mask").value<MaskBytes>(), (MaskBytes{0, 1, 0, 0, 1, 0}));
        QCOMPARE(step.parameter("Top Mask File").toString(), dir.filePath("mask.png"));
        QCOMPARE(step.parameter("Top Mask Width").toUInt(), 3u);
        QCOMPARE(step.parameter("Top Mask Height").toUInt(), 2u);
        // No bottom mask was applied in the dialog, and the step still has the parameter, with an
        // empty mask as its value.
        QCOMPARE(step.parameter("Bottom Mask").value<MaskBytes>(), MaskBytes());
        QCOMPARE(step.parameter("MaterialId").toUInt(), 11u);
        // The raw bytes would be of no use in the list, so the file name is shown in their place.
        QVERIFY(!step.isVisible("Top Mask"));
        QVERIFY(step.isVisible("Top Mask File"));
    }

    // A run on a chosen volume: the steps give what the algorithms give, a
    // skipped step is reported, and no earlier undo survives the run.
    void runOnAVolume()
    {
        Batch batch;
        VolumePtr volume = siSlab();
        VolumePtr reference = siSlab();
        batch.context().getDocument().addObject(volume);
        // An entry in the history from before the run, so that the check for an empty undo name
        // further down means something.
        batch.context().getUndoRedoStack().push(boost::make_shared<ScriptedOperation>(&batch.context()));
        RunProcessesDialog dialog(batch.window, volume, &batch.context());
        QTemporaryDir dir;
        // Two good steps with a bad one after each: the run has to go on past the first bad step,
        // and also report one at the very end of the list.
        ProcessListArchiver writer({cvd(2.0), cvd(QString("x")), cvd(1.0, 1u), saveImage(dir.filePath("shot.txt"))});
        QVERIFY(writer.saveProcessList(dir.filePath("list.plst")));
        QList<ProcessData> list;
        QVERIFY(ProcessListArchiver().loadProcessList(dir.filePath("list.plst"), list));
        FileDialogSeen seen;
        // The answer is arranged before the click, since the click opens the file dialog and waits
        // for it.
        answerNextFileDialog(&seen, dir.filePath("list.plst"));
        child<QPushButton>(&dialog, "btnLoadList")->click();
        QCOMPARE(seen.caption, QString("Process List File"));
        QCOMPARE(seen.filter, QString("Process List (*.plst)"));
        QCOMPARE(dialog.getProcessList().size(), 4);

        const QStringList boxes = batch.run(dialog);
        // Just the two good steps are repeated by hand, in the same order, because the silicon
        // grows on the surface left by the oxide.
        Core::Operations::IsotropicFilmDeposition first(reference.get(), 3, 2.0f);
        QVERIFY(first.runDeposition());
        Core::Operations::IsotropicFilmDeposition second(reference.get(), 1, 1.0f);
        QVERIFY(second.runDeposition());
        QCOMPARE(materialBytes(volume), materialBytes(reference));
        // One box reports all skipped steps. They are numbered from 1 by their place in the list,
        // so the second and fourth steps are #2 and #4.
        QCOMPARE(boxes, QStringList{"Batch Run: 2 of 4 steps were skipped:\n#2 CVD: \"Thickness\" is not a number\n"
                                    "#4 Save Image: \"" + dir.filePath("shot.txt") +
                                    "\" is not an image file Kelvane can write"});
        // An empty name means there is nothing to undo: undoing the older entry after the run
        // would apply it to cells that have changed since.
        QCOMPARE(batch.context().getUndoRedoStack().getUndoName(), std::string());
        // The painter must not stay suspended after the run, or the volume would no longer follow
        // later changes on the screen.
        QVERIFY(!volume->getPainter().isSuspended());
        QVERIFY(batch.context().getCellVolumeStateTable().isSiLatticeStale(unsigned(volume->getId())));
        // Skipped steps count as progress too, so the bar ends at 4 and not at 2.
        QCOMPARE(child<QProgressBar>(&dialog, "progressBar")->value(), 4);
    }

    // A run from the Batch Run action drops the history it cannot undo and
    // says so under the operation's name, only when it drops an entry.
    void aRunThatDropsTheHistorySaysSo_data()
    {
        QTest::addColumn<int>("pushed");
        QTest::addColumn<int>("undone");
        QTest::addColumn<bool>("said");
        QTest::newRow("an entry to undo") << 1 << 0 << true;
        // Pushed once and undone once, the entry can only be redone. Dropping it is a loss as
        // well, so the message is expected here too.
        QTest::newRow("an entry to redo") << 1 << 1 << true;
        QTest::newRow("no history") << 0 << 0 << false;
    }
    void aRunThatDropsTheHistorySaysSo()
    {
        QFETCH(int, pushed);
        QFETCH(int, undone);
        QFETCH(bool, said);
        Batch batch;
        Core::OperationContext &context = batch.context();
        QStringList log;
        VolumePtr volume = batch.recordedSlab(log);
        for (int i = 0; i < pushed; ++i)
            context.getUndoRedoStack().push(boost::make_shared<ScriptedOperation>(&context));
        for (int i = 0; i < undone; ++i)
            context.getUndoRedoStack().undo();
        // With the volume selected beforehand the operation goes straight to the dialog and does
        // not ask for one, which keeps the prompt out of the log.
        context.getViewInputState().setSelectedObjects({volume});
        QTemporaryDir dir;
        QVERIFY(ProcessListArchiver({cvd(2.0)}).saveProcessList(dir.filePath("list.plst")));
        int runs = 0;
        bool busy = false;
        DialogDriver<RunProcessesDialog> driver([&](RunProcessesDialog *d) {
            // The run's own event loop calls back here meanwhile.
            if (busy)
                return;
            // Set before anything that spins an event loop, so that a call back into this function
            // leaves at once and does not start a second run.
            busy = true;
            FileDialogSeen seen;
            answerNextFileDialog(&seen, dir.filePath("list.plst"));
            child<QPushButton>(d, "btnLoadList")->click();
            // Counted only if the list was loaded and the run showed no box. Checks inside this
            // function would not end the test, so the result goes into a counter that is checked
            // outside.
            if (d->getProcessList().size() == 1 && batch.run(*d).isEmpty())
                ++runs;
            // Closes the batch dialog, which otherwise would stay open after the run.
            d->reject();
        });
        context.activateOperation(Core::Operations::OperationIds::BatchRun);
        QCOMPARE(runs, 1);
        QStringList expected{"Select volumes: Cell volume selected."};
        // The message follows the line about the selected volume, and the whole log is compared,
        // so a message repeated or printed without need fails the row.
        if (said)
            expected << "Select volumes: This step cannot be undone; the undo history was cleared.";
        QCOMPARE(log, expected);
        QCOMPARE(context.getUndoRedoStack().getUndoName(), std::string());
        QCOMPARE(context.getUndoRedoStack().getRedoName(), std::string());
        // Oxide is in the volume, so the history was dropped for a run that really did something.
        QVERIFY(countMaterial(volume, 3) > 0);
    }

    // Without a volume the list has to begin with a substrate step that works. The rows cover a
    // list that starts with another step, a good list, and a substrate that is refused; "missing"
    // says whether the box about the missing volume is expected.
    void runWithoutAVolume_data()
    {
        QTest::addColumn<Steps>("list");
        QTest::addColumn<int>("created");
        QTest::addColumn<bool>("missing");
        // The substrate in second place does not help: the run ends at the first step, and no
        // volume is created.
        QTest::newRow("first step is not a substrate") << Steps{{cvd(2.0), substrate(4, 4, 8), cvd(2.0)}} << 0
                                                       << true;
        QTest::newRow("substrate, then CVD on it") << Steps{{substrate(6, 5, 8), cvd(2.0)}} << 1 << false;
        // 20000 is above the limit of 10000 for an edge, so the substrate step is refused and the
        // CVD after it has nothing to work on.
        QTest::newRow("a substrate that fails") << Steps{{substrate(20000, 4, 4), cvd(2.0)}} << 0 << true;
    }
    void runWithoutAVolume()
    {
        QFETCH(Steps, list);
        QFETCH(int, created);
        QFETCH(bool, missing);
        Batch batch;
        RunProcessesDialog dialog(batch.window, VolumePtr(), &batch.context());
        QTemporaryDir dir;
        QVERIFY(ProcessListArchiver(list.list).saveProcessList(dir.filePath("list.plst")));
        FileDialogSeen seen;
        answerNextFileDialog(&seen, dir.filePath("list.plst"));
        child<QPushButton>(&dialog, "btnLoadList")->click();
        const QStringList boxes = batch.run(dialog);
        QCOMPARE(int(batch.context().getDocument().getObjects().size()), created);
        // Looks for this one box among all that were shown, as a failed substrate may be reported
        // in a box of its own.
        QCOMPARE(boxes.contains("Missing Cell Volume: No cell volume was selected and a cell volume was not created. "
                                "The cell volume must be created before any other process."),
                 missing);
        if (created) {
            VolumePtr volume =
                boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(batch.context().getDocument().getObjects()[0]);
            // The dialog takes over the volume that its first step created, and the steps after it
            // work on that.
            QCOMPARE(dialog.getVolume(), volume);
            // 3 layers of silicon on a base of 6 x 5 give 90 cells. A thickness of 2.0 on the flat
            // top adds 2 layers of oxide, 60 cells, which fit into the 5 layers left free.
            QCOMPARE(countMaterial(volume, 1), 6 * 5 * 3);
            QCOMPARE(countMaterial(volume, 3), 6 * 5 * 2);
            QVERIFY(!volume->getPainter().isSuspended());
        }
    }

    // A list saved under a name without a suffix gets ".plst", so that Load
    // List, which shows "*.plst" files, finds it again.
    void savedListGetsTheSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix") << "walk-batch" << "walk-batch.plst";
        QTest::newRow("suffix given") << "walk-batch.plst" << "walk-batch.plst";
        // Any suffix counts, so ".v2" is left alone and the file does not become "walk.v2.plst".
        QTest::newRow("other suffix kept") << "walk.v2" << "walk.v2";
    }
    void savedListGetsTheSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Batch batch;
        RunProcessesDialog dialog(batch.window, VolumePtr(), &batch.context());
        // The list to load and the list to save get directories of their own, so the target
        // directory holds nothing but what the dialog wrote.
        QTemporaryDir source, target;
        QVERIFY(ProcessListArchiver({cvd(2.0)}).saveProcessList(source.filePath("list.plst")));
        FileDialogSeen loaded;
        answerNextFileDialog(&loaded, source.filePath("list.plst"));
        child<QPushButton>(&dialog, "btnLoadList")->click();
        QCOMPARE(dialog.getProcessList().size(), 1);

        FileDialogSeen saved;
        answerNextFileDialog(&saved, target.filePath(typed));
        child<QPushButton>(&dialog, "btnSaveList")->click();
        QVERIFY(saved.shown);
        QCOMPARE(saved.caption, QString("Process List File"));
        QCOMPARE(saved.filter, QString("Process List (*.plst)"));
        // The full listing is compared, which also catches a second file written under the name as
        // typed.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{written});
        QList<ProcessData> again;
        // Read back through the archiver, to see that the renamed file holds the list and not just
        // that it exists.
        QVERIFY(ProcessListArchiver().loadProcessList(target.filePath(written), again));
        QCOMPARE(again.size(), 1);
        QCOMPARE(again[0].type(), int(Ui::CVD));
    }

    // Editing the list in the tree.
    void editingTheList()
    {
        Batch batch;
        RunProcessesDialog dialog(batch.window, VolumePtr(), &batch.context());
        QCOMPARE(child<QComboBox>(&dialog, "cbxProcess")->currentText(), QString("CVD"));
        QVERIFY(!child<QProgressBar>(&dialog, "progressBar")->isEnabled());
        // Three steps that differ in thickness alone, so the numbers 1, 2, 3 show their order.
        // Each pass has its own driver, which is gone before the next dialog opens.
        for (double thickness : {1.0, 2.0, 3.0}) {
            DialogDriver<Ui::Operations::IsotropicDepositionDialog> driver(
                [thickness](Ui::Operations::IsotropicDepositionDialog *d) {
                    child<QDoubleSpinBox>(d, "dblFilmThickness")->setValue(thickness);
                    d->accept();
                });
            child<QPushButton>(&dialog, "btnAddProcess")->click();
        }
        QTreeWidget *tree = child<QTreeWidget>(&dialog, "treeWidget");
        QCOMPARE(tree->topLevelItemCount(), 3);
        QTreeWidgetItem *first = tree->topLevelItem(0);
        QCOMPARE(first->text(0), QString("1"));
        QCOMPARE(first->text(1), QString("CVD"));
        // Two rows, the material's name and the thickness; the material's id is a hidden parameter
        // and gets no row.
        QCOMPARE(first->childCount(), 2);
        QCOMPARE(first->child(0)->text(2), QString("Material"));
        QCOMPARE(first->child(0)->text(3), QString("Thermal Si02"));
        QVERIFY(!first->child(0)->icon(3).isNull());
        QCOMPARE(first->child(1)->text(3), QString("1"));

        // Read from the dialog's list and not from the tree, so the checks show that an edit
        // reaches the steps that would be run.
        auto thicknesses = [&]() {
            QList<double> t;
            for (const ProcessData &step : dialog.getProcessList())
                t << step.parameter("Thickness").toDouble();
            return t;
        };
        tree->setCurrentItem(tree->topLevelItem(0));
        // The first step cannot move up; the list stays as it is.
        child<QPushButton>(&dialog, "btnMoveUp")->click();
        QCOMPARE(thicknesses(), (QList<double>{1, 2, 3}));
        tree->setCurrentItem(tree->topLevelItem(1));
        child<QPushButton>(&dialog, "btnMoveUp")->click();
        QCOMPARE(thicknesses(), (QList<double>{2, 1, 3}));
        // The selection goes along with the moved step, so pressing the button again moves the
        // same step.
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        tree->setCurrentItem(tree->topLevelItem(2));
        // The last step cannot move down either.
        child<QPushButton>(&dialog, "btnMoveDown")->click();
        QCOMPARE(thicknesses(), (QList<double>{2, 1, 3}));

        // A parameter row does not stay selected, so Remove takes nothing.
        tree->setCurrentItem(tree->topLevelItem(1)->child(0));
        QVERIFY(tree->selectedItems().isEmpty());
        child<QPushButton>(&dialog, "btnRemoveProcess")->click();
        QCOMPARE(thicknesses(), (QList<double>{2, 1, 3}));
        tree->setCurrentItem(tree->topLevelItem(1));
        child<QPushButton>(&dialog, "btnRemoveProcess")->click();
        QCOMPARE(thicknesses(), (QList<double>{2, 3}));
        // The rows are numbered anew after a removal: the step that was third now shows 2.
        QCOMPARE(tree->topLevelItem(1)->text(0), QString("2"));

        // A list that does not load leaves the list as it was.
        QTemporaryDir dir;
        QFile bad(dir.filePath("bad.plst"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The file ends with both elements still open, so reading fails after a step has already
        // begun. That step must not get into the list.
        bad.write("<Process-List><Process-Data process-type=\"4\">");
        bad.close();
        int warnings = 0;
        {
            DialogDriver<QMessageBox> warning([&](QMessageBox *box) {
                ++warnings;
                box->accept();
            });
            FileDialogSeen seen;
            answerNextFileDialog(&seen, bad.fileName());
            child<QPushButton>(&dialog, "btnLoadList")->click();
        }
        // Exactly one warning, so the failure is neither silent nor reported twice.
        QCOMPARE(warnings, 1);
        QCOMPARE(thicknesses(), (QList<double>{2, 3}));
    }

    // "Select volumes" from the Batch Run action.
    void selectVolumes_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("opened");
        const QString prompt = "Select volumes: Select a cell volume and press Enter/Return. To start without a cell "
                               "volume type N and press Enter/Return.";
        QTest::newRow("a selected volume") << true << QStringList() << QStringList{"Select volumes: Cell volume selected."}
                                           << true;
        // The prompt asks for N, but "no" is accepted as well. The volume in the document is not
        // picked, and the dialog opens without one.
        QTest::newRow("typed no") << false << QStringList{"no"} << QStringList{prompt} << true;
        // Input that is not understood repeats the prompt and leaves the operation waiting.
        QTest::newRow("typed x") << false << QStringList{"x"} << QStringList{prompt, prompt} << false;
        // Enter confirms a selection; with nothing selected the prompt is repeated.
        QTest::newRow("bare Enter") << false << QStringList{""} << QStringList{prompt, prompt} << false;
    }
    void selectVolumes()
    {
        QFETCH(bool, selected);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QFETCH(bool, opened);
        Batch batch;
        Core::OperationContext &context = batch.context();
        QStringList log;
        VolumePtr volume = batch.recordedSlab(log);
        // A mask with all 4 cells set, so that it can be seen to be cleared once the dialog is
        // opened.
        volume->setTopMask(QBitArray(4, true), 2, 2);
        if (selected)
            context.getViewInputState().setSelectedObjects({volume});
        // Stays null if no dialog opens, and is null as well if one opens without a volume. The
        // count of dialogs tells the two cases apart.
        VolumePtr shown;
        int dialogs = 0;
        DialogDriver<RunProcessesDialog> driver([&](RunProcessesDialog *d) {
            ++dialogs;
            shown = d->getVolume();
            d->reject();
        });
        context.activateOperation(Core::Operations::OperationIds::BatchRun);
        // No lines for a selected volume, where the dialog has already been opened and closed by
        // the call above.
        for (const QString &line : lines)
            context.getConsoleModel().lineEntered(line.toStdString());
        QCOMPARE(log, expected);
        QCOMPARE(dialogs, opened ? 1 : 0);
        QCOMPARE(shown, selected ? volume : VolumePtr());
        if (opened) {
            // The operation is over when the dialog closes and selection mode has been left;
            // otherwise the next click in the view would still go to it.
            QVERIFY(!context.getCurrentOperation());
            QVERIFY(!context.getSelection().isSelectionMode());
            // The mask is removed even when the volume was not the one chosen, as in the row that
            // types "no".
            QCOMPARE(volume->getTopMask().count(true), 0);
            // The dialog was closed without a run, so the action leaves no entry to undo.
            QCOMPARE(context.getUndoRedoStack().getUndoName(), std::string());
        } else {
            QVERIFY(context.getCurrentOperation());
            QVERIFY(context.getSelection().isSelectionMode());
            // The rows that end at the prompt leave the operation active, so it is cancelled here
            // before the window closes. Cancelling must not write a line.
            context.cancelCurrentOperation();
            QCOMPARE(log.size(), expected.size());
        }
    }
};

// Makes the main function with a QApplication, which the widgets need. The class with Q_OBJECT is
// defined in this source file, so the moc output has to be included after it.
QTEST_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
