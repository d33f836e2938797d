/*
 * Checks how a volume's cells are saved to and restored from the undo and redo files. A record is
 * one text line: a key made of a name and an id, then the material of each cell. Some tests write
 * such lines by hand and load them through the helper. Others run a small film operation in a
 * window, so that records are written by the step and read back by the undo stack. Throughout, a
 * load either restores both cell arrays or reports failure and leaves them as they were.
 */
#include "Core/Operations/objectoperation.h"
#include "Core/Operations/totalvolumeundoredohelper.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/Console/consolemodel.h"

#include "testwindow.h"

#include <QFile>
#include <QtTest>

using Core::OperationContext;
using Core::Operations::TotalVolumeUndoRedoHelper;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

namespace {

typedef boost::shared_ptr<TotalVolume> Volume;

// Copies the ids out under the lock of the array asked for, so the snapshot stays valid for
// comparison after later steps change or swap the arrays.
std::vector<int> cellsOf(const Volume &volume, bool nextArray = false)
{
    std::vector<int> ids;
    const Voxel *cells = nextArray ? volume->lockNextCells() : volume->lockCells();
    for (unsigned i = 0; i < volume->getCellCount(); ++i)
        ids.push_back(cells[i].material);
    if (nextArray)
        volume->unlockNextCells();
    else
        volume->unlockCells();
    return ids;
}

// Builds the expected record byte for byte: key "Doping 0" and ids 1, 0 give "Doping 0 1 0" and a
// newline.
QByteArray recordLine(const QByteArray &key, const std::vector<int> &ids)
{
    QByteArray line = key;
    for (int id : ids)
        line += ' ' + QByteArray::number(id);
    return line + '\n';
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    // The file is closed when this object goes out of scope, so the bytes are written out before
    // the caller lets a helper read them.
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A film step in miniature: covers every empty cell that sits on a filled
// one with the film material, through the next array as the grid steps do.
class TestFilmOperation : public Core::Operations::ObjectOperation
{
public:
    // The record name and id form the helper's key and are independent of the operation's own name
    // and id, so tests can run the same step under different keys.
    TestFilmOperation(OperationContext &c, const Volume &v, const QString &recordName, int recordId, int film)
        : ObjectOperation("Test Film", 99), context(c), volume(v), helper(recordName, recordId, &c), material(film)
    {
    }

    // There is nothing to ask or to advance step by step, so proceeding does the whole work at
    // once.
    void proceed() override { end(); }

    void cancel() override { context.operationCanceled(this); }

    void end() override
    {
        // Has to come before the swap: the helper records the cells as they are at the time of the
        // call.
        helper.saveUndoState(volume);
        const unsigned sz = volume->getSizeZ();
        Voxel *cells = volume->lockCells();
        Voxel *next = volume->lockNextCells();
        // Support is read from the current array and the film written to the next one, so a film
        // cell never carries another in the same pass. The column 1, 1, 0, 0 becomes 1, 1, 4, 0
        // with film 4; working in place would fill it to the top.
        for (unsigned i = 0; i < volume->getCellCount(); ++i) {
            next[i] = cells[i];
            // At z = 0 the cell before belongs to the top of the neighbouring column, or to no
            // column for i = 0, so the bottom layer is left out.
            if (cells[i].material == 0 && i % sz != 0 && cells[i - 1].material != 0)
                next[i].material = material;
        }
        // Swapped while both arrays are locked. From here on the film is part of the current
        // cells, which the redo record below has to hold.
        volume->swapCells();
        volume->unlockNextCells();
        volume->unlockCells();
        volume->getPainter().rebuild();
        helper.saveRedoState(volume);
        context.getConsoleModel().writeMessage(getName() + ": Operation finished.");
        context.operationEnded(this);
    }

    int undo() override
    {
        // On 0 the stack leaves the step on the side where it was, so the message is the visible
        // sign of the failure. Redo works the same way.
        if (!helper.loadUndoState(volume)) {
            context.getConsoleModel().writeMessage(getName() + ": Undo failed.");
            return 0;
        }
        return 1;
    }

    int redo() override
    {
        if (!helper.loadRedoState(volume)) {
            context.getConsoleModel().writeMessage(getName() + ": Redo failed.");
            return 0;
        }
        return 1;
    }

private:
    OperationContext &context;
    Volume volume;
    TotalVolumeUndoRedoHelper helper;
    int material;
};

// The film step under id 1, as the window's factory would make it; the factory
// hands it out once.
void run(TestWindow &window, const Volume &volume, const QString &recordName, int recordId, int film)
{
    // A pointer to the pointer: the lambda's captures are const, but what they point to can still
    // be emptied, and copies of the lambda share the one holder.
    auto next = boost::make_shared<boost::shared_ptr<Core::Operations::Operation>>(
        new TestFilmOperation(window.context, volume, recordName, recordId, film));
    window.setStep(1, [next](OperationContext *) {
        boost::shared_ptr<Core::Operations::Operation> created;
        // The swap leaves the holder null, so the window's factory keeps no reference to the step
        // and a second call would return null.
        created.swap(*next);
        return created;
    });
    window.context.activateOperation(1);
}

QString lastMessage(TestWindow &window)
{
    return QString::fromStdString(window.context.getConsoleModel().getLastMessage());
}

// Substrate of 2 layers of silicon under 2 empty layers, 3 x 2 columns.
Volume substrate()
{
    std::vector<int> ids;
    // The second layer alternates between 1 and 3, so columns restored in the wrong order would
    // show up in the comparison. Index 2 is the lowest empty cell of the first column.
    for (int column = 0; column < 6; ++column)
        ids.insert(ids.end(), {1, column % 2 ? 3 : 1, 0, 0});
    return TotalVolume::create(3, 2, 4, 1, 1, 1, Util::Vector3D(), ids);
}

} // namespace

class TestTotalVolumeUndoRedoHelper : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheRecordOfItsKey()
    {
        TestWindow window;
        const Volume volume = TotalVolume::create(1, 2, 2, 1, 1, 1, Util::Vector3D(), {0, 0, 0, 0});
        const QString undo = window.context.getArchiverRegistry().undoFileName();
        // Two records of the same name and length, so only the id in the key tells them apart.
        writeFile(undo, recordLine("Doping 0", {1, 1, 1, 1}) + recordLine("Doping 1", {4, 0, 16, 3}));
        // Cleared so that the check after the load shows that restoring cells marks the lattice
        // stale.
        window.context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(volume->getId()));

