#ifndef TESTS_SUPPORT_ROADWINDOW_H
#define TESTS_SUPPORT_ROADWINDOW_H

#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "shellfixtures.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QAction;
class QMainWindow;
class QColor;
class QDialog;

namespace Ui {
namespace Operations {
class CreateSubstrateDialog;
}
}

// A real main window for the road tests, which take the program as a user
// does: menus, clicks in the view, Return, File > Save. A road test's class
// derives from it beside QObject and calls openWindow from init and
// closeWindow from cleanup.
class RoadWindow
{
protected:
    // A fresh folder below HOME from the template; the document is saved there
    // under fileName.
    void openWindow(const QString &folderTemplate, const QString &fileName);
    void closeWindow();

    // The action as the menus hold it.
    QAction *menuAction(const char *name) const;
    // Simulation > Create Substrate, its dialog answered by answer (OK on the
    // defaults without one); volumePixel then points at the middle of what
    // the substrate changed in the frame.
    struct NewSubstrate {
        int answered = 0;
        VolumePtr volume;   // the document's first object, null when it is no cell volume
        QImage frame;       // drawn with it
        long changed = 0;   // pixels it changed in the frame
    };
    NewSubstrate createSubstrate(std::function<void(Ui::Operations::CreateSubstrateDialog *)> answer = nullptr);
    // Simulation step with a prompt: the click on the volume, then Return.
    void pickVolumeAndPressReturn();
    // The user clicks into the window again after a dialog, at pixel, then Return.
    void pickAndPressReturn(const QPoint &pixel);
    // The same with the step's dialog answered by answer; how many dialogs of
    // that type it answered.
    template <class Dialog>
    int pickVolumeAndAnswer(std::function<void(Dialog *)> answer)
    {
        DialogDriver<Dialog> driver(std::move(answer));
        pickVolumeAndPressReturn();
        return driver.answered;
    }
    // File > Save (the first one asks for the file); the saved bytes.
    QByteArray saveDocument();
    // The frame the view draws.
    QImage frame();
    // The view repainted on its own: the screen has the frame's colour at volumePixel.
    bool screenShows(const QImage &image);
    QStringList consoleLines() const;
    // The last object of the document as a cell volume (null when it is none).
    VolumePtr newestVolume() const;
    // Points volumePixel at the middle of the pixels that differ between the
    // frames; the number of them (volumePixel stays when there are none).
    long aimAtChange(const QImage &before, const QImage &after);

    QPointer<Ui::MainWindow> window;
    std::unique_ptr<QTemporaryDir> files;
    QString documentFile;
    FileDialogSeen saveDialog;
    QPoint volumePixel;
};

// The action of that object name as the window's menus hold it.
QAction *menuAction(QMainWindow *window, const char *name);

// Picks the item of that text in the dialog's combo box.
void choose(QDialog *dialog, const char *box, const QString &text);
// Types the text into the dialog's spin box and leaves it with Tab, as a
// user does: the value counts once its editing finishes.
void type(QDialog *dialog, const char *spinBox, const QString &text);

// Clicks the dialog's OK; always closes it, so that a failed check cannot
// leave it open.
void clickOk(QDialog *dialog);

bool isGrey(const QColor &c);
bool isOxideBlue(const QColor &c);
QString describe(const QColor &c);

#endif
