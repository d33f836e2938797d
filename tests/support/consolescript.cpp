/*
 * Turns text commands into calls on one operation context and gathers the results in a transcript.
 * The constructor connects observers that write console lines and the state of the undo and redo
 * actions into the script's own members. run() then hands each command to runOne(), which acts on
 * the context or, for "show", appends a line to the same log, so console output and reports stand
 * in the order they happened. Objects made by a script are kept by name, so later commands can
 * refer to them and nameOf() can translate back.
 */
#include "consolescript.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"
#include "UI/Console/consolemodel.h"
#include "recordingobservers.h"
#include "testobject.h"
#include "testoperationfactory.h"
#include "teststeps.h"

#include <boost/pointer_cast.hpp>

ConsoleScript::ConsoleScript() : ctx(new Core::OperationContext())
{
    // The recorder is given the address of the log, so the log has to outlive the context that
    // holds the observer.
    ctx->getConsoleModel().addObserver(
        boost::shared_ptr<Util::IObserver>(new ConsoleRecorder(&ctx->getConsoleModel(), &log)));
    ctx->setOperationFactory(
        boost::shared_ptr<Core::Operations::IOperationFactory>(new TestOperationFactory(ctx.get())));
    // The main window's undo and redo observers.
    Core::UndoRedoStack &stack = ctx->getUndoRedoStack();
    // Capturing stack by reference is valid after the constructor returns, since it names the
    // stack inside the context and not a local copy. An empty name means there is nothing to undo;
    // undoEnabled then turns false and "show undo" ignores the text.
    stack.addUndoObserver(boost::shared_ptr<Util::IObserver>(new CallbackObserver([this, &stack]() {
        undoText = "Undo " + QString::fromStdString(stack.getUndoName());
        undoEnabled = !stack.getUndoName().empty();
    })));
    stack.addRedoObserver(boost::shared_ptr<Util::IObserver>(new CallbackObserver([this, &stack]() {
        redoText = "Redo " + QString::fromStdString(stack.getRedoName());
        redoEnabled = !stack.getRedoName().empty();
    })));
}

// Members are destroyed in reverse order of declaration: the context and its observers go before
// the log and the texts they write to.
ConsoleScript::~ConsoleScript() = default;

bool ConsoleScript::run(const QStringList &commands, QString *error)
{
    // Commands before the failing one keep their effect. On success error is left untouched.
    for (const QString &command : commands) {
        if (!runOne(command)) {
            if (error)
                *error = "unknown script command: " + command;
            return false;
        }
    }
    return true;
}

// Compares pointers, not contents, so a clone of a named object is not found.
QString ConsoleScript::nameOf(const boost::shared_ptr<Model::Object> &object) const
{
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        if (it.value() == object)
            return it.key();
    }
    return "new";
}

QString ConsoleScript::position(const boost::shared_ptr<Model::Object> &object)
{
    Util::Vector3D p;
    if (auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object))
        p = volume->getPosition();
    else if (auto test = boost::dynamic_pointer_cast<TestObject>(object))
        p = test->getPosition();
    // Numbers are written in their short form: 2.0 appears as "2" and 0.5 as "0.5".
    return QString("%1, %2, %3").arg(p.x).arg(p.y).arg(p.z);
}

