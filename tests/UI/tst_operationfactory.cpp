/*
 * Checks that each operation id yields the right operation and that triggered actions are reported
 * as the right text. The expected classes sit in one map, createdIds(), which the creation test
 * reads per row and the two sweeps compare with OperationTable and the factory. Factory tests go
 * through the presenter of a main window that is rebuilt for each test, so the operation context
 * they inspect starts fresh. The mapper tests use only a local mapper and local actions, and read
 * the emitted text through a signal spy.
 */
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddepositionoperation.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetchingoperation.h"
#include "Core/Operations/Planarization/planarizationoperation.h"
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetchingoperation.h"
#include "Core/Operations/SiOxidation/simplesioxidationoperation.h"
#include "Core/Operations/anisotropicfilmdepositionoperation.h"
#include "Core/Operations/SiEtching/atomisticsiwetetchingoperation.h"
#include "Core/Operations/SiEtching/continouswetetchoperation.h"
#include "Core/Operations/changetotalvolumevisualizationoptions.h"
#include "Core/Operations/copyobject.h"
#include "Core/Operations/cutcellvolumeoperation.h"
#include "Core/Operations/extractfilm.h"
#include "Core/Operations/gluesubstrateoperation.h"
#include "Core/Operations/ionimplantationoperation.h"
#include "Core/Operations/photolithographyoperation.h"
#include "Core/Operations/createsubstrateoperation.h"
#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "Core/Operations/isotropicfilmetchingoperation.h"
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/dopingoperation.h"
#include "Core/Operations/electrodepositionoperation.h"
#include "Core/Operations/moveobject.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/runmodelextraction.h"
#include "Core/Operations/savedocumentasoperation.h"
#include "Core/Operations/savedocumentoperation.h"
#include "Core/Operations/selectvolumesoperation.h"
#include "Core/Operations/spincoatingoperation.h"
#include "UI/Console/consolemodel.h"
#include "UI/mainwindow.h"
#include "UI/operationfactory.h"
#include "UI/operationmapper.h"
#include "UI/operationtable.h"
#include "shellfixtures.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <functional>
#include <map>
#include <memory>

// The operation factory of a main window: which id creates which operation,
// and the mapper that turns actions into id texts.
class tst_OperationFactory : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and also around each data row,
    // so no row sees a current operation, console message or selection mode left by another.
    void init();
    void cleanup();

    // Qt Test finds the rows of a test by the _data suffix, so the two names must change together.
    void createsTheOperationOfItsId_data();
    void createsTheOperationOfItsId();
    void everyOtherIdCreatesNothing();
    void eachCreationIsNew();
    void documentOperationsComeWithTheirObserver();
    void mapperEmitsTheMappedText_data();
    void mapperEmitsTheMappedText();
    void mapperKeepsActionsApart();

private:
    // Each factory gets a pointer to this window's presenter. The factories are locals of the
    // tests, so they are gone before cleanup() destroys the window.
    std::unique_ptr<Ui::MainWindow> window;
};

using Core::Operations::Operation;
typedef Core::Operations::OperationIds Id;
// Hides the class being tested for behind one signature, so that checks for different classes fit
// into one map.
typedef std::function<bool(Operation *)> ClassTest;
Q_DECLARE_METATYPE(ClassTest)

template <class T>
ClassTest is()
{
    // A null operation gives false. An object of a class derived from T also passes, so the
    // creation test compares name and type id as well.
    return [](Operation *operation) { return dynamic_cast<T *>(operation) != nullptr; };
}

