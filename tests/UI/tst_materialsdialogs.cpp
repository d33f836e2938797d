/*
 * Tests the dialogs that edit the material list and each process's compatible materials, first on
 * their own and then through the main window's menus. Edits live in the dialog until it is
 * accepted; then they go to the registries and their XML files, and the volumes in open windows
 * are repainted. The registries are shared by the whole program, so each test first resets them
 * and their files. The menu tests set up a driver before triggering an action, and the driver
 * works the dialog while it is open.
 */
#include "Core/operationcontext.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/coloritemdelegate.h"
#include "UI/editcompatiblematerialsdialog.h"
#include "UI/mainwindow.h"
#include "UI/managematerialsdialog.h"
#include "UI/materialtableviewitem.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "painteraccess.h"
#include "widgetlookup.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using Model::Materials::Material;
using Model::Materials::MaterialFactory;
using Model::Process::Process;
using Model::Process::ProcessFactory;
using Ui::EditCompatibleMaterialsDialog;
using Ui::ManageMaterialsDialog;
using Ui::MaterialTableViewItem;

namespace {

// Returns the rows in display order, so comparing the result with a list checks the sorting too.
QStringList texts(QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// Replaces the selection by the rows whose text is wanted. Names not in the list are skipped
// silently, and the order of the wanted names does not matter.
void selectTexts(QListWidget *list, const QStringList &wanted)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        if (wanted.contains(list->item(i)->text()))
            list->item(i)->setSelected(true);
}

// Picks the process as a user would, through the combo box. An unknown name gives index -1, which
// leaves no process selected.
void chooseProcess(EditCompatibleMaterialsDialog &dialog, const QString &name)
{
    QComboBox *box = child<QComboBox>(&dialog, "cbxProcess");
    box->setCurrentIndex(box->findText(name));
}

// Returns the raw content for comparison before and after. A file that cannot be opened gives the
// same empty result as an empty file.
QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every opaque face of the volume's painter has this colour.
bool paintedIn(const VolumePtr &volume, const QColor &color)
{
    // Starts true and turns false at the first face that differs. The tolerance of 0.01 allows two
    // steps of an 8-bit channel (2/255 is about 0.008) but not three (about 0.012). Alpha is not
    // compared.
    bool all = true;
    Model::Automaton::TotalVolumePainterTestAccess::opaque(volume->getPainter()).forEach(
        [&](const Model::Geometry::QuadFace &f) {
            all = all && qAbs(f.color[0] - float(color.redF())) < 0.01f && qAbs(f.color[1] - float(color.greenF())) < 0.01f &&
                  qAbs(f.color[2] - float(color.blueF())) < 0.01f;
        });
    return all;
}

// Puts a 4 by 4 by 4 volume into the window's document, with the two lower layers, 32 of 64 cells,
// in the given material. The painter is rebuilt once here, so the faces start in the material's
// present colour and a later change must come from the program.
VolumePtr volumeIn(Ui::MainWindow *window, int material)
{
    VolumePtr volume = makeCellVolume(4, 4, 4, [material](int, int, int z) { return z < 2 ? material : 0; });
    window->getPresenter().getOperationContext().getDocument().addObject(volume);
    volume->getPainter().rebuild();
    return volume;
}

} // namespace

class TestMaterialsDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts from the built-in registries and their files.
    void init()
    {
        // The defaults are loaded first and then saved, so edits left by an earlier test vanish
        // from memory as well as from the files.
        MaterialFactory::instance()->loadDefaultMaterials();
        QVERIFY(MaterialFactory::instance()->saveMaterials());
        ProcessFactory::instance()->loadDefaultProcesses();
        QVERIFY(ProcessFactory::instance()->saveProcesses());
    }

    void addedRowsTakeTheSmallestFreeIds_data()
    {
        // The first column holds ids registered beforehand, the second the ids that two clicks on
        // Add must produce.
        QTest::addColumn<QList<unsigned>>("extra");
        QTest::addColumn<QList<unsigned>>("added");
        QTest::newRow("built-in materials") << QList<unsigned>() << QList<unsigned>{17, 18};
        // With 18 taken, the first new row fills the gap at 17 and the second must skip to 19.
        // Counting on from the highest id would give 19 and 20.
        QTest::newRow("a gap at 17") << QList<unsigned>{18} << QList<unsigned>{17, 19};
    }
    void addedRowsTakeTheSmallestFreeIds()
    {
        QFETCH(QList<unsigned>, extra);
        QFETCH(QList<unsigned>, added);
        // These must be registered before the dialog is built, so that its list already contains
        // them.
        for (unsigned id : extra)
            MaterialFactory::instance()->addMaterial(Material(id, "Extra", 1, 1, 1));
        ManageMaterialsDialog dialog;
        QTableView *table = child<QTableView>(&dialog, "tvwMaterials");
        QAbstractItemModel *model = table->model();
        const int rows = model->rowCount();
        QPushButton *add = child<QPushButton>(&dialog, "btnAddMaterial");
        add->click();
        // The second click must take the first new row into account, though that row is not in the
        // registry yet.
        add->click();
        QCOMPARE(model->rowCount(), rows + 2);
        for (int i = 0; i < 2; ++i) {
            const int row = rows + i;
            QCOMPARE(model->data(model->index(row, 0)).toUInt(), added[i]);
            QCOMPARE(model->data(model->index(row, 1)).toString(), QString("New Material"));
            QCOMPARE(model->data(model->index(row, 2)).value<QColor>(), QColor(127, 127, 127, 255));
            // The row header counts from 1 and is independent of the material id in column 0.
            QCOMPARE(model->headerData(row, Qt::Vertical).toString(), QString::number(row + 1));
        }
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Material Id"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Color"));
        // Nothing reaches the registry before the presenter takes the list.
        QCOMPARE(MaterialFactory::instance()->getMaterial(added[0]).getId(), 0u);
    }

    void editingTheTable_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        // Tells whether setData must accept the value; a refused edit has to leave the material as
        // it was.
        QTest::addColumn<bool>("stored");
        QTest::newRow("id is read only") << 0 << QVariant(99u) << false;
        QTest::newRow("name") << 1 << QVariant(QString("Nitride")) << true;
        QTest::newRow("colour with alpha") << 2 << QVariant(QColor(255, 0, 0, 128)) << true;
        // A string is accepted where it converts to a valid colour; the next row covers one that
        // does not.
        QTest::newRow("colour by name") << 2 << QVariant(QString("#00ff00")) << true;
        QTest::newRow("not a colour") << 2 << QVariant(QString("no colour")) << false;
    }
    void editingTheTable()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, stored);
        MaterialTableViewItem model;
        const QModelIndex index = model.index(1, column);
        // A copy taken before the edit, for comparison with the row afterwards.
        const Material before = model.getMaterials()[1];
        // Only the id column lacks the editable flag. The first data row then checks that setData
        // refuses the id too, whatever the flags say.
        QCOMPARE(bool(model.flags(index) & Qt::ItemIsEditable), column != 0);
        // The spy must exist before the edit. A refused edit must not announce a change, and an
        // accepted one announces it once.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(model.setData(index, value, Qt::EditRole), stored);
        QCOMPARE(changed.count(), stored ? 1 : 0);
        const Material after = model.getMaterials()[1];
        QCOMPARE(after.getId(), before.getId());
        if (!stored) {
            QCOMPARE(after.getName(), before.getName());
            QVERIFY(after.getColor() == before.getColor());
        } else if (column == 1) {
            QCOMPARE(after.getName(), QString("Nitride"));
        } else {
            const QColor c = value.value<QColor>();
            // The model stores channels as fractions of 255, so an alpha of 128 becomes about
            // 0.502.
            QCOMPARE(after.getColor()[0], float(c.red()) / 255.0f);
            QCOMPARE(after.getColor()[1], float(c.green()) / 255.0f);
            QCOMPARE(after.getColor()[3], float(c.alpha()) / 255.0f);
        }
        // Only the edit role edits.
        QVERIFY(!model.setData(model.index(1, 1), QString("x"), Qt::DisplayRole));
        // The row just past the last one must be refused, not written or appended.
        QVERIFY(!model.setData(model.index(model.rowCount(), 1), QString("x"), Qt::EditRole));
    }

    // The picker commits its colour only when it closes with OK.
    void colourPickerCommitsOnlyOnOk()
    {
        MaterialTableViewItem model;
        Ui::ColorItemDelegate delegate;
        QWidget parent;
        const QModelIndex index = model.index(0, 2);
        const QColor shown = model.data(index).value<QColor>();
        // Declared after the parent widget, so it is destroyed first and the editor is not deleted
        // twice.
        QScopedPointer<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
        QColorDialog *picker = qobject_cast<QColorDialog *>(editor.data());
        QVERIFY(picker);
        QVERIFY(picker->testOption(QColorDialog::ShowAlphaChannel));
        QCOMPARE(picker->currentColor(), shown);

        // The picker holds a new colour when it is rejected, so the delegate must go by how the
        // dialog closed and not by the colour it shows.
        picker->setCurrentColor(QColor(10, 20, 30, 40));
        picker->reject();
        delegate.setModelData(picker, &model, index);
        QCOMPARE(model.data(index).value<QColor>(), shown);

        picker->setCurrentColor(QColor(10, 20, 30, 40));
        // Same colour and same picker as before; only the way it closes differs, and now the model
        // must change.
        picker->accept();
        delegate.setModelData(picker, &model, index);
        QCOMPARE(model.data(index).value<QColor>(), QColor(10, 20, 30, 40));
    }

    void movingCompatibleMaterials()
    {
        EditCompatibleMaterialsDialog dialog;
        QListWidget *available = child<QListWidget>(&dialog, "listAvailableMaterials");
        QListWidget *compatible = child<QListWidget>(&dialog, "listCompatibleMaterials");
        chooseProcess(dialog, "CVD");
        // The built-in materials of CVD, in name order. The tests below start from this pair.
        QCOMPARE(texts(compatible), (QStringList{"Poly-Si", "Thermal Si02"}));
        QVERIFY(!texts(available).contains("Poly-Si"));
        QVERIFY(texts(available).contains("Si"));

        selectTexts(available, {"Si", "Al (bulk)"});
        child<QPushButton>(&dialog, "btnInsert")->click();
        // The inserted materials are sorted in among the old ones, not added at the end.
        QCOMPARE(texts(compatible), (QStringList{"Al (bulk)", "Poly-Si", "Si", "Thermal Si02"}));
        QVERIFY(!texts(available).contains("Si"));
        QVERIFY(!texts(available).contains("Al (bulk)"));

        // Another process and back: the edits stay.
        chooseProcess(dialog, "Isotropic Etching");
        chooseProcess(dialog, "CVD");
        // The dialog keeps edits for each process, so switching must not reload the list from the
        // registry.
        QCOMPARE(texts(compatible), (QStringList{"Al (bulk)", "Poly-Si", "Si", "Thermal Si02"}));

        selectTexts(compatible, {"Si", "Poly-Si"});
        child<QPushButton>(&dialog, "btnRemove")->click();
        QCOMPARE(texts(compatible), (QStringList{"Al (bulk)", "Thermal Si02"}));
        QVERIFY(texts(available).contains("Poly-Si"));
        // A material is in one list or the other: whatever is still compatible must not be offered
        // as available.
        for (const QString &t : texts(compatible))
            QVERIFY(!texts(available).contains(t));
    }

    // An id the material registry lacks is shown by its number and can be removed.
    void unknownMaterialCanBeRemoved()
    {
        // The changed copy has to be handed back with setProcess before the dialog is built, or
        // the dialog would not know id 77.
        Process cvd = ProcessFactory::instance()->getProcess(QString("CVD"));
        cvd.addCompatibleMaterial(77);
        ProcessFactory::instance()->setProcess(cvd);
        EditCompatibleMaterialsDialog dialog;
        chooseProcess(dialog, "CVD");
        QListWidget *compatible = child<QListWidget>(&dialog, "listCompatibleMaterials");
        QVERIFY(texts(compatible).contains("Unknown material 77"));
        selectTexts(compatible, {"Unknown material 77"});
        child<QPushButton>(&dialog, "btnRemove")->click();
        QVERIFY(!texts(compatible).contains("Unknown material 77"));
        bool gone = true;
        // Looks at the ids the dialog would hand over, since a row can leave the list while its id
        // stays in the process.
        for (const Process &p : dialog.processes())
            if (p.getName() == "CVD")
                for (unsigned id : p.getCompatibleMaterialIds())
                    gone = gone && id != 77;
        QVERIFY(gone);
    }

    // As a user: a new material with a colour, made compatible with CVD, is
    // offered by the CVD dialog, drawn at once in every window, and comes
    // back from the files after a restart.
    void newMaterialThroughTheMenus()
    {
        Ui::MainWindow *first = new Ui::MainWindow;
        Ui::MainWindow *second = new Ui::MainWindow;
        // Each window has a volume of material 3, so a colour changed through the first window
        // must show in the second as well.
        const VolumePtr oxideHere = volumeIn(first, 3);
        const VolumePtr oxideThere = volumeIn(second, 3);
        const QColor teal(0, 128, 128, 255);
        {
            // The driver must be in place before the action is triggered. It does the user's part,
            // and the block ends its life before the next dialog comes.
            DialogDriver<ManageMaterialsDialog> driver([&](ManageMaterialsDialog *d) {
                child<QPushButton>(d, "btnAddMaterial")->click();
                QAbstractItemModel *model = child<QTableView>(d, "tvwMaterials")->model();
                // Add appends its row, so the new material is the last one.
                const int row = model->rowCount() - 1;
                model->setData(model->index(row, 1), QString("Nitride"));
                model->setData(model->index(row, 2), QColor(200, 100, 50, 255));
                // Oxide is row 2 (ids 1, 3, ...).
                QCOMPARE(model->data(model->index(1, 0)).toUInt(), 3u);
                // Changes an existing material that both volumes use; the new one is not in any
                // volume.
                model->setData(model->index(1, 2), teal);
                d->accept();
            });
            first->findChild<QAction *>("actionManage_Materials")->trigger();
        }
        // 17 is the smallest free id after the reset in init, so the new row must have received
        // it.
        const Material nitride = MaterialFactory::instance()->getMaterial(17);
        QCOMPARE(nitride.getName(), QString("Nitride"));
        // The test does not rebuild the painter itself, so teal faces show that accepting the
        // dialog repainted the volumes.
        QVERIFY(paintedIn(oxideHere, teal));
        QVERIFY(paintedIn(oxideThere, teal));
        QVERIFY(fileBytes(MaterialFactory::configurationFile()).contains("Nitride"));

        {
            DialogDriver<EditCompatibleMaterialsDialog> driver([](EditCompatibleMaterialsDialog *d) {
                chooseProcess(*d, "CVD");
                // Nitride is on offer here only because the first dialog put it into the registry.
                selectTexts(child<QListWidget>(d, "listAvailableMaterials"), {"Nitride"});
                child<QPushButton>(d, "btnInsert")->click();
                d->accept();
            });
            first->findChild<QAction *>("actionManage_Compatible_Materials")->trigger();
        }
        {
            // Built after both edits, so its film list must reflect the new compatibility.
            Ui::Operations::IsotropicDepositionDialog cvd;
            QComboBox *films = child<QComboBox>(&cvd, "cbxFilm");
            QVERIFY(films->findText("Nitride") >= 0);
        }

        // A restart reads both files again.
        MaterialFactory::instance()->loadDefaultMaterials();
        // The defaults wipe Nitride from memory, so what the loads below bring back can only come
        // from the files.
        ProcessFactory::instance()->loadDefaultProcesses();
        QVERIFY(MaterialFactory::instance()->loadMaterials());
        QVERIFY(ProcessFactory::instance()->loadProcesses());
        QCOMPARE(MaterialFactory::instance()->getMaterial(17).getName(), QString("Nitride"));
        QCOMPARE(MaterialFactory::instance()->getMaterial(17).getColor()[0], 200.0f / 255.0f);
        const std::vector<unsigned> ids = ProcessFactory::instance()->getProcess(QString("CVD")).getCompatibleMaterialIds();
        // The process file refers to the material by id, so 17 has to survive in both files for
        // the link to hold.
        QVERIFY(std::find(ids.begin(), ids.end(), 17u) != ids.end());
        first->close();
        second->close();
    }

    // Cancel discards every edit.
    void cancelKeepsTheRegistries()
    {
        Ui::MainWindow *window = new Ui::MainWindow;
        // Taken before the dialogs open, so that a cancelled dialog that still writes different
        // content is noticed.
        const QByteArray materials = fileBytes(MaterialFactory::configurationFile());
        const QByteArray processes = fileBytes(ProcessFactory::configurationFile());
        {
            DialogDriver<ManageMaterialsDialog> driver([](ManageMaterialsDialog *d) {
                child<QPushButton>(d, "btnAddMaterial")->click();
                d->reject();
            });
            window->findChild<QAction *>("actionManage_Materials")->trigger();
        }
        {
            DialogDriver<EditCompatibleMaterialsDialog> driver([](EditCompatibleMaterialsDialog *d) {
                selectTexts(child<QListWidget>(d, "listAvailableMaterials"), {"Si"});
                child<QPushButton>(d, "btnInsert")->click();
                d->reject();
            });
            window->findChild<QAction *>("actionManage_Compatible_Materials")->trigger();
        }
        // An id the registry lacks comes back as a material with id 0. 17 is the id the cancelled
        // row would have taken.
        QCOMPARE(MaterialFactory::instance()->getMaterial(17).getId(), 0u);
        QCOMPARE(fileBytes(MaterialFactory::configurationFile()), materials);
        QCOMPARE(fileBytes(ProcessFactory::configurationFile()), processes);
        window->close();
    }

    // A file that cannot be written: a warning, and the edits stay in the
    // registry for this run.
    void failedSaveWarns()
    {
        Ui::MainWindow *window = new Ui::MainWindow;
        const QString file = MaterialFactory::configurationFile();
        QVERIFY(QFile::remove(file));
        // A directory with the file's name takes its place, so opening it for writing fails even
        // for a user with full rights.
        QVERIFY(QDir().mkpath(file));
        int warnings = 0;
        {
            // Both drivers are needed before the trigger, because the warning appears while that
            // same call is still running. Without this one, the message box would wait for an
            // answer.
            DialogDriver<QMessageBox> warning([&](QMessageBox *box) {
                ++warnings;
                QVERIFY(box->text().contains("materials.xml"));
                box->accept();
            });
            DialogDriver<ManageMaterialsDialog> driver([](ManageMaterialsDialog *d) {
                child<QPushButton>(d, "btnAddMaterial")->click();
                d->accept();
            });
            window->findChild<QAction *>("actionManage_Materials")->trigger();
        }
        // Exactly one warning: none would hide the failure, and a second would bother the user
        // twice.
        QCOMPARE(warnings, 1);
        // The failed save must not undo the edit in memory.
        QCOMPARE(MaterialFactory::instance()->getMaterial(17).getName(), QString("New Material"));
        // The directory must go, or the save in the next init would fail as well.
        QVERIFY(QDir(file).removeRecursively());
        window->close();
    }
};

QTEST_MAIN(TestMaterialsDialogs)
#include "tst_materialsdialogs.moc"
