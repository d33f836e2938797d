#ifndef TESTS_SUPPORT_SHELLFIXTURES_H
#define TESTS_SUPPORT_SHELLFIXTURES_H

#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/objectoperation.h"

#include <QMessageBox>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace Core {
class OperationContext;
}

// An undoable operation that waits for Enter on activation and records every
// call made into it. Enter ends it; cancel and end record with the context.
class ScriptedOperation : public Core::Operations::ObjectOperation
{
public:
    ScriptedOperation(Core::OperationContext *context, const std::string &name = "Scripted");

    void proceed() override;
    void cancel() override;
    void end() override;
    int undo() override;
    int redo() override;

    int proceedCount = 0;
    int cancelCount = 0;
    int endCount = 0;
    int undoCount = 0;
    int redoCount = 0;

private:
    Core::OperationContext *context;
};

// Records the ids it is asked for; creates a ScriptedOperation for the ids in
// its list and nothing for the others.
class RecordingFactory : public Core::Operations::IOperationFactory
{
public:
    RecordingFactory(Core::OperationContext *context, std::vector<unsigned> creates = {});

    boost::shared_ptr<Core::Operations::Operation> createOperation(unsigned id) override;

    std::vector<unsigned> requested;
    boost::shared_ptr<ScriptedOperation> lastCreated;

private:
    Core::OperationContext *context;
    std::vector<unsigned> creates;
};

// Runs answer on the next modal widget (a message box, a file dialog) once
// it is shown; the caller then opens the modal widget. Gives up after timeoutMs.
void answerNextModal(std::function<void(QWidget *)> answer, int timeoutMs = 5000);
// Drops the answers that found no modal widget yet (call it in cleanup).
void cancelPendingAnswers();
// A file dialog answer: selects fileName (or cancels when it is empty) and
// records the dialog's caption, folder, filter and preselected file.
struct FileDialogSeen {
    bool shown = false;
    QString caption;
    QString directory;
    QString filter;
    QString selected;
};
// afterChoice runs once fileName is chosen, before the caller goes on.
void answerNextFileDialog(FileDialogSeen *seen, const QString &fileName, std::function<void()> afterChoice = {});
// Selects fileName in the shown file dialog and presses its accept button.
void chooseFile(QFileDialog *dialog, const QString &fileName);
// A message box answer: presses button and records the box.
struct MessageSeen {
    bool shown = false;
    bool hasParent = false;
    QString title;
    QString text;
};
void answerNextMessageBox(MessageSeen *seen, QMessageBox::StandardButton button = QMessageBox::Ok);

#endif
