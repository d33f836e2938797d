/*
 * Passes each typed line to the console model and shows the model's messages in the log. Enter
 * records a non-empty line in the history and the log, then calls lineEntered(); replies come back
 * as the messageWritten signal of an observer registered with the model. The arrow keys move a
 * cursor through the history, which only enterPressed() extends. The model is used but not deleted
 * here.
 */
#include "UI/Console/commandconsole.h"

#include "UI/Console/consolemodel.h"
#include "UI/Console/consoleobserver.h"
#include "ui_commandconsole.h"

#include <QEvent>

#include <boost/shared_ptr.hpp>

namespace Ui {
namespace Console {

// The cursor takes its start from the history, so the history has to stay declared before it in
// the class.
CommandConsole::CommandConsole(QWidget *parent, Qt::WindowFlags flags, ConsoleModel *model)
    : QWidget(parent, flags)
    , form(new Ui::CommandConsoleForm)
    , upShortcut(this)
    , downShortcut(this)
    , cursor(history.end())
    , model(model)
{
    form->setupUi(this);

    upShortcut.setKey(QKeySequence(Qt::Key_Up));
    connect(&upShortcut, &QShortcut::activated, this, &CommandConsole::upArrowPressed);
    downShortcut.setKey(QKeySequence(Qt::Key_Down));
    connect(&downShortcut, &QShortcut::activated, this, &CommandConsole::downArrowPressed);

    // The model's list keeps the observer alive after this local pointer goes. Qt drops the
    // connection when the window is destroyed, so later messages do not reach a dead window.
    boost::shared_ptr<ConsoleObserver> observer(new ConsoleObserver(model));
    model->addObserver(observer);
    connect(observer.get(), &ConsoleObserver::messageWritten, this, &CommandConsole::writeMessage);

    // The form already installed its layout on this window; this keeps it so.
    setLayout(form->verticalLayout);

    connect(form->linCommand, &QLineEdit::returnPressed, this, &CommandConsole::enterPressed);
}

CommandConsole::~CommandConsole()
{
    delete form;
}

QString CommandConsole::currentLine() const
{
    return form->linCommand->text();
}

QString CommandConsole::logText() const
{
    return form->plainTextEdit->toPlainText();
}

void CommandConsole::setCurrentLine(const QString &text)
{
    form->linCommand->setText(text);
}

void CommandConsole::enterPressed()
{
    const QString text = form->linCommand->text();
    if (!text.isEmpty()) {
        history.push_front(text);
        cursor = history.begin();
        // Logged before the model is called, so messages written while the operation resumes
        // appear below the typed line.
        form->plainTextEdit->appendPlainText(text);
        form->linCommand->clear();
    }
    // An empty line goes to the model as well: it resumes an operation waiting for Enter.
    model->lineEntered(text.toStdString());
}

void CommandConsole::upArrowPressed()
{
    if (cursor == history.end())
        return;
    form->linCommand->setText(*cursor);
    // The cursor moves on to the entry that the next Up will show and stops at the oldest. With c,
    // b, a stored newest first, repeated Up shows c, b, a, a.
    ++cursor;
    if (cursor == history.end())
        --cursor;
}

void CommandConsole::downArrowPressed()
{
    if (cursor != history.end())
        form->linCommand->setText(*cursor);
    // At the newest entry the line ends up empty and the cursor stays, since stepping back before
    // begin() is undefined.
    if (cursor == history.end() || cursor == history.begin())
        form->linCommand->clear();
    else
        --cursor;
}

void CommandConsole::writeMessage(QString message)
{
    form->plainTextEdit->appendPlainText(message);
}

void CommandConsole::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(QCoreApplication::translate("CommandConsoleForm", "Console"));
}

} // namespace Console
} // namespace Ui
