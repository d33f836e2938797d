/*
 * Scripted operations and a factory that record what is asked of them, and timers that answer
 * modal dialogs. An answer is queued before the modal widget opens, because the call that opens it
 * may block until the widget closes; the timer then fires within that widget's event loop, and the
 * answer records what it sees and closes the widget. Cancelling drops the answers still waiting.
 */
#include "shellfixtures.h"

#include "Core/operationcontext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

ScriptedOperation::ScriptedOperation(Core::OperationContext *context, const std::string &name)
    : ObjectOperation(name, 500)
    , context(context)
{
}

void ScriptedOperation::proceed()
{
    ++proceedCount;
    // The first call waits in the console and the next one ends the operation, so an activation
    // and one Enter leave proceedCount at 2 and endCount at 1.
    if (proceedCount == 1)
        context->getConsole().waitForEnter(this);
    else
        end();
}

void ScriptedOperation::cancel()
{
    ++cancelCount;
    context->getConsole().resetInput();
    context->getConsole().writeMessage(getName() + ": Operation canceled.");
    context->operationCanceled(this);
}

void ScriptedOperation::end()
{
    ++endCount;
    context->getConsole().writeMessage(getName() + ": Operation finished.");
    context->operationEnded(this);
}

int ScriptedOperation::undo()
{
    ++undoCount;
    return 1;
}

int ScriptedOperation::redo()
{
    ++redoCount;
    return 1;
}

RecordingFactory::RecordingFactory(Core::OperationContext *context, std::vector<unsigned> creates)
    : context(context)
    , creates(std::move(creates))
{
}

boost::shared_ptr<Core::Operations::Operation> RecordingFactory::createOperation(unsigned id)
{
    // Refused ids are recorded as well, and lastCreated then keeps the operation made before.
    requested.push_back(id);
    if (std::find(creates.begin(), creates.end(), id) == creates.end())
        return boost::shared_ptr<Core::Operations::Operation>();
    lastCreated.reset(new ScriptedOperation(context, "Scripted " + std::to_string(id)));
    return lastCreated;
}

namespace {

// The guarded pointers turn null once a timer that answered or gave up is deleted, so
// cancelPendingAnswers can delete every entry without freeing one twice.
QList<QPointer<QTimer>> &pendingAnswers()
{
    static QList<QPointer<QTimer>> timers;
    return timers;
}

} // namespace

void cancelPendingAnswers()
{
    for (const QPointer<QTimer> &timer : pendingAnswers())
        delete timer.data();
    pendingAnswers().clear();
}

void answerNextModal(std::function<void(QWidget *)> answer, int timeoutMs)
{
    auto *timer = new QTimer(qApp);
    pendingAnswers().append(timer);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, answer, timeoutMs]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before the answer runs, as an answer may spin an event loop in which the
            // timer would fire again; deleteLater, since the timer is still emitting its signal.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

void chooseFile(QFileDialog *dialog, const QString &fileName)
{
    // The dialog leaves its name line as it is while that line has the focus,
    // and the line gets the focus some time after the dialog shows.
    if (QWidget *focus = dialog->focusWidget())
        focus->clearFocus();
    dialog->selectFile(fileName);
    // accept is protected in QFileDialog but public in QDialog, hence the cast.
    static_cast<QDialog *>(dialog)->accept();   // through the virtual: the file dialog checks its choice
}

// seen is kept as a plain pointer, so it must live until the answer has run, timed out or been
// cancelled.
void answerNextFileDialog(FileDialogSeen *seen, const QString &fileName, std::function<void()> afterChoice)
{
    answerNextModal([seen, fileName, afterChoice](QWidget *modal) {
        QFileDialog *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            // Another kind of modal widget is closed so that it does not block the test; it uses
            // up the answer and leaves shown false.
            modal->close();
            return;
        }
        // Recorded before the choice, which would change the preselected file.
        seen->shown = true;
        seen->caption = dialog->windowTitle();
        seen->directory = QDir(dialog->directory()).absolutePath();
        seen->filter = dialog->nameFilters().join(";;");
        seen->selected = dialog->selectedFiles().value(0);
        if (fileName.isEmpty()) {
            dialog->reject();
        } else {
            chooseFile(dialog, fileName);
            if (afterChoice)
                afterChoice();
        }
    });
}

void answerNextMessageBox(MessageSeen *seen, QMessageBox::StandardButton button)
{
    answerNextModal([seen, button](QWidget *modal) {
        QMessageBox *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->hasParent = box->parentWidget() != nullptr;
        seen->title = box->windowTitle();
        seen->text = box->text();
        box->button(button)->click();
    });
}
