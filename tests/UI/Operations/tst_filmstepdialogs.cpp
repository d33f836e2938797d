/*
 * Drives four film option dialogs through their named child widgets and checks what their
 * accessors return. Expected lists come from the same material and process factories that the
 * dialogs draw on, and those factories are shared by the whole program. A test that needs another
 * process therefore swaps it in through a scope guard, builds the dialog while the swap holds, and
 * lets the guard restore it. Dialogs left without a usable material must report id 0 and keep OK
 * disabled.
 */
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/dopingoptionsdialog.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/Operations/mooreoptionsdialog.h"

#include "widgetlookup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using Model::Materials::Material;
using Model::Process::Process;
using Model::Process::ProcessFactory;
using namespace Ui::Operations;

namespace {

// Keeps factory order and repeated names, so the result can be compared item by item with a combo
// box.
QStringList allMaterialNames()
{
    QStringList texts;
    for (const Material &m : Model::Materials::MaterialFactory::instance()->getMaterials())
        texts << m.getName();
    return texts;
}

// Replaces a process's materials for one test.
class ProcessMaterials
{
public:
    // The initializer copies the current process before the body overwrites it; in the other order
    // the original would be lost. Name and id stay the same, so lookups still find the
    // replacement.
    ProcessMaterials(const QString &name, const std::vector<unsigned> &ids)
        : process(ProcessFactory::instance()->getProcess(name))
    {
        ProcessFactory::instance()->setProcess(Process(name, process.getId(), ids));
    }
    // Runs on a failed comparison too, because QCOMPARE returns from the test function and the
    // guard leaves scope.
    ~ProcessMaterials() { ProcessFactory::instance()->setProcess(process); }

private:
    Process process;
};

} // namespace

class TestFilmStepDialogs : public QObject
{
    Q_OBJECT

private slots:
    void electroplating()
    {
        ElectrodepositionDialog d;
        QCOMPARE(d.windowTitle(), QString("Electroplating Options"));
        QCOMPARE(d.size(), QSize(350, 186));
        QDoubleSpinBox *spin = child<QDoubleSpinBox>(&d, "dblFilmThickness");
        QCOMPARE(spin->text(), QString("10.00 units"));
        QCOMPARE(spin->maximum(), 1e9);
        QCOMPARE(child<QLabel>(&d, "label_3")->text(), QString("Conducting Material"));
        QComboBox *film = child<QComboBox>(&d, "cbxFilm");
        QComboBox *conductor = child<QComboBox>(&d, "cbxConductingFilm");
        QCOMPARE(itemTexts(film), allMaterialNames());
        QCOMPARE(itemTexts(conductor), allMaterialNames());
        QCOMPARE(d.material(), 1u);
        QCOMPARE(d.conductingMaterial(), 1u);
        // The two boxes get different materials, 5 and 7, so accessors that read each other's box
        // would fail here.
        conductor->setCurrentIndex(conductor->findText("Cu (bulk)"));
        film->setCurrentIndex(film->findText("Ni (bulk)"));
        QCOMPARE(d.conductingMaterial(), 5u);
        QCOMPARE(d.material(), 7u);
        QVERIFY(okEnabled(&d));
    }

    void doping()
    {
        {
            // The inner block ends this dialog's life before the process is swapped below.
            DopingOptionsDialog d;
            QCOMPARE(d.windowTitle(), QString("Doping Options"));
            QCOMPARE(d.size(), QSize(400, 239));
            QComboBox *box = child<QComboBox>(&d, "cbxDopedMaterial");
            QCOMPARE(itemTexts(box), (QStringList{"N-doped Si (100)", "P-doped Si (100)"}));
            QCOMPARE(child<QDoubleSpinBox>(&d, "dblDopingDepth")->text(), QString("10.0000 units"));
            QCOMPARE(box->toolTip(), QString("This is the doped material. Not to be confused with the materials that "
                                             "will be doped. All materials in the list will be doped, plus Si."));
            QCOMPARE(child<QLabel>(&d, "label")->whatsThis(), box->toolTip());
            QCOMPARE(d.dopedMaterial(), 14);
            QCOMPARE(d.dopingDepth(), 10.0f);
            QVERIFY(okEnabled(&d));
        }
        // Only the materials that get doped: nothing to dope with.
        ProcessMaterials only("Simple Doping", {1, 16});
        // Declared after the guard: it is built from the replaced process and destroyed before the
        // original comes back.
        DopingOptionsDialog d;
        QCOMPARE(child<QComboBox>(&d, "cbxDopedMaterial")->count(), 0);
        QCOMPARE(d.dopedMaterial(), 0);
        QVERIFY(!okEnabled(&d));
    }

