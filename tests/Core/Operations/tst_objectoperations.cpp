/*
 * Tests the move, copy and delete operations by feeding command lists to a ConsoleScript and
 * comparing its transcript, which holds both the lines the steps log and the answers to "show"
 * commands. The rows follow a step from activation through selection and, for move and copy, the
 * x, y, z triple, and cover cancelling, undo and redo. Further tests make another step take over
 * the console or limit memory while objects are cloned. Every test builds its own script, so no
 * document, selection or undo history carries over.
 */
#include "Core/Operations/copyobject.h"
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/moveobject.h"
#include "Core/operationcontext.h"
#include "UI/Console/consolemodel.h"
#include "consolescript.h"
#include "memorylimit.h"
#include "teststeps.h"

#include <QtTest>

namespace {

const QString MovePrompt = "Move: Left click or enter the distance into the console (x, y, z):";
const QString MoveSelect = "Move: Select the object(s) to be copied and press Enter/Return.";
const QString CopyPrompt = "Copy: Left click or enter the distance into the console (x, y, z):";
const QString CopySelect = "Copy: Select the object(s) to be copied and press Enter";
const QString Invalid = "Invalid entry. Enter the x, y, z coordinates.";
const QString DepositionSelect = "Isotropic Deposition: Select a cell volume and press Enter/Return.";
const QString DepositionCanceled = "Isotropic Deposition: Operation canceled.";

} // namespace

class TestObjectOperations : public QObject
{
    Q_OBJECT

private slots:
    void consoleScripts_data();
    void consoleScripts();
    void copyEndedBeforeItsTripleCancels();
    void copyCancelsWhenACloneFails_data();
    void copyCancelsWhenACloneFails();
    void deleteEndedWithoutSelectionCancels();
};

