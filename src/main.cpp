/*
 * Starts the Qt application, sets its icon before the maximised main window appears, and returns
 * the event loop's exit code.
 */
#include "UI/mainwindow.h"
#include "UI/windowicon.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    app.setWindowIcon(QIcon(Ui::WindowIcon::load("icon.ico")));

    Ui::MainWindow *window = new Ui::MainWindow(nullptr);
    window->showMaximized();
    return app.exec();
}