        TotalVolumeUndoRedoHelper second("Doping", 1, &window.context);
        QVERIFY(second.loadUndoState(volume));
        QCOMPARE(cellsOf(volume), (std::vector<int>{4, 0, 16, 3}));
        // A load fills the next array as well as the current one.
        QCOMPARE(cellsOf(volume, true), (std::vector<int>{4, 0, 16, 3}));
        QVERIFY(window.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(volume->getId())));

        TotalVolumeUndoRedoHelper first("Doping", 0, &window.context);
        // loadState takes the file by name. It finds the first record although the other helper
        // has already loaded the second from the same file.
        QVERIFY(first.loadState(undo, volume));
        QCOMPARE(cellsOf(volume), (std::vector<int>{1, 1, 1, 1}));
    }

    void changesNothingWithoutAFittingRecord_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("removed");
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("missing file") << QByteArray() << true;
        QTest::newRow("short record") << recordLine("Doping 0", {1, 1, 1}) << false;
        QTest::newRow("record of a larger volume") << recordLine("Doping 0", {1, 1, 1, 1, 1, 1}) << false;
        QTest::newRow("record of another operation") << recordLine("MooreFilmDep 0", {1, 1, 1, 1}) << false;
        // The newline is replaced to append a fourth value, so the number of cells fits and only
        // the range of the last id is wrong: 2147483648 is one more than an int holds.
        QTest::newRow("id above 2147483647") << recordLine("Doping 0", {1, 1, 1}) .replace("\n", " 2147483648\n")
                                            << false;
        // The count fits here too, and two good values precede the bad one. A loader that stored
        // values while still parsing would have changed the first cells by then.
        QTest::newRow("not a number") << QByteArray("Doping 0 1 1 x 1\n") << false;
    }

    void changesNothingWithoutAFittingRecord()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, removed);
        TestWindow window;
        const QString undo = window.context.getArchiverRegistry().undoFileName();
        writeFile(undo, file);
        if (removed)
            QVERIFY(QFile::remove(undo));
        const Volume volume = TotalVolume::create(1, 2, 2, 1, 1, 1, Util::Vector3D(), {7, 8, 9, 10});
        window.context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(volume->getId()));
        TotalVolumeUndoRedoHelper helper("Doping", 0, &window.context);
        QVERIFY(!helper.loadUndoState(volume));
        QCOMPARE(cellsOf(volume), (std::vector<int>{7, 8, 9, 10}));
        QCOMPARE(cellsOf(volume, true), (std::vector<int>{7, 8, 9, 10}));
        // A failed load must not mark the lattice stale either, since no cell has changed.
        QVERIFY(!window.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(volume->getId())));
        // Matters for the removed file only: trying to load must not create it.
        QVERIFY(!QFile::exists(undo) || !removed);
    }

    void undoesAndRedoesAFilmStepExactly()
    {
        TestWindow window;
        const Volume volume = substrate();
        const std::vector<int> before = cellsOf(volume);
        run(window, volume, "Doping", 5, 4);
        const std::vector<int> after = cellsOf(volume);
        QVERIFY(after != before);
        // The first column's cell above its two filled layers, where the film has to be.
        QCOMPARE(after[2], 4);
        QCOMPARE(window.context.getUndoRedoStack().getUndoName(), std::string("Test Film"));
        // The undo record holds the cells before the step, the redo record those after it.
        QCOMPARE(readFile(window.context.getArchiverRegistry().undoFileName()), recordLine("Doping 5", before));
        QCOMPARE(readFile(window.context.getArchiverRegistry().redoFileName()), recordLine("Doping 5", after));

        // The second round shows that loading does not use up the records and that each undo puts
        // the step back where redo finds it.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(window.context.getUndoRedoStack().undo());
            QCOMPARE(cellsOf(volume), before);
            QCOMPARE(cellsOf(volume, true), before);
            QCOMPARE(window.context.getUndoRedoStack().getUndoName(), std::string());
            QCOMPARE(window.context.getUndoRedoStack().getRedoName(), std::string("Test Film"));
            QVERIFY(window.context.getUndoRedoStack().redo());
            QCOMPARE(cellsOf(volume), after);
            QCOMPARE(cellsOf(volume, true), after);
            QCOMPARE(window.context.getUndoRedoStack().getUndoName(), std::string("Test Film"));
        }
    }

    void reportsAFailedUndoAndRedo()
    {
        TestWindow window;
        const Volume volume = substrate();
        run(window, volume, "Electroplating", 0, 9);
        const std::vector<int> after = cellsOf(volume);
        // Emptied after the step has saved its record, so the step itself ends normally and only
        // the undo finds nothing to load.
        QFile(window.context.getArchiverRegistry().undoFileName()).resize(0);
        // The stack answers true although the step's own undo returned 0. The failure has to be
        // read from the message, the cells and the names.
        QVERIFY(window.context.getUndoRedoStack().undo());
        QCOMPARE(lastMessage(window), QString("Test Film: Undo failed."));
        QCOMPARE(cellsOf(volume), after);
        // The step stays on the undo side.
        QCOMPARE(window.context.getUndoRedoStack().getUndoName(), std::string("Test Film"));
        QCOMPARE(window.context.getUndoRedoStack().getRedoName(), std::string());

        // A new window starts with its own stacks, free of the failed undo above.
        TestWindow other;
        const Volume second = substrate();
        const std::vector<int> before = cellsOf(second);
        run(other, second, "Electroplating", 1, 9);
        QVERIFY(other.context.getUndoRedoStack().undo());
        QCOMPARE(cellsOf(second), before);
        // Only the redo file is emptied, and only after an undo that worked, so the cells must
        // stay in their state before the step.
        QFile(other.context.getArchiverRegistry().redoFileName()).resize(0);
        QVERIFY(other.context.getUndoRedoStack().redo());
        QCOMPARE(lastMessage(other), QString("Test Film: Redo failed."));
        QCOMPARE(cellsOf(second), before);
    }

    // The anisotropic deposition's records never meet the isotropic one's.
    void keepsTheRecordsOfDistinctNamesApart()
    {
        TestWindow window;
        const Volume a = substrate();
        std::vector<int> ids(2 * 2 * 3, 0);
        // The bottom cells of the four columns, three layers apart, which give the film something
        // to sit on.
        ids[0] = ids[3] = ids[6] = ids[9] = 16;
        const Volume b = TotalVolume::create(2, 2, 3, 1, 1, 1, Util::Vector3D(), ids);
        const std::vector<int> beforeA = cellsOf(a), beforeB = cellsOf(b);
        // Both steps use id 0, so the name is the only difference between the keys. The volumes
        // have 24 and 12 cells, so a mixed-up record would not even fit.
        run(window, a, "IsotropicDeposition", 0, 4);
        run(window, b, "AnisotropicDeposition", 0, 5);
        QVERIFY(cellsOf(b) != beforeB);
        // The latest step is undone first: this call restores b, the next one a.
        QVERIFY(window.context.getUndoRedoStack().undo());
        QVERIFY(window.context.getUndoRedoStack().undo());
        QCOMPARE(cellsOf(a), beforeA);
        QCOMPARE(cellsOf(b), beforeB);
    }

    // The registry's index points at the latest record of a key; a scan of
    // the file would find the first.
    void seeksToTheIndexedRecord()
    {
        TestWindow window;
        const Volume volume = TotalVolume::create(1, 1, 2, 1, 1, 1, Util::Vector3D(), {1, 3});
        TotalVolumeUndoRedoHelper helper("MooreFilmEtch", 2, &window.context);
        QVERIFY(helper.saveUndoState(volume));
        const Volume changed = TotalVolume::create(1, 1, 2, 1, 1, 1, Util::Vector3D(), {0, 3});
        // The key comes from the helper and not from the volume, so this adds a second record
        // under the same key, with 0, 3 in place of 1, 3.
        QVERIFY(helper.saveUndoState(changed));
        QVERIFY(helper.loadUndoState(volume));
        QCOMPARE(cellsOf(volume), (std::vector<int>{0, 3}));
    }

    void needsAContextAndAVolume()
    {
        // Without a context saving and loading return false instead of dereferencing the null
        // pointer. An empty volume pointer is refused the same way further down.
        TotalVolumeUndoRedoHelper helper("Doping", 0, nullptr);
        const Volume volume = TotalVolume::create(1, 1, 1, 1, 1, 1, Util::Vector3D(), {1});
        QVERIFY(!helper.saveUndoState(volume));
        QVERIFY(!helper.loadRedoState(volume));
        TestWindow window;
        TotalVolumeUndoRedoHelper withContext("Doping", 0, &window.context);
        QVERIFY(!withContext.saveRedoState(Volume()));
        QVERIFY(!withContext.loadUndoState(Volume()));
    }
};

QTEST_GUILESS_MAIN(TestTotalVolumeUndoRedoHelper)
#include "tst_totalvolumeundoredohelper.moc"
