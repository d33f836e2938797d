#include "UI/mainwindow.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QPixmap icon(32, 32);
    if (!icon.load("icon.ico"))
        icon.fill(QColor(207, 8, 12, 255));
    app.setWindowIcon(QIcon(icon));

    Ui::MainWindow *window = new Ui::MainWindow(nullptr);
    window->showMaximized();
    return app.exec();
}
