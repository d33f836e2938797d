/*
 * Drives a real main window through menus, dialogs, mouse and keyboard, and reads the outcome back
 * from the document, the drawn frame, the screen and the console. createSubstrate compares the
 * frames before and after its step to set volumePixel. The later click on the volume and the
 * screen check rely on that pixel, so it or aimAtChange has to run first. The free functions at
 * the end fill in dialogs and judge colours.
 */
#include "roadwindow.h"

#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/glwidget.h"

#include "changedpixels.h"

#include <QAction>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <boost/pointer_cast.hpp>

void RoadWindow::openWindow(const QString &folderTemplate, const QString &fileName)
{
    files.reset(new QTemporaryDir(QDir::homePath() + folderTemplate));
    documentFile = files->path() + "/" + fileName;
    window = new Ui::MainWindow(nullptr);
    window->resize(800, 600);
    window->show();
    window->activateWindow();
    // A failed QVERIFY records the failure and leaves only this function, so the caller runs on
    // unless it checks for itself.
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
}

void RoadWindow::closeWindow()
{
    // The answer timers belong to the application and would outlive the window, so they are
    // dropped first. The window pointer clears itself on deletion, and the folder with the saved
    // document goes last.
    cancelPendingAnswers();
    delete window.data();
    files.reset();
}

// Looks only at the direct entries of each top menu, not inside submenus. A missing name ends the
// whole test program through qFatal, so callers need no null check.
QAction *menuAction(QMainWindow *window, const char *name)
{
    for (QAction *menu : window->menuBar()->actions()) {
        if (!menu->menu())
            continue;
        for (QAction *action : menu->menu()->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
    }
    qFatal("no menu action %s", name);
    return nullptr;
}

QAction *RoadWindow::menuAction(const char *name) const
{
    return ::menuAction(window.data(), name);
}

RoadWindow::NewSubstrate RoadWindow::createSubstrate(std::function<void(Ui::Operations::CreateSubstrateDialog *)> answer)
{
    const QImage empty = frame();
    NewSubstrate made;
    {
        // The driver exists before the trigger so that it can meet the dialog the action opens,
        // and its count is read before the scope ends it.
        DialogDriver<Ui::Operations::CreateSubstrateDialog> driver([&](Ui::Operations::CreateSubstrateDialog *d) {
            if (answer)
                answer(d);
            clickOk(d);
        });
        menuAction("actionCreate_Substrate")->trigger();
        made.answered = driver.answered;
    }
    // Takes the first object, so this is the new substrate only when the document was empty
    // before.
    const auto objects = window->getPresenter().getOperationContext().getDocument().getObjects();
    if (!objects.empty())
        made.volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects[0]);
    made.frame = frame();
    made.changed = aimAtChange(empty, made.frame);
    return made;
}

void RoadWindow::pickVolumeAndPressReturn()
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    QVERIFY(context.getSelection().isSelectionMode());
    // The user clicks into the window; the console may hold the focus.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
    QTest::mouseClick(window->getView(), Qt::LeftButton, Qt::NoModifier, volumePixel);
    const auto selected = context.getViewInputState().getSelectedObjects();
    QCOMPARE(int(selected.size()), 1);
    QVERIFY(boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(selected[0]));
    // The user's Return reaches the window's shortcut, not a widget.
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window.data(), Qt::Key_Return);
}

void RoadWindow::pickAndPressReturn(const QPoint &pixel)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
    QTest::mouseClick(window->getView(), Qt::LeftButton, Qt::NoModifier, pixel);
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window.data(), Qt::Key_Return);
}

VolumePtr RoadWindow::newestVolume() const
{
    const auto objects = window->getPresenter().getOperationContext().getDocument().getObjects();
    return objects.empty() ? VolumePtr() : boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects.back());
}

QByteArray RoadWindow::saveDocument()
{
    // Only the first save queues an answer: once the file exists no file dialog is expected, and a
    // leftover answer would close the next modal widget of another kind.
    if (!QFile::exists(documentFile))
        answerNextFileDialog(&saveDialog, documentFile);
    menuAction("actionSave")->trigger();
    // The file dialog has no parent, so nothing hands the focus back; the
    // user clicks into the window again.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.data()))
        return QByteArray();
    QFile file(documentFile);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QImage RoadWindow::frame()
{
    return window->getView()->renderFrame(false).convertToFormat(QImage::Format_RGB32);
}

bool RoadWindow::screenShows(const QImage &image)
{
    const QColor expected = image.pixelColor(volumePixel);
    const QPoint p = window->getView()->mapTo(window.data(), volumePixel);
    QColor seen;
    // Polls, because a repaint may reach the screen some time later; seen lives outside the lambda
    // so that the warning can show the last colour read.
    const bool same = QTest::qWaitFor([&]() {
        seen = window->screen()->grabWindow(window->winId(), p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
        return seen == expected;
    });
    if (!same)
        qWarning("screen %s, frame %s", qPrintable(describe(seen)), qPrintable(describe(expected)));
    return same;
}

QStringList RoadWindow::consoleLines() const
{
    return window->getPresenter().getConsole().logText().split('\n', Qt::SkipEmptyParts);
}

long RoadWindow::aimAtChange(const QImage &before, const QImage &after)
{
    const ChangedPixels changed(before, after);
    if (changed.count > 0)
        volumePixel = changed.centre;
    return changed.count;
}

void choose(QDialog *d, const char *box, const QString &text)
{
    // An unknown text gives index -1, which clears the selection, so the comparison below catches
    // it as well as a missing box.
    QComboBox *combo = d->findChild<QComboBox *>(box);
    if (combo)
        combo->setCurrentIndex(combo->findText(text));
    if (!combo || combo->currentText() != text)
        QTest::qFail(qPrintable(QString("no item %1 in %2").arg(text, box)), __FILE__, __LINE__);
}

void type(QDialog *d, const char *spinBox, const QString &text)
{
    QAbstractSpinBox *spin = d->findChild<QAbstractSpinBox *>(spinBox);
    if (!spin) {
        QTest::qFail(qPrintable(QString("no spin box %1").arg(spinBox)), __FILE__, __LINE__);
        return;
    }
    // Selecting all first makes the typed keys replace the old value instead of adding to it.
    spin->selectAll();
    QTest::keyClicks(spin, text);
    // The dialogs take a typed value once its editing finishes.
    QTest::keyClick(spin, Qt::Key_Tab);
}

void clickOk(QDialog *dialog)
{
    QDialogButtonBox *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
    if (buttons && buttons->button(QDialogButtonBox::Ok))
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // A missing OK button ends up here too. qFail records the failure without leaving the
    // function, so reject still runs.
    if (dialog->isVisible()) {
        QTest::qFail("the dialog's OK button did not close it", __FILE__, __LINE__);
        dialog->reject();
    }
}

// Red and green are each compared with blue only, so they may differ by up to 22: (111, 89, 100)
// counts as grey, while (30, 30, 30) is too dark.
bool isGrey(const QColor &c)
{
    return c.value() > 40 && qAbs(c.red() - c.blue()) < 12 && qAbs(c.green() - c.blue()) < 12;
}

// Blue must exceed both others by more than 40: (60, 90, 140) passes, (60, 100, 140) does not, as
// 140 is not above 140.
bool isOxideBlue(const QColor &c)
{
    return c.blue() > c.red() + 40 && c.blue() > c.green() + 40;
}

QString describe(const QColor &c)
{
    return QString("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}