// The rows built so far; the process steps add theirs as they land.
static const std::map<unsigned, ClassTest> &createdIds()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A new operation needs an entry here and a row in createsTheOperationOfItsId_data():
    // without the entry everyOtherIdCreatesNothing() fails, but an entry without a row is not
    // noticed by any test.
    static const std::map<unsigned, ClassTest> ids = {
        {Id::Copy, is<Core::Operations::CopyObject>()},
        {Id::CreateSubstrate, is<Core::Operations::CreateSubstrateOperation>()},
        {Id::IonImplantation, is<Core::Operations::IonImplantationOperation>()},
        {Id::Delete, is<Core::Operations::DeleteObject>()},
        {Id::ChangeViewingOptions, is<Core::Operations::ChangeTotalVolumeVisualizationOptions>()},
        {Id::Move, is<Core::Operations::MoveObject>()},
        {Id::ExtractFilm, is<Core::Operations::ExtractFilm>()},
        {Id::Save, is<Core::Operations::SaveDocumentOperation>()},
        {Id::SaveAs, is<Core::Operations::SaveDocumentAsOperation>()},
        {Id::Open, is<Core::Operations::OpenDocumentOperation>()},
        {Id::GlueSubstrate, is<Core::Operations::GlueSubstrateOperation>()},
        {Id::CVD, is<Core::Operations::IsotropicFilmDepositionOperation>()},
        {Id::IsotropicFilmEtching, is<Core::Operations::IsotropicFilmEtchingOperation>()},
        {Id::Electrodeposition, is<Core::Operations::ElectrodepositionOperation>()},
        {Id::Doping, is<Core::Operations::DopingOperation>()},
        {Id::MooreDeposition, is<Core::Operations::MooreNeighborhoodDepositionOperation>()},
        {Id::MooreEtching, is<Core::Operations::MooreNeighborhoodEtchingOperation>()},
        {Id::Planarization, is<Core::Operations::PlanarizationOperation>()},
        {Id::SpinCoating, is<Core::Operations::SpinCoatingOperation>()},
        {Id::BatchRun, is<Core::Operations::SelectVolumesOperation>()},
        {Id::Photolithography, is<Core::Operations::PhotolithographyOperation>()},
        {Id::SiOxidation, is<Core::Operations::SimpleSiOxidationOperation>()},
        {Id::PVD, is<Core::Operations::AnisotropicFilmDepositionOperation>()},
        {Id::BCAWetEtching, is<Core::Operations::AtomisticSiWetEtchingOperation>()},
        {Id::ContinuousWetEtching, is<Core::Operations::ContinousWetEtchOperation>()},
        {Id::SimpleRIE, is<Core::Operations::SimpleReactiveIonEtchingOperation>()},
        {Id::ModelExtraction, is<Core::Operations::RunModelExtraction>()},
        {Id::CutCellVolume, is<Core::Operations::CutCellVolumeOperation>()},
    };
    return ids;
}

void tst_OperationFactory::init()
{
    window.reset(new Ui::MainWindow(nullptr));
}

// Without this, reset() in init() would build the next window while the previous one still
// existed, since its argument is evaluated before the old object is deleted.
void tst_OperationFactory::cleanup()
{
    window.reset();
}

