#ifndef UI_CONSOLE_COMMANDCONSOLE_H
#define UI_CONSOLE_COMMANDCONSOLE_H

#include <QShortcut>
#include <QString>
#include <QWidget>

#include <list>

namespace Ui {
class CommandConsoleForm;

namespace Console {

class ConsoleModel;

// The floating console of one main window: a log of typed lines and operation
// messages above a one-line entry whose text goes to the console model.
class CommandConsole : public QWidget
{
    Q_OBJECT

public:
    CommandConsole(QWidget *parent, Qt::WindowFlags flags, ConsoleModel *model);
    ~CommandConsole() override;

    // The entry line and the log, for tests.
    QString currentLine() const;
    QString logText() const;
    void setCurrentLine(const QString &text);

public slots:
    void enterPressed();
    void upArrowPressed();
    void downArrowPressed();
    void writeMessage(QString message);

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::CommandConsoleForm *form;
    QShortcut upShortcut;
    QShortcut downShortcut;
    // Newest first; the cursor is on an entry, or at the end only while the list is empty.
    std::list<QString> history;
    std::list<QString>::iterator cursor;
    ConsoleModel *model;
};

} // namespace Console
} // namespace Ui

#endif
