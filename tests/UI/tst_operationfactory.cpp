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
#include "Core/Operations/runmodelextraction.h"
#include "Core/Operations/savedocumentasoperation.h"
#include "Core/Operations/savedocumentoperation.h"
#include "Core/Operations/selectvolumesoperation.h"
#include "Core/Operations/spincoatingoperation.h"
#include "UI/Console/consolemodel.h"
#include "UI/mainwindow.h"
#include "UI/operationfactory.h"
#include "UI/operationmapper.h"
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
    void init();
    void cleanup();

    void createsTheOperationOfItsId_data();
    void createsTheOperationOfItsId();
    void everyOtherIdCreatesNothing();
    void eachCreationIsNew();
    void documentOperationsComeWithTheirObserver();
    void mapperEmitsTheMappedText_data();
    void mapperEmitsTheMappedText();
    void mapperKeepsActionsApart();

private:
    std::unique_ptr<Ui::MainWindow> window;
};

using Core::Operations::Operation;
typedef std::function<bool(Operation *)> ClassTest;
Q_DECLARE_METATYPE(ClassTest)

template <class T>
ClassTest is()
{
    return [](Operation *operation) { return dynamic_cast<T *>(operation) != nullptr; };
}

// The rows built so far; the process steps add theirs as they land.
static const std::map<unsigned, ClassTest> &createdIds()
{
    static const std::map<unsigned, ClassTest> ids = {
        {1, is<Core::Operations::CopyObject>()},
        {2, is<Core::Operations::CreateSubstrateOperation>()},
        {3, is<Core::Operations::IonImplantationOperation>()},
        {4, is<Core::Operations::DeleteObject>()},
        {6, is<Core::Operations::ChangeTotalVolumeVisualizationOptions>()},
        {7, is<Core::Operations::MoveObject>()},
        {8, is<Core::Operations::ExtractFilm>()},
        {9, is<Core::Operations::SaveDocumentOperation>()},
        {10, is<Core::Operations::SaveDocumentAsOperation>()},
        {11, is<Core::Operations::OpenDocumentOperation>()},
        {12, is<Core::Operations::GlueSubstrateOperation>()},
        {13, is<Core::Operations::IsotropicFilmDepositionOperation>()},
        {14, is<Core::Operations::IsotropicFilmEtchingOperation>()},
        {15, is<Core::Operations::ElectrodepositionOperation>()},
        {17, is<Core::Operations::DopingOperation>()},
        {18, is<Core::Operations::MooreNeighborhoodDepositionOperation>()},
        {19, is<Core::Operations::MooreNeighborhoodEtchingOperation>()},
        {22, is<Core::Operations::PlanarizationOperation>()},
        {23, is<Core::Operations::SpinCoatingOperation>()},
        {24, is<Core::Operations::SelectVolumesOperation>()},
        {20, is<Core::Operations::PhotolithographyOperation>()},
        {26, is<Core::Operations::SimpleSiOxidationOperation>()},
        {27, is<Core::Operations::AnisotropicFilmDepositionOperation>()},
        {28, is<Core::Operations::AtomisticSiWetEtchingOperation>()},
        {29, is<Core::Operations::ContinousWetEtchOperation>()},
        {30, is<Core::Operations::SimpleReactiveIonEtchingOperation>()},
        {1000, is<Core::Operations::RunModelExtraction>()},
        {16, is<Core::Operations::CutCellVolumeOperation>()},
    };
    return ids;
}

void tst_OperationFactory::init()
{
    window.reset(new Ui::MainWindow(nullptr));
}

void tst_OperationFactory::cleanup()
{
    window.reset();
}