// The number after "activate" picks the step: 1 copies, 4 deletes, 7 moves, 13 is isotropic
// deposition, 19 Moore film deposition, 22 planarization and 6 change visualization. Setup
// commands such as volume, select and unstale add nothing to the transcript, and one rejected
// triple adds two lines, so commands and expected lines do not pair up one to one.
void TestObjectOperations::consoleScripts_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("expected");

    // One triple moves the whole selection and makes one history entry: B goes from 200 to 205,
    // and a single undo returns both volumes and leaves nothing to undo.
    QTest::newRow("move two volumes, undo, redo")
        << QStringList{"volume A 0 0 0", "volume B 200 0 0", "select A", "select B", "activate 7",
                       "line 5, 0, 0", "show pos A", "show pos B", "show current", "show undo",
                       "show redo", "undo", "show pos A", "show pos B", "show undo", "show redo",
                       "redo", "show pos A", "show pos B", "show undo", "show redo"}
        << QStringList{MovePrompt, "Move: Object(s) moved", "[A] 5, 0, 0", "[B] 205, 0, 0",
                       "[current] none", "[undo] Undo Move Objects", "[redo] disabled",
                       "[A] 0, 0, 0", "[B] 200, 0, 0", "[undo] disabled", "[redo] Redo Move Objects",
                       "[A] 5, 0, 0", "[B] 205, 0, 0", "[undo] Undo Move Objects", "[redo] disabled"};

    // Enter without a selection repeats the request, hence MoveSelect twice. The mode is on while
    // objects can be picked and goes off once the triple is awaited.
    QTest::newRow("move asks for a selection until there is one")
        << QStringList{"volume A 0 0 0", "activate 7", "show mode", "enter", "select A", "enter",
                       "show mode", "line 0, 3, 0", "show pos A"}
        << QStringList{MoveSelect, "[mode] on", MoveSelect, MovePrompt, "[mode] off",
                       "Move: Object(s) moved", "[A] 0, 3, 0"};

    // Blanks instead of commas, two numbers and text each log Invalid and then the prompt again; a
    // bare Enter logs the prompt alone. Negative numbers and fractions are accepted.
    QTest::newRow("move: invalid triples and Enter keep it waiting")
        << QStringList{"volume A 0 0 0", "select A", "activate 7", "line 1 2 3", "line 1,2", "enter",
                       "line abc", "show current", "show pos A", "line 4, 0, -2.5", "show pos A"}
        << QStringList{MovePrompt, Invalid, MovePrompt, Invalid, MovePrompt, MovePrompt, Invalid,
                       MovePrompt, "[current] Move Objects", "[A] 0, 0, 0", "Move: Object(s) moved",
                       "[A] 4, 0, -2.5"};

    QTest::newRow("copy with the selection made while it waits, undo, redo")
        << QStringList{"volume A 0 0 0", "activate 1", "select A", "enter", "line 0, 0, 20",
                       "show objects", "show undo", "undo", "show objects", "show redo", "redo",
                       "show objects"}
        << QStringList{CopySelect, CopyPrompt, "Copy: Object(s) copied",
                       "[objects] A(0, 0, 0) new(0, 0, 20)", "[undo] Undo Copy Objects",
                       "[objects] A(0, 0, 0)", "[redo] Redo Copy Objects",
                       "[objects] A(0, 0, 0) new(0, 0, 20)"};

    QTest::newRow("copy: invalid triple then a valid one")
        << QStringList{"volume A 0 0 0", "select A", "activate 1", "line 1; 2; 3", "enter",
                       "show objects", "line 1, 1, 1", "show objects"}
        << QStringList{CopyPrompt, Invalid, CopyPrompt, CopyPrompt, "[objects] A(0, 0, 0)",
                       "Copy: Object(s) copied", "[objects] A(0, 0, 0) new(1, 1, 1)"};

    // A gives no clone and is passed over without a message; only B is copied, to 10 + 1 = 11.
    QTest::newRow("copy skips objects that give no clone")
        << QStringList{"object A 0 0 0 nocopy", "volume B 10 0 0", "select A", "select B",
                       "activate 1", "line 1, 0, 0", "show objects"}
        << QStringList{CopyPrompt, "Copy: Object(s) copied",
                       "[objects] A(0, 0, 0) B(10, 0, 0) new(11, 0, 0)"};

    // With a selection present, delete needs neither Enter nor a triple. Undo appends the object
    // at the end, so the order becomes B, A; it is still listed as A and not as "new", which shows
    // that the object itself came back.
    QTest::newRow("delete at once, undo puts the same object back, redo")
        << QStringList{"volume A 0 0 0", "volume B 5 0 0", "select A", "activate 4", "show objects",
                       "show current", "show undo", "undo", "show objects", "show redo", "redo",
                       "show objects", "show undo"}
        << QStringList{"Delete: objects deleted.", "[objects] B(5, 0, 0)", "[current] none",
                       "[undo] Undo Delete Objects", "[objects] B(5, 0, 0) A(0, 0, 0)",
                       "[redo] Redo Delete Objects", "[objects] B(5, 0, 0)", "[undo] Undo Delete Objects"};

    QTest::newRow("delete waits for a selection, Escape cancels it")
        << QStringList{"volume A 0 0 0", "activate 4", "show mode", "escape", "show current",
                       "show objects", "enter"}
        << QStringList{"Delete: Select the objects to be deleted and press Return/Enter", "[mode] on",
                       "Delete: Operation canceled.", "[current] none", "[objects] A(0, 0, 0)"};

    // Escape also drops the selection: the last activation asks for objects instead of going
    // straight to the prompt. The triple sent after Escape reaches no step, so A stays at 0.
    QTest::newRow("Escape while move waits for its triple")
        << QStringList{"volume A 0 0 0", "select A", "activate 7", "escape", "show current",
                       "line 1, 0, 0", "show pos A", "show undo", "activate 7"}
        << QStringList{MovePrompt, "Move: Operation canceled", "[current] none", "[A] 0, 0, 0",
                       "[undo] disabled", MoveSelect};

    QTest::newRow("Escape while copy waits for its triple")
        << QStringList{"volume A 0 0 0", "select A", "activate 1", "escape", "line 1, 0, 0",
                       "show objects", "show current"}
        << QStringList{CopyPrompt, "Copy: Operation canceled", "[objects] A(0, 0, 0)", "[current] none"};

    // Cancelling the deposition discards the selection of A made for it, so move asks again
    // although A had just been selected; hence the second "select A".
    QTest::newRow("activation while a step waits: the cancel line comes first")
        << QStringList{"volume A 0 0 0", "activate 13", "select A", "activate 7", "select A", "enter",
                       "line 1, 0, 0", "show pos A"}
        << QStringList{DepositionSelect, DepositionCanceled, MoveSelect, MovePrompt,
                       "Move: Object(s) moved", "[A] 1, 0, 0"};

    QTest::newRow("activation while move waits for its triple")
        << QStringList{"volume A 0 0 0", "select A", "activate 7", "activate 19", "show current"}
        << QStringList{MovePrompt, "Move: Operation canceled",
                       "Moore film deposition: Select a cell volume and press Enter/Return.",
                       "[current] Moore film deposition"};

    // Ids 5 and 21 cancel the waiting step and leave none behind. With nothing waiting, 25, 0 and
    // 1001 log nothing at all.
    QTest::newRow("ids that create nothing only cancel")
        << QStringList{"volume A 0 0 0", "activate 13", "activate 5", "show current", "select A",
                       "activate 7", "activate 21", "show current", "line 1, 0, 0", "show pos A",
                       "activate 25", "activate 0", "activate 1001", "show current"}
        << QStringList{DepositionSelect, DepositionCanceled, "[current] none", MovePrompt,
                       "Move: Operation canceled", "[current] none", "[A] 0, 0, 0", "[current] none"};

    // One undo does two things in order: it cancels the deposition and then takes back the move,
    // which puts A at 0 again.
    QTest::newRow("undo while a step waits cancels the step first")
        << QStringList{"volume A 0 0 0", "select A", "activate 7", "line 1, 0, 0", "activate 13",
                       "undo", "show current", "show pos A", "show redo"}
        << QStringList{MovePrompt, "Move: Object(s) moved", DepositionSelect, DepositionCanceled,
                       "[current] none", "[A] 0, 0, 0", "[redo] Redo Move Objects"};

    QTest::newRow("an undoable step after an undo empties the redo side")
        << QStringList{"volume A 0 0 0", "select A", "activate 7", "line 1, 0, 0", "undo",
                       "show redo", "select A", "activate 13", "finish", "show undo", "show redo"}
        << QStringList{MovePrompt, "Move: Object(s) moved", "[redo] Redo Move Objects",
                       "Isotropic Deposition: Cell volume selected.",
                       "Isotropic Deposition: Operation finished.", "[undo] Undo Isotropic Deposition",
                       "[redo] disabled"};

    // The two moves take A to 1 and then 3, and one undo returns it to 1, so both sides hold an
    // entry before planarization runs. Afterwards both are empty, and the closing undo cannot take
    // A back to 0.
    QTest::newRow("a step that changes cells without undo empties both sides")
        << QStringList{"volume A 0 0 0", "select A", "activate 7", "line 1, 0, 0", "select A",
                       "activate 7", "line 2, 0, 0", "undo", "show undo", "show redo", "select A",
                       "activate 22", "finish", "show undo", "show redo", "undo", "show pos A"}
        << QStringList{MovePrompt, "Move: Object(s) moved", MovePrompt, "Move: Object(s) moved",
                       "[undo] Undo Move Objects", "[redo] Redo Move Objects",
                       "Planarization: Cell volume selected.",
                       "Planarization: This step cannot be undone; the undo history was cleared.",
                       "Planarization: Operation finished.", "[undo] disabled", "[redo] disabled", "[A] 1, 0, 0"};

    // Counterpart of the row above: planarization clears the history only when it goes through,
    // not when it is activated and then cancelled.
    QTest::newRow("a cancelled cell step and a step without cell changes keep the history")
        << QStringList{"volume A 0 0 0", "select A", "activate 7", "line 1, 0, 0", "undo",
                       "activate 22", "escape", "show undo", "show redo", "select A", "activate 6",
                       "finish", "show undo", "show redo"}
        << QStringList{MovePrompt, "Move: Object(s) moved", "Planarization: Select a cell volume and press Enter/Return.",
                       "Planarization: Operation canceled.", "[undo] disabled", "[redo] Redo Move Objects",
                       "Change Visualization: Cell volume selected.",
                       "Change Visualization: Operation finished.", "[undo] disabled",
                       "[redo] Redo Move Objects"};

    // "unstale A" before the undo and before the redo resets the mark, so each later "yes" comes
    // from that undo or redo and not from the move before. B is not selected and must keep its
    // "no".
    QTest::newRow("moving a volume marks its lattice stale")
        << QStringList{"volume A 0 0 0", "volume B 9 0 0", "unstale A", "unstale B", "show stale A",
                       "select A", "activate 7", "line 1, 0, 0", "show stale A", "show stale B",
                       "unstale A", "undo", "show stale A", "unstale A", "redo", "show stale A"}
        << QStringList{"[stale A] no", MovePrompt, "Move: Object(s) moved", "[stale A] yes",
                       "[stale B] no", "[stale A] yes", "[stale A] yes"};

    QTest::newRow("a cancelled move leaves the lattice alone")
        << QStringList{"volume A 0 0 0", "unstale A", "select A", "activate 7", "escape", "show stale A"}
        << QStringList{MovePrompt, "Move: Operation canceled", "[stale A] no"};
}