bool ConsoleScript::runOne(const QString &command)
{
    const QStringList words = command.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    const QString verb = words[0];
    // value() gives an empty string for a missing word, so a command without arguments needs no
    // length check here.
    const QString arg = words.value(1);

    if (verb == "line") {
        const QString text = command.mid(5);
        ctx->getConsoleModel().lineEntered(text.toStdString());
    } else if (verb == "enter" && words.size() == 1) {
        ctx->getConsoleModel().lineEntered(std::string());
    } else if ((verb == "volume" || verb == "object") && words.size() >= 5) {
        const Util::Vector3D at(words[2].toDouble(), words[3].toDouble(), words[4].toDouble());
        boost::shared_ptr<Model::Object> created;
        // The eight ones are one value for each of the 2 × 2 × 2 cells.
        if (verb == "volume")
            created = Model::Automaton::TotalVolume::create(2, 2, 2, 1.0f, 1.0f, 1.0f, at,
                                                            std::vector<int>(8, 1));
        else
            created.reset(new TestObject(at, 1.0, words.value(5) != "nocopy"));
        if (!created)
            return false;
        // A name used again points to the newer object; the older one stays in the document and is
        // listed as "new" from then on.
        objects.insert(arg, created);
        ctx->getDocument().addObject(created);
    } else if (verb == "select" && objects.contains(arg)) {
        // Works on a copy of the selection and hands the longer list back as a whole, so objects
        // picked earlier stay selected.
        auto chosen = ctx->getViewInputState().getSelectedObjects();
        objects[arg]->setSelected(true);
        chosen.push_back(objects[arg]);
        ctx->getViewInputState().setSelectedObjects(chosen);
    } else if (verb == "unstale" && objects.contains(arg)) {
        // The table is keyed by object id, not by the object itself.
        ctx->getCellVolumeStateTable().setSiLatticeStale(false, static_cast<unsigned>(objects[arg]->getId()));
    } else if (verb == "activate" && words.size() == 2) {
        ctx->activateOperation(arg.toUInt());
    } else if (verb == "escape") {
        ctx->cancelCurrentOperation();
        ctx->getSelection().clear();
        Util::notifyObservers(ctx->getUpdateObservers());
    } else if (verb == "undo") {
        ctx->getUndoRedoStack().undo();
    } else if (verb == "redo") {
        ctx->getUndoRedoStack().redo();
    } else if (verb == "finish") {
        // The shared pointers held here keep the step alive through end(), even if the context
        // lets go of it. The value is set first, as a dialog would do before it closes.
        const auto current = ctx->getCurrentOperation();
        if (auto film = boost::dynamic_pointer_cast<TestFilmStep>(current)) {
            film->setValue();
            film->end();
        } else if (auto plain = boost::dynamic_pointer_cast<TestPlainStep>(current)) {
            plain->setValue();
            plain->end();
        } else {
            return false;
        }
    } else if (verb == "show") {
        if (arg == "pos" && objects.contains(words.value(2))) {
            // The two-string arg() fills both places in one pass, so a "%" in the name is not
            // taken for a placeholder.
            log.append(QString("[%1] %2").arg(words[2], position(objects[words[2]])));
        } else if (arg == "objects") {
            QStringList parts;
            for (const auto &o : ctx->getDocument().getObjects())
                parts.append(QString("%1(%2)").arg(nameOf(o), position(o)));
            log.append("[objects] " + parts.join(' '));
        } else if (arg == "current") {
            const auto current = ctx->getCurrentOperation();
            log.append("[current] " + (current ? QString::fromStdString(current->getName()) : QString("none")));
        } else if (arg == "undo") {
            log.append("[undo] " + (undoEnabled ? undoText : QString("disabled")));
        } else if (arg == "redo") {
            log.append("[redo] " + (redoEnabled ? redoText : QString("disabled")));
        } else if (arg == "stale" && objects.contains(words.value(2))) {
            const bool stale = ctx->getCellVolumeStateTable().isSiLatticeStale(
                static_cast<unsigned>(objects[words[2]]->getId()));
            log.append(QString("[stale %1] %2").arg(words[2], stale ? "yes" : "no"));
        } else if (arg == "selected") {
            QStringList names;
            for (const auto &o : ctx->getViewInputState().getSelectedObjects())
                names.append(nameOf(o));
            log.append("[selected] " + names.join(' '));
        } else if (arg == "mode") {
            log.append(QString("[mode] ") + (ctx->getSelection().isSelectionMode() ? "on" : "off"));
        } else {
            return false;
        }
    } else {
        // Also reached by a known verb whose condition failed, such as "volume a 1 2" with too few
        // words or "select" with an unknown name.
        return false;
    }
    return true;
}
