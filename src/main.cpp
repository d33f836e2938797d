#include "UI/mainwindow.h"
#include "UI/windowicon.h"
#include "Util/terminationsignals.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // Ended from outside (SIGTERM, SIGINT, SIGHUP), the program quits as from
    // its menus: the windows close, and each removes its undo and redo files.
    Util::TerminationSignals termination;
    QObject::connect(&termination, &Util::TerminationSignals::received, &app, [] {
        QApplication::closeAllWindows();
        QApplication::quit();
    });

    app.setWindowIcon(QIcon(Ui::WindowIcon::load("icon.ico")));

    Ui::MainWindow *window = new Ui::MainWindow(nullptr);
    window->showMaximized();
    return app.exec();
}