void TestObjectOperations::consoleScripts()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, expected);

    ConsoleScript script;
    QString error;
    QVERIFY2(script.run(commands, &error), qPrintable(error));
    QCOMPARE(script.transcript(), expected);
}

// The console ends a waiting operation when another one asks for input; a
// copy reached that way before its triple arrived adds nothing.
void TestObjectOperations::copyEndedBeforeItsTripleCancels()
{
    ConsoleScript script;
    // The triple "7, 0" is one number short, so the copy is still waiting when the other step
    // takes over.
    QVERIFY(script.run({"volume A 0 0 0", "select A", "activate 1", "line 7, 0"}));
    Core::OperationContext &context = script.context();
    auto other = boost::shared_ptr<TestPlainStep>(new TestPlainStep(&context, "Other", 99, false));
    // waitForEnter() gets a plain pointer, so the shared pointer above has to stay alive until the
    // last comparison. Calling it directly goes past activation, which is why "[current]" reads
    // none although the console waits for this step.
    context.getConsoleModel().waitForEnter(other.get());
    QVERIFY(script.run({"show objects", "show current", "show undo"}));
    QCOMPARE(script.transcript(),
             (QStringList{CopyPrompt, Invalid, CopyPrompt, "Copy: Operation canceled",
                          "[objects] A(0, 0, 0)", "[current] none", "[undo] disabled"}));
    QCOMPARE(context.getConsoleModel().getWaitingOperation(), other.get());
}

