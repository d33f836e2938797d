#ifndef TESTS_SUPPORT_MENUROAD_H
#define TESTS_SUPPORT_MENUROAD_H

#include "Core/operationcontext.h"
#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "roadwindow.h" // clickOk

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QDialog;

// A real main window driven as a user drives it: actions taken from the
// menus, dialogs answered once they are shown, volumes picked with a click in
// the view and Return.
class MenuRoad
{
public:
    MenuRoad();
    ~MenuRoad();

    // False when the window could not be shown and activated.
    bool isReady() const { return ready; }
    Ui::MainWindow *get() const { return window.data(); }
    Core::OperationContext &context() const;

    // The action as one of the menus holds it; the test stops without it.
    QAction *menuAction(const char *name) const;
    QImage frame();
    QStringList consoleLines() const;
    // The last object of the document as a cell volume (null when it is none).
    VolumePtr newestVolume() const;

    void pick(const QPoint &pixel);
    // The user clicks into the window again after a dialog, picks and confirms.
    void pickAndPressReturn(const QPoint &pixel);

    // The menu action; when the step asks for a cell volume, the click on
    // pixel and Return. answer fills in the dialog and closes it; returns how
    // many dialogs of that type were answered.
    template <class Dialog>
    int runStep(const char *action, const QPoint &pixel, std::function<void(Dialog *)> answer)
    {
        DialogDriver<Dialog> driver(std::move(answer));
        trigger(action);
        if (isWaitingForVolume())
            pickAndPressReturn(pixel);
        return driver.answered;
    }

    // With the environment variable KELVANE_ROAD_FRAMES naming a folder, the
    // frame is saved there as name.png to be looked at.
    void shoot(const QString &name, const QRect &part = QRect());

private:
    void trigger(const char *action);
    bool isWaitingForVolume() const;

    QPointer<Ui::MainWindow> window;
    bool ready = false;
};

// Makes the item of that text current in the named combo box.
void chooseMaterial(QDialog *dialog, const char *box, const QString &name);
void setSpinValue(QDialog *dialog, const char *box, int value);
void setDoubleSpinValue(QDialog *dialog, const char *box, double value);
void setChecked(QDialog *dialog, const char *box, bool on);

// Saves a mask image of width × height pixels over the columns (x, y) of a
// volume: black where opaque(x, y), white elsewhere. Row 0 of the image is its
// top, so column (x, y) is pixel (x, height - 1 - y).
bool saveMaskImage(const QString &file, int width, int height, const std::function<bool(int, int)> &opaque);

// The middle of the pixels that differ between two frames; (-1, -1) when
// fewer than minimum pixels differ.
QPoint changedCentre(const QImage &before, const QImage &after, int minimum = 100);
// The bounding box of the pixels that differ between two frames.
QRect changedRect(const QImage &a, const QImage &b);

#endif