void tst_OperationFactory::createsTheOperationOfItsId_data()
{
    // Qt Test checks the type of each streamed value against its column at run time, so the
    // columns here, the values in the rows and the QFETCH types must agree.
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<QString>("name");
    // What getId() reports, which is not always the factory id: it differs for 16, which reports
    // 2, and for 27, which reports 13.
    QTest::addColumn<int>("typeId");
    QTest::newRow("1") << Id::Copy << "Copy Objects" << 1;
    QTest::newRow("2") << Id::CreateSubstrate << "Create Substrate" << 2;
    QTest::newRow("3") << Id::IonImplantation << "Ion Implantation" << 3;
    QTest::newRow("4") << Id::Delete << "Delete Objects" << 4;
    QTest::newRow("6") << Id::ChangeViewingOptions << "Change Visualization" << 6;
    QTest::newRow("7") << Id::Move << "Move Objects" << 7;
    QTest::newRow("8") << Id::ExtractFilm << "Extract Film" << 8;
    QTest::newRow("9") << Id::Save << "Save document" << 9;
    QTest::newRow("10") << Id::SaveAs << "Save Document As" << 10;
    QTest::newRow("11") << Id::Open << "Open document" << 11;
    QTest::newRow("12") << Id::GlueSubstrate << "Glue Volumes" << 12;
    QTest::newRow("13") << Id::CVD << "Isotropic Deposition" << 13;
    QTest::newRow("14") << Id::IsotropicFilmEtching << "Isotropic Etching" << 14;
    QTest::newRow("15") << Id::Electrodeposition << "Electroplating" << 15;
    QTest::newRow("17") << Id::Doping << "Doping" << 17;
    QTest::newRow("18") << Id::MooreDeposition << "Moore film deposition" << 18;
    // Same expected name as row 18, so the type id and the class tell these two apart.
    QTest::newRow("19") << Id::MooreEtching << "Moore film deposition" << 19;
    QTest::newRow("22") << Id::Planarization << "Planarization" << 22;
    QTest::newRow("23") << Id::SpinCoating << "Spin Coating" << 23;
    QTest::newRow("24") << Id::BatchRun << "Select volumes" << 24;
    QTest::newRow("20") << Id::Photolithography << "Photolithography" << 20;
    QTest::newRow("26") << Id::SiOxidation << "Simple Si Oxidation" << 26;
    // Name and type id are both those of row 13. Only the class check through createdIds()
    // separates the two.
    QTest::newRow("27") << Id::PVD << "Isotropic Deposition" << 13;
    QTest::newRow("28") << Id::BCAWetEtching << "BCA Wet Etch" << 28;
    QTest::newRow("29") << Id::ContinuousWetEtching << "Continuous Wet Etch" << 29;
    QTest::newRow("30") << Id::SimpleRIE << "Simple RIE" << 30;
    QTest::newRow("1000") << Id::ModelExtraction << "Extract Model" << 1000;
    // The cut planes keep type 2 under factory id 16.
    QTest::newRow("16") << Id::CutCellVolume << "Change Cut Planes" << 2;
}

void tst_OperationFactory::createsTheOperationOfItsId()
{
    QFETCH(unsigned, id);
    QFETCH(QString, name);
    QFETCH(int, typeId);

    // The row's name is the id the menus emit, and its type the one the
    // operation reports: both written out, so a renumbered name shows.
    QCOMPARE(QByteArray::number(id), QByteArray(QTest::currentDataTag()));
    QVERIFY(Ui::OperationTable::find(id));

    Core::OperationContext &context = window->getPresenter().getOperationContext();
    Ui::OperationFactory factory(&window->getPresenter());
    const boost::shared_ptr<Operation> operation = factory.createOperation(id);
    // QVERIFY leaves the function on failure, so the lines below never dereference a null
    // operation.
    QVERIFY(operation);
    // at() throws for an id without an entry, so a row added without its class in createdIds()
    // cannot pass unnoticed.
    QVERIFY(createdIds().at(id)(operation.get()));
    QCOMPARE(QString::fromStdString(operation->getName()), name);
    QCOMPARE(operation->getId(), typeId);

    // Creating is all: nothing proceeds, nothing becomes current, nothing is written.
    QVERIFY(!context.getCurrentOperation());
    // Relies on a new window starting with an empty console, which init() provides for every row.
    QVERIFY(context.getConsoleModel().getLastMessage().empty());
    QVERIFY(!context.getSelection().isSelectionMode());
}

void tst_OperationFactory::everyOtherIdCreatesNothing()
{
    // The table holds the ids above and nothing else.
    for (const Ui::OperationTable::Row &row : Ui::OperationTable::rows())
        QVERIFY2(createdIds().count(row.id), qPrintable(QString::number(row.id)));
    // The loop proves that no table id is missing from the map. With no id repeated in the table,
    // equal sizes then prove the reverse, that no map id is missing from the table.
    QCOMPARE(Ui::OperationTable::rows().size(), createdIds().size());

    Ui::OperationFactory factory(&window->getPresenter());
    std::vector<unsigned> ids;
    // Covers zero, the gaps between used ids such as 5, 21 and 25, and the neighbours of 1000. The
    // two values added below lie far beyond the range, UINT_MAX being what -1 becomes as an
    // unsigned. That makes 1103 ids, of which the 28 in the map are skipped.
    for (unsigned id = 0; id <= 1100; ++id)
        ids.push_back(id);
    ids.push_back(5000);
    ids.push_back(UINT_MAX);
    for (unsigned id : ids) {
        if (createdIds().count(id))
            continue;
        // Table and factory are asked separately, so an id known to just one of them fails too.
        QVERIFY2(!Ui::OperationTable::find(id), qPrintable(QString::number(id)));
        QVERIFY2(!factory.createOperation(id), qPrintable(QString::number(id)));
    }
}

