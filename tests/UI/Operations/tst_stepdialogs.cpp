/*
 * Checks the isotropic deposition and etching dialogs, the material combo box helper and the
 * substrate dialog. The film dialogs share one data-driven test, although one is handed its
 * process and the other looks up its own. The substrate tests follow a chain of limits: a total
 * size bounds the substrate size, and the difference between the two bounds the corner. Changes
 * made in code move those limits at once, whereas typed ones must wait until editing ends. A guard
 * hides a process in the shared factory for as long as its scope lasts.
 */
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/Operations/materialcombobox.h"

#include "widgetlookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <QtTest>

using Model::Materials::Material;
using Model::Process::Process;
using Model::Process::ProcessFactory;
using Ui::Operations::CreateSubstrateDialog;
using Ui::Operations::IsotropicDepositionDialog;
using Ui::Operations::IsotropicEtchingDialog;
using Ui::Operations::MaterialComboBox;

namespace {

// Takes any list, so a process's own materials can be compared in order with the items of a box.
QStringList names(const std::vector<Material> &materials)
{
    QStringList texts;
    for (const Material &m : materials)
        texts << m.getName();
    return texts;
}

// Renames a process for one test so that a lookup by its name fails.
class HiddenProcess
{
public:
    // The copy is taken before the body renames the process, since the destructor needs the
    // original.
    explicit HiddenProcess(const QString &name) : process(ProcessFactory::instance()->getProcess(name))
    {
        // Id and materials are kept and only the name changes, for example from "CVD" to "CVD
        // (hidden)".
        ProcessFactory::instance()->setProcess(
            Process(name + " (hidden)", process.getId(), process.getCompatibleMaterialIds()));
    }
    // Brings the old name back even when a comparison has failed and left the test early.
    ~HiddenProcess() { ProcessFactory::instance()->setProcess(process); }

private:
    Process process;
};

} // namespace

class TestStepDialogs : public QObject
{
    Q_OBJECT

private slots:
    void filmDialogs_data()
    {
        QTest::addColumn<bool>("etching");
        QTest::addColumn<QString>("spinBox");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("labelText");
        // The etching dialog receives this process; for deposition it only names the one whose
        // materials the dialog must have found by itself.
        QTest::addColumn<QString>("process");
        QTest::newRow("deposition") << false << "dblFilmThickness" << "Isotropic Film Deposition"
                                    << "Film thickness" << "CVD";
        QTest::newRow("etching") << true << "dblEtchDepth" << "Isotropic Etching Options" << "Etch Depth"
                                 << "Isotropic Etching";
    }