void tst_OperationFactory::createsTheOperationOfItsId_data()
{
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("typeId");
    QTest::newRow("1") << 1u << "Copy Objects" << 1;
    QTest::newRow("2") << 2u << "Create Substrate" << 2;
    QTest::newRow("3") << 3u << "Ion Implantation" << 3;
    QTest::newRow("4") << 4u << "Delete Objects" << 4;
    QTest::newRow("6") << 6u << "Change Visualization" << 6;
    QTest::newRow("7") << 7u << "Move Objects" << 7;
    QTest::newRow("8") << 8u << "Extract Film" << 8;
    QTest::newRow("9") << 9u << "Save document" << 9;
    QTest::newRow("10") << 10u << "Save Document As" << 10;
    QTest::newRow("11") << 11u << "Open document" << 11;
    QTest::newRow("12") << 12u << "Glue Volumes" << 12;
    QTest::newRow("13") << 13u << "Isotropic Deposition" << 13;
    QTest::newRow("14") << 14u << "Isotropic Etching" << 14;
    QTest::newRow("15") << 15u << "Electroplating" << 15;
    QTest::newRow("17") << 17u << "Doping" << 17;
    QTest::newRow("18") << 18u << "Moore film deposition" << 18;
    QTest::newRow("19") << 19u << "Moore film deposition" << 19;
    QTest::newRow("22") << 22u << "Planarization" << 22;
    QTest::newRow("23") << 23u << "Spin Coating" << 23;
    QTest::newRow("24") << 24u << "Select volumes" << 24;
    QTest::newRow("20") << 20u << "Photolithography" << 20;
    QTest::newRow("26") << 26u << "Simple Si Oxidation" << 26;
    QTest::newRow("27") << 27u << "Isotropic Deposition" << 13;
    QTest::newRow("28") << 28u << "BCA Wet Etch" << 28;
    QTest::newRow("29") << 29u << "Continuous Wet Etch" << 29;
    QTest::newRow("30") << 30u << "Simple RIE" << 30;
    QTest::newRow("1000") << 1000u << "Extract Model" << 1000;
    // The cut planes keep type 2 under factory id 16.
    QTest::newRow("16") << 16u << "Change Cut Planes" << 2;
}

void tst_OperationFactory::createsTheOperationOfItsId()
{
    QFETCH(unsigned, id);
    QFETCH(QString, name);
    QFETCH(int, typeId);

    Core::OperationContext &context = window->getPresenter().getOperationContext();
    Ui::OperationFactory factory(&window->getPresenter());
    const boost::shared_ptr<Operation> operation = factory.createOperation(id);
    QVERIFY(operation);
    QVERIFY(createdIds().at(id)(operation.get()));
    QCOMPARE(QString::fromStdString(operation->getName()), name);
    QCOMPARE(operation->getId(), typeId);

    // Creating is all: nothing proceeds, nothing becomes current, nothing is written.
    QVERIFY(!context.getCurrentOperation());
    QVERIFY(context.getConsoleModel().getLastMessage().empty());
    QVERIFY(!context.getSelection().isSelectionMode());
}

void tst_OperationFactory::everyOtherIdCreatesNothing()
{
    Ui::OperationFactory factory(&window->getPresenter());
    std::vector<unsigned> ids;
    for (unsigned id = 0; id <= 1100; ++id)
        ids.push_back(id);
    ids.push_back(5000);
    ids.push_back(UINT_MAX);
    for (unsigned id : ids) {
        if (createdIds().count(id))
            continue;
        QVERIFY2(!factory.createOperation(id), qPrintable(QString::number(id)));
    }
}

void tst_OperationFactory::eachCreationIsNew()
{
    Ui::OperationFactory factory(&window->getPresenter());
    for (const auto &row : createdIds()) {
        const boost::shared_ptr<Operation> first = factory.createOperation(row.first);
        const boost::shared_ptr<Operation> second = factory.createOperation(row.first);
        QVERIFY(first && second);
        QVERIFY(first != second);
    }
}

void tst_OperationFactory::documentOperationsComeWithTheirObserver()
{
    // The saved observer of each Save As is its own: each puts its file into the title.
    QTemporaryDir folder;
    Ui::OperationFactory factory(&window->getPresenter());
    for (const char *name : {"one.kvl", "two.kvl"}) {
        const QString target = folder.path() + "/" + name;
        const boost::shared_ptr<Operation> saveAs = factory.createOperation(10);
        FileDialogSeen seen;
        answerNextFileDialog(&seen, target);
        saveAs->proceed();
        QVERIFY(seen.shown);
        QCOMPARE(window->windowTitle(), "Kelvane  " + target);
    }
    cancelPendingAnswers();
}

void tst_OperationFactory::mapperEmitsTheMappedText_data()
{
    QTest::addColumn<bool>("byId");
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("model extraction") << true << 1000u << "1000";
    QTest::newRow("smallest id") << true << 1u << "1";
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
    QSignalSpy spy(&mapper, &Ui::OperationMapper::activated);
    action.trigger();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), text);
}

void tst_OperationFactory::mapperKeepsActionsApart()
{
    Ui::OperationMapper mapper;
    QAction copy(nullptr), cvd(nullptr), unmapped(nullptr);
    mapper.map(&copy, 1u);
    mapper.map(&cvd, 13u);
    QSignalSpy spy(&mapper, &Ui::OperationMapper::activated);
    cvd.trigger();
    unmapped.trigger();
    copy.trigger();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QString("13"));
    QCOMPARE(spy.at(1).at(0).toString(), QString("1"));
}

QTEST_MAIN(tst_OperationFactory)
#include "tst_operationfactory.moc"