void tst_OperationFactory::eachCreationIsNew()
{
    Ui::OperationFactory factory(&window->getPresenter());
    for (const Ui::OperationTable::Row &row : Ui::OperationTable::rows()) {
        const boost::shared_ptr<Operation> first = factory.createOperation(row.id);
        // Both pointers are held at the same time on purpose: had the first operation been
        // released, the second could be allocated at the same address and look like the same
        // object.
        const boost::shared_ptr<Operation> second = factory.createOperation(row.id);
        QVERIFY(first && second);
        QVERIFY(first != second);
    }
}

void tst_OperationFactory::documentOperationsComeWithTheirObserver()
{
    // The saved observer of each Save As is its own: each puts its file into the title.
    QTemporaryDir folder;
    Ui::OperationFactory factory(&window->getPresenter());
    // Two rounds on one window and one factory: the second title must replace the first. The
    // folder is new, so neither target exists before its save.
    for (const char *name : {"one.kvl", "two.kvl"}) {
        const QString target = folder.path() + "/" + name;
        const boost::shared_ptr<Operation> saveAs = factory.createOperation(Id::SaveAs);
        FileDialogSeen seen;
        // Has to be set up before proceed(), because the dialog is shown and answered within that
        // call; seen.shown is read as soon as it returns.
        answerNextFileDialog(&seen, target);
        saveAs->proceed();
        QVERIFY(seen.shown);
        // The title carries the full path of the target, after two spaces, not just the file name.
        QCOMPARE(window->windowTitle(), "Kelvane  " + target);
    }
    cancelPendingAnswers();
}

void tst_OperationFactory::mapperEmitsTheMappedText_data()
{
    // Selects the overload of map() to use. With true, id is the input and text the expected
    // output; with false, text is both and id is ignored.
    QTest::addColumn<bool>("byId");
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("model extraction") << true << Id::ModelExtraction << "1000";
    QTest::newRow("smallest id") << true << Id::Copy << "1";
    // The u suffix matters: a plain 0 is an int and would not match the unsigned column.
    QTest::newRow("zero") << true << 0u << "0";
    QTest::newRow("view name") << false << 0u << "front";
}

void tst_OperationFactory::mapperEmitsTheMappedText()
{
    QFETCH(bool, byId);
    QFETCH(unsigned, id);
    QFETCH(QString, text);

    Ui::OperationMapper mapper;
    QAction action(nullptr);
    if (byId)
        mapper.map(&action, id);
    else
        mapper.map(&action, text);
    // Attached after the mapping, so only what trigger() causes is counted.
    QSignalSpy spy(&mapper, &Ui::OperationMapper::activated);
    action.trigger();
    // Also guards the at(0) below, which needs at least one recorded signal. No event loop runs in
    // between, so the signal must arrive during trigger() itself.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), text);
}

void tst_OperationFactory::mapperKeepsActionsApart()
{
    Ui::OperationMapper mapper;
    QAction copy(nullptr), cvd(nullptr), unmapped(nullptr);
    mapper.map(&copy, Id::Copy);
    mapper.map(&cvd, Id::CVD);
    QSignalSpy spy(&mapper, &Ui::OperationMapper::activated);
    // Triggered in the reverse of the mapping order, so a mapper that answered by order of
    // registration would give 1 before 13.
    cvd.trigger();
    unmapped.trigger();
    copy.trigger();
    // Three triggers but two signals: the action that was never mapped stays silent.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QString("13"));
    QCOMPARE(spy.at(1).at(0).toString(), QString("1"));
}

// Supplies main() with the application object that widgets need before the first window is built.
// The .moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_OperationFactory)
#include "tst_operationfactory.moc"