    void filmDialogs()
    {
        QFETCH(bool, etching);
        QFETCH(QString, spinBox);
        QFETCH(QString, title);
        QFETCH(QString, labelText);
        QFETCH(QString, process);
        const Process p = ProcessFactory::instance()->getProcess(process);
        // The cast gives both branches a common type, which two unrelated dialog pointers lack.
        // The scoped pointer deletes the dialog on an early return too.
        QScopedPointer<QDialog> dialog(etching ? static_cast<QDialog *>(new IsotropicEtchingDialog(p))
                                               : new IsotropicDepositionDialog());
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->size(), QSize(289, 150));
        QCOMPARE(child<QLabel>(dialog.data(), "label")->text(), labelText);
        QCOMPARE(child<QLabel>(dialog.data(), "label_2")->text(), QString("Material"));
        QDoubleSpinBox *spin = child<QDoubleSpinBox>(dialog.data(), qPrintable(spinBox));
        QCOMPARE(spin->value(), 10.0);
        QCOMPARE(spin->decimals(), 2);
        QCOMPARE(spin->minimum(), 0.0);
        QCOMPARE(spin->maximum(), 1e9);
        QCOMPARE(spin->suffix(), QString(" units"));
        QComboBox *box = child<QComboBox>(dialog.data(), "cbxFilm");
        QVERIFY(box->count() > 0);
        QCOMPARE(itemTexts(box), names(p.getCompatibleMaterials()));
        QCOMPARE(box->currentIndex(), 0);
        QVERIFY(okEnabled(dialog.data()));
        // front() needs a non-empty list; the checks on the box above have established that.
        const unsigned first = p.getCompatibleMaterials().front().getId();
        spin->setValue(2.5);
        if (etching) {
            // The dialogs' accessors are not reachable through QDialog, so the pointer is cast
            // back to the type that the same flag chose at construction.
            auto *d = static_cast<IsotropicEtchingDialog *>(dialog.data());
            QCOMPARE(d->material(), first);
            QCOMPARE(d->thickness(), 2.5);
        } else {
            auto *d = static_cast<IsotropicDepositionDialog *>(dialog.data());
            QCOMPARE(d->material(), first);
            QCOMPARE(d->thickness(), 2.5);
            QCOMPARE(box->currentText(), QString("Thermal Si02"));
        }
    }

    void missingProcessCannotBeConfirmed()
    {
        {
            // Must come before the dialog, which looks for the process while the name is hidden.
            // The block's end restores it.
            HiddenProcess hidden("CVD");
            IsotropicDepositionDialog deposition;
            QCOMPARE(child<QComboBox>(&deposition, "cbxFilm")->count(), 0);
            // 0 stands for no selection.
            QCOMPARE(deposition.material(), 0u);
            QVERIFY(!okEnabled(&deposition));
        }
        // This process is passed in directly with no materials, so nothing in the factory has to
        // change.
        IsotropicEtchingDialog etching(Process("No Such Process", 0));
        QCOMPARE(child<QComboBox>(&etching, "cbxFilm")->count(), 0);
        QCOMPARE(etching.material(), 0u);
        QVERIFY(!okEnabled(&etching));
        QCOMPARE(etching.windowTitle(), QString("No Such Process Options"));

        CreateSubstrateDialog create;
        QVERIFY(!okEnabled(&create));
        // The substrate dialog starts without materials and cannot be confirmed until it is given
        // some.
        create.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
        QVERIFY(okEnabled(&create));
    }

    void materialItems()
    {
        Material m(42, "Grey", 1.0f, 1.0f, 0.3f);
        m.setColor(0.5f, 0.5f, 0.5f, 1.0f);
        QComboBox box;
        MaterialComboBox::append(&box, {m});
        QCOMPARE(box.count(), 1);
        QCOMPARE(box.itemText(0), QString("Grey"));
        // The id is stored as an unsigned value, not as text or a signed int.
        QCOMPARE(box.itemData(0, Qt::UserRole).type(), QVariant::UInt);
        QCOMPARE(box.itemData(0).toUInt(), 42u);
        const QImage image = MaterialComboBox::icon(m).pixmap(100, 100).toImage();
        QCOMPARE(image.size(), QSize(100, 100));
        // 0.5 x 255 = 127.5 is cut to 127, not rounded to 128. The sample is taken from the
        // middle, away from any edge drawing.
        QCOMPARE(QColor(image.pixel(50, 50)), QColor(127, 127, 127, 255));
        // A combo box selects the first item added to it when empty, so no explicit selection is
        // needed.
        QCOMPARE(MaterialComboBox::currentMaterial(&box), 42u);
    }

    void createSubstrateDefaults()
    {
        CreateSubstrateDialog d;
        d.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
        QCOMPARE(d.windowTitle(), QString("Create Substrate"));
        QCOMPARE(d.size(), QSize(389, 579));
        QCOMPARE(d.totalWidth(), 100);
        QCOMPARE(d.totalLength(), 100);
        QCOMPARE(d.totalHeight(), 80);
        QCOMPARE(d.volumePosition().x, 0.0);
        QCOMPARE(d.substrateWidth(), 100);
        QCOMPARE(d.substrateLength(), 100);
        QCOMPARE(d.substrateHeight(), 30);
        QVERIFY(!d.isSphericalSubstrate());
        QCOMPARE(d.substrateRadius(), 50);
        QCOMPARE(d.material(), Model::Materials::MaterialFactory::instance()->getMaterials().front().getId());
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsWidth")->maximum(), 100);
        // The corner may move only as far as the substrate leaves room: 100 - 100 = 0 here, and 80
        // - 30 = 50 for the height below.
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsX")->maximum(), 0);
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsZ")->maximum(), 50);
        // A centre is a cell index inside the volume, so it ends at the total size minus one: 99,
        // 99 and 79.
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsCenterX")->maximum(), 99);
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsCenterY")->maximum(), 99);
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsCenterZ")->maximum(), 79);
        QCOMPARE(child<QSpinBox>(&d, "sbxTotalWidth")->maximum(), 10000);
        QCOMPARE(child<QDoubleSpinBox>(&d, "dblVolumeX")->minimum(), -1e9);
        // The box shape is the default, so the sphere's inputs start disabled.
        QVERIFY(!child<QSpinBox>(&d, "sbxSubsRadius")->isEnabled());
        QVERIFY(!child<QLabel>(&d, "label_16")->isEnabled());
        QCOMPARE(child<QCheckBox>(&d, "cbxSubsSphere")->text(), QString("Spherical Substrate"));
        QCOMPARE(child<QSpinBox>(&d, "sbxTotalWidth")->toolTip(), QString("Define the size of the total volume."));
    }

    void createSubstrateLimits()
    {
        CreateSubstrateDialog d;
        // Shrinking the total from 100 to 50 drags the substrate width down with it, and the last
        // centre index becomes 49.
        child<QSpinBox>(&d, "sbxTotalWidth")->setValue(50);
        QCOMPARE(d.substrateWidth(), 50);
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsWidth")->maximum(), 50);
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsX")->maximum(), 0);
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsCenterX")->maximum(), 49);
        child<QSpinBox>(&d, "sbxSubsWidth")->setValue(40);
        // 50 - 40 leaves 10 cells for the corner.
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsX")->maximum(), 10);

        // Height: the box height is clamped, not set; the corner leaves room.
        child<QSpinBox>(&d, "sbxTotalHeight")->setValue(20);
        QCOMPARE(d.substrateHeight(), 20);
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsZ")->maximum(), 0);
        child<QSpinBox>(&d, "sbxTotalHeight")->setValue(60);
        // Growing the total again does not bring back the 30 that was clamped to 20; only the room
        // for the corner grows, to 60 - 20 = 40.
        QCOMPARE(d.substrateHeight(), 20);
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsZ")->maximum(), 40);
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsCenterZ")->maximum(), 59);

        child<QSpinBox>(&d, "sbxSubsY")->setValue(0);
        child<QSpinBox>(&d, "sbxSubsLength")->setValue(70);
        // The total length is still 100, so a length of 70 leaves 30.
        QCOMPARE(child<QSpinBox>(&d, "sbxSubsY")->maximum(), 30);
        child<QSpinBox>(&d, "sbxSubsY")->setValue(12);
        int x, y, z;
        // The position comes back through three reference arguments; only y was moved.
        d.substratePosition(x, y, z);
        QCOMPARE(y, 12);
    }

    // Typing a value moves the limits once its editing finishes, so the
    // first digits of "120" do not clamp the substrate to one cell.
    void createSubstrateLimitsFollowFinishedEditing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("watched");
        // Names the Qt property to read, so that one test body can watch either a value or a
        // limit.
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("whileTyping");
        QTest::addColumn<int>("finished");

        // If limits followed each key, the first "1" would cut the height of 30 to 1, and
        // finishing "120" could not restore it.
        QTest::newRow("total height, substrate height") << "sbxTotalHeight" << "120" << "sbxSubsHeight" << "value" << 30 << 30;
        QTest::newRow("total height, its limit") << "sbxTotalHeight" << "120" << "sbxSubsHeight" << "maximum" << 80 << 120;
        // 80 - 30 = 50 before and 120 - 30 = 90 after.
        QTest::newRow("total height, corner limit") << "sbxTotalHeight" << "120" << "sbxSubsZ" << "maximum" << 50 << 90;
        // Here the finished value does clamp: a substrate 100 wide no longer fits into 50.
        QTest::newRow("total width, substrate width") << "sbxTotalWidth" << "50" << "sbxSubsWidth" << "value" << 100 << 50;
        // The corner limit also follows the substrate's own size: 80 - 25 = 55.
        QTest::newRow("substrate height, corner limit") << "sbxSubsHeight" << "25" << "sbxSubsZ" << "maximum" << 50 << 55;
    }

    void createSubstrateLimitsFollowFinishedEditing()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, watched);
        QFETCH(QString, property);
        QFETCH(int, whileTyping);
        QFETCH(int, finished);

        CreateSubstrateDialog d;
        d.show();
        // Key events and focus need a window that is really on screen, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QSpinBox *edited = child<QSpinBox>(&d, qPrintable(box));
        QSpinBox *dependent = child<QSpinBox>(&d, qPrintable(watched));
        edited->setFocus();
        // With the old number selected the first key replaces it; otherwise the digits would be
        // added to it.
        edited->selectAll();
        // Keys go in one at a time so that each intermediate number, such as 1 and 12, is checked
        // for side effects.
        for (const QChar c : typed) {
            QTest::keyClicks(edited, QString(c));
            QCOMPARE(dependent->property(qPrintable(property)).toInt(), whileTyping);
        }
        // Tab moves the focus away, which ends the editing and lets the new limits take effect.
        QTest::keyClick(edited, Qt::Key_Tab);
        QCOMPARE(edited->value(), typed.toInt());
        QCOMPARE(dependent->property(qPrintable(property)).toInt(), finished);
    }

    void toggleShape()
    {
        CreateSubstrateDialog d;
        const char *box[] = {"sbxSubsWidth", "sbxSubsLength", "sbxSubsHeight", "sbxSubsX", "sbxSubsY", "sbxSubsZ"};
        const char *ball[] = {"sbxSubsRadius", "sbxSubsCenterX", "sbxSubsCenterY", "sbxSubsCenterZ"};
        // The box starts unchecked, so this order covers a real change in both directions.
        for (bool checked : {true, false}) {
            child<QCheckBox>(&d, "cbxSubsSphere")->setChecked(checked);
            QCOMPARE(d.isSphericalSubstrate(), checked);
            for (const char *name : box)
                QCOMPARE(child<QWidget>(&d, name)->isEnabled(), !checked);
            for (const char *name : ball)
                QCOMPARE(child<QWidget>(&d, name)->isEnabled(), checked);
            // Labels 6 to 13 go with the box inputs and 16 to 19 with the sphere inputs, while
            // label_22 stays enabled for both shapes.
            for (int i = 6; i <= 13; ++i)
                QCOMPARE(child<QLabel>(&d, qPrintable(QString("label_%1").arg(i)))->isEnabled(), !checked);
            for (int i = 16; i <= 19; ++i)
                QCOMPARE(child<QLabel>(&d, qPrintable(QString("label_%1").arg(i)))->isEnabled(), checked);
            QVERIFY(child<QLabel>(&d, "label_22")->isEnabled());
        }
        // The loop ended on the box shape, so the sphere is switched on again before its centre is
        // set.
        child<QCheckBox>(&d, "cbxSubsSphere")->setChecked(true);
        child<QSpinBox>(&d, "sbxSubsCenterX")->setValue(7);
        child<QSpinBox>(&d, "sbxSubsCenterZ")->setValue(3);
        int x, y, z;
        d.substrateCenter(x, y, z);
        QCOMPARE(x, 7);
        // Never set, so it keeps its starting value; different numbers for x and z would reveal
        // swapped axes.
        QCOMPARE(y, 0);
        QCOMPARE(z, 3);
    }
};

// Each test source defines its own main() this way, so each builds into a separate program.
QTEST_MAIN(TestStepDialogs)
#include "tst_stepdialogs.moc"
