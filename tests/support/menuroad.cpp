/*
 * Drives a real main window through its menus, view and keyboard, and reads the outcome from the
 * document, the console and rendered frames. A step starts with a menu action; if the console then
 * waits for a volume, a click and Return supply it, while a timer answers the dialog. Free
 * functions fill in dialog fields by widget name, write mask images and locate what changed
 * between two frames.
 */
#include "menuroad.h"

#include "UI/Console/commandconsole.h"
#include "UI/Console/consolemodel.h"
#include "UI/glwidget.h"
#include "UI/mainwindowpresenter.h"

#include "changedpixels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <boost/pointer_cast.hpp>

MenuRoad::MenuRoad()
{
    window = new Ui::MainWindow(nullptr);
    window->resize(800, 600);
    window->show();
    window->activateWindow();
    ready = QTest::qWaitForWindowActive(window.data());
}

MenuRoad::~MenuRoad()
{
    // The guarded pointer is null if the window is already gone, and deleting null does nothing.
    delete window.data();
}

Core::OperationContext &MenuRoad::context() const
{
    return window->getPresenter().getOperationContext();
}

QAction *MenuRoad::menuAction(const char *name) const
{
    // The :: is needed to reach the free function, as the bare name finds this member first.
    return ::menuAction(window.data(), name);
}

QImage MenuRoad::frame()
{
    return window->getView()->renderFrame(false).convertToFormat(QImage::Format_RGB32);
}

QStringList MenuRoad::consoleLines() const
{
    return window->getPresenter().getConsole().logText().split('\n', Qt::SkipEmptyParts);
}

VolumePtr MenuRoad::newestVolume() const
{
    const auto objects = context().getDocument().getObjects();
    return objects.empty() ? VolumePtr() : boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects.back());
}

void MenuRoad::pick(const QPoint &pixel)
{
    QTest::mouseClick(window->getView(), Qt::LeftButton, Qt::NoModifier, pixel);
}

void MenuRoad::pickAndPressReturn(const QPoint &pixel)
{
    // A dialog may have taken the activation, and the key press below is meant for an active
    // window. qFail records a failure but does not leave this function.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.data()))
        QTest::qFail("the main window did not become active", __FILE__, __LINE__);
    pick(pixel);
    if (!QTest::qWaitFor([this]() { return window->isActiveWindow(); }))
        QTest::qFail("the main window lost the focus after the click", __FILE__, __LINE__);
    QTest::keyClick(window.data(), Qt::Key_Return);
}

void MenuRoad::trigger(const char *action)
{
    // A dialog run with exec inside the action holds this call until it is closed, so its
    // DialogDriver must exist beforehand.
    menuAction(action)->trigger();
}

bool MenuRoad::isWaitingForVolume() const
{
    return context().getConsoleModel().isWaitingForEnter();
}

void MenuRoad::shoot(const QString &name, const QRect &part)
{
    const QString folder = qEnvironmentVariable("KELVANE_ROAD_FRAMES");
    if (folder.isEmpty())
        return;
    // A part is saved at three times its size: 40 × 20 pixels become 120 × 60.
    const QImage f = frame();
    (part.isEmpty() ? f : f.copy(part).scaled(part.size() * 3)).save(QDir(folder).filePath(name + ".png"));
}

namespace {

template <class T>
T *field(QDialog *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QLatin1String(name));
    // qFatal ends the program, so callers can use the result without a null check.
    if (!widget)
        qFatal("no widget %s in %s", name, qPrintable(dialog->windowTitle()));
    return widget;
}

} // namespace

void chooseMaterial(QDialog *dialog, const char *box, const QString &name)
{
    QComboBox *materials = field<QComboBox>(dialog, box);
    const int index = materials->findText(name);
    if (index < 0)
        QTest::qFail(qPrintable(QString("no material %1 in %2").arg(name, box)), __FILE__, __LINE__);
    materials->setCurrentIndex(index);
}

void setSpinValue(QDialog *dialog, const char *box, int value)
{
    field<QSpinBox>(dialog, box)->setValue(value);
}

void setDoubleSpinValue(QDialog *dialog, const char *box, double value)
{
    field<QDoubleSpinBox>(dialog, box)->setValue(value);
}

void setChecked(QDialog *dialog, const char *box, bool on)
{
    field<QCheckBox>(dialog, box)->setChecked(on);
}

bool saveMaskImage(const QString &file, int width, int height, const std::function<bool(int, int)> &opaque)
{
    QImage mask(width, height, QImage::Format_RGB32);
    // With a height of 10, column y = 0 lands in pixel row 9 and y = 9 in row 0.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            mask.setPixel(x, height - 1 - y, opaque(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return mask.save(file);
}

QPoint changedCentre(const QImage &before, const QImage &after, int minimum)
{
    const ChangedPixels changed(before, after);
    // The point (-1, -1) lies outside every image, so it cannot be mistaken for a real centre.
    return changed.count < minimum ? QPoint(-1, -1) : changed.centre;
}

QRect changedRect(const QImage &a, const QImage &b)
{
    return ChangedPixels(b, a).box;
}