    void pvd()
    {
        {
            AnisotropicDepositionDialog d;
            QCOMPARE(d.windowTitle(), QString("PVD Options"));
            QCOMPARE(d.size(), QSize(320, 390));
            QCOMPARE(itemTexts(child<QComboBox>(&d, "cbxMaterials")),
                     (QStringList{"Al (bulk)", "Cu (bulk)", "Cr (bulk)", "Ni (bulk)", "Pt (bulk)", "Au (bulk)",
                                  "Ti (bulk)"}));
            QDoubleSpinBox *ratio = child<QDoubleSpinBox>(&d, "dbxHVRatio");
            QCOMPARE(ratio->text(), QString("0.50"));
            QCOMPARE(ratio->minimum(), 0.01);
            // A step up from 0.50 must change nothing, which makes 0.5 the upper end of the range.
            ratio->stepUp();
            QCOMPARE(d.horizontalRatio(), 0.5);
            QCOMPARE(child<QDoubleSpinBox>(&d, "dbxFilmThickness")->text(), QString("10.00 units"));
            QCOMPARE(d.material(), 4u);
            QCOMPARE(d.depositSide(), 1);
            child<QRadioButton>(&d, "radDepositOnBottom")->setChecked(true);
            QCOMPARE(d.depositSide(), 2);
            // The buttons exclude each other, so choosing both sides has to uncheck the bottom one
            // while the reported side goes from 2 to 3.
            child<QRadioButton>(&d, "radDepositOnTopAndBottom")->setChecked(true);
            QVERIFY(!child<QRadioButton>(&d, "radDepositOnBottom")->isChecked());
            QCOMPARE(d.depositSide(), 3);
            QVERIFY(okEnabled(&d));
        }
        // The braces matter: with parentheses around Process() this would declare a function
        // instead of a dialog.
        AnisotropicDepositionDialog missing{Process()};
        // The title is the process name followed by " Options", so an empty name leaves the
        // leading space.
        QCOMPARE(missing.windowTitle(), QString(" Options"));
        QCOMPARE(missing.material(), 0u);
        QVERIFY(!okEnabled(&missing));
    }

    void depositSideTexts_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "On Top";
        QTest::newRow("2") << 2 << "On Bottom";
        QTest::newRow("3") << 3 << "On Top and Bottom";
        // Values on either side of the range 1 to 3 give an empty text.
        QTest::newRow("4") << 4 << "";
        QTest::newRow("0") << 0 << "";
    }
    void depositSideTexts()
    {
        QFETCH(int, side);
        QFETCH(QString, text);
        QCOMPARE(AnisotropicDepositionDialog::depositSideText(side), text);
    }

    void moore()
    {
        MooreOptionsDialog d;
        QCOMPARE(d.windowTitle(), QString("Operation Options"));
        QCOMPARE(d.size(), QSize(369, 223));
        QCOMPARE(child<QLabel>(&d, "lblDimension")->text(), QString("Select Value"));
        QSpinBox *spin = child<QSpinBox>(&d, "sbxDimension");
        QCOMPARE(spin->text(), QString("1 cells"));
        // The spin box clamps rather than rejects: 0 becomes 1, and 2000000000, which still fits
        // an int, becomes 999999999.
        spin->setValue(0);
        QCOMPARE(d.value(), 1);
        spin->setValue(2000000000);
        QCOMPARE(d.value(), 999999999);
        QCOMPARE(d.material(), 0u);
        d.setLabelText("Etch Depth");
        QCOMPARE(child<QLabel>(&d, "lblDimension")->text(), QString("Etch Depth"));
        const auto materials = Model::Materials::MaterialFactory::instance()->getMaterials();
        d.setMaterials(materials);
        // The second call appends instead of replacing, so the list ends with a second "Si" while
        // the selection stays on the first entry, id 1.
        d.setMaterials({materials.front()});
        QCOMPARE(itemTexts(child<QComboBox>(&d, "cbxFilm")), allMaterialNames() << "Si");
        QCOMPARE(d.material(), 1u);
    }
};

// Supplies main() for this one class; the moc output follows because a Q_OBJECT class defined in a
// source file needs its generated code included after the definition.
QTEST_MAIN(TestFilmStepDialogs)
#include "tst_filmstepdialogs.moc"