// The script's volumes have 8 cells: two arrays of 8 voxels do not fit into
// 100 bytes, while test objects clone without asking.
void TestObjectOperations::copyCancelsWhenACloneFails_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::newRow("a volume") << QStringList{"volume A 0 0 0", "select A"};
    // B is cloned without trouble before the volume fails, and its clone must not reach the
    // document either. Unlike an object that simply gives no clone, a volume short of memory
    // cancels the whole copy.
    QTest::newRow("an object cloned before the volume")
        << QStringList{"object B 5 0 0", "volume A 0 0 0", "select B", "select A"};
    QTest::newRow("selected while it waits") << QStringList{"volume A 0 0 0", "activate 1", "select A"};
}

void TestObjectOperations::copyCancelsWhenACloneFails()
{
    QFETCH(QStringList, setup);
    ConsoleScript script;
    QVERIFY(script.run(setup));
    const int before = script.context().getDocument().getObjects().size();
    {
        // The limit ends with this block, before the triple is sent. The copy must therefore fail
        // while cloning at activation or Enter, not when the triple arrives.
        MemoryLimit limit(100);
        // The third row already has copy waiting for a selection and needs Enter; the other two
        // start it here.
        QVERIFY(script.run({script.context().getCurrentOperation() ? "enter" : "activate 1"}));
    }
    QVERIFY(script.run({"line 1, 0, 0", "show current", "show undo"}));
    QStringList transcript = script.transcript();
    // Only the row that activates copy first logs CopySelect; removing it lets the rows share one
    // expected list. value(0) returns an empty string if the transcript is empty.
    if (transcript.value(0) == CopySelect)
        transcript.removeFirst();
    QCOMPARE(transcript, (QStringList{"Copy: not enough memory to copy the object(s); nothing was copied.",
                                      "Copy: Operation canceled", "[current] none", "[undo] disabled"}));
    QCOMPARE(int(script.context().getDocument().getObjects().size()), before);
}

void TestObjectOperations::deleteEndedWithoutSelectionCancels()
{
    ConsoleScript script;
    QVERIFY(script.run({"volume A 0 0 0", "activate 4"}));
    Core::OperationContext &context = script.context();
    auto other = boost::shared_ptr<TestPlainStep>(new TestPlainStep(&context, "Other", 99, false));
    // Takes over the console while delete waits with nothing selected. The cancel line then names
    // the missing selection, unlike the plain one after Escape.
    context.getConsoleModel().waitForEnter(other.get());
    QVERIFY(script.run({"show objects", "show current", "show undo"}));
    QCOMPARE(script.transcript(),
             (QStringList{"Delete: Select the objects to be deleted and press Return/Enter",
                          "Delete: Operation canceled, no selected objects.", "[objects] A(0, 0, 0)",
                          "[current] none", "[undo] disabled"}));
}

QTEST_GUILESS_MAIN(TestObjectOperations)
#include "tst_objectoperations.moc"
