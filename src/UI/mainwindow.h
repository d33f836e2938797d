// The guard differs from the form header's (ui_mainwindow.h uses UI_MAINWINDOW_H).
#ifndef KELVANE_UI_MAINWINDOW_H
#define KELVANE_UI_MAINWINDOW_H

#include "UI/mainwindowpresenter.h"
#include "UI/operationmapper.h"

#include <QMainWindow>
#include <QShortcut>
#include <QString>

namespace Ui {
class GLWidget;
class MainWindowForm;

// One independent document workspace: the menus, the view in the middle and,
// through the presenter, the operation context and the console window.
// Deletes itself when it is closed.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    MainWindowPresenter &getPresenter();
    // The central view.
    GLWidget *getView() const;
    // "Undo " and the name; enabled only for a non-empty name.
    void setUndoText(const QString &name);
    void setRedoText(const QString &name);

public slots:
    void showConsole(bool show);
    void undoOperation();
    void redoOperation();
    void selectionToggled(bool checked);
    void lightingToggled(bool checked);
    void renderObjectsToggled(bool checked);
    void renderObjectEdgesToggled(bool checked);
    void setView(const QString &viewAngle);
    void renderGridToggled(bool checked);
    void snapToGridToggled(bool checked);
    void changeGridSpacing();
    void changeWindowColors();
    void saveImage(QString filename);
    void saveImage();
    void showAboutInfo();
    void on_actionNew_triggered();
    void on_actionManage_Materials_triggered();
    void on_actionManage_Compatible_Materials_triggered();
    void on_actionShow_Axis_toggled(bool checked);
    void on_actionSet_View_triggered();
    void on_actionSet_Lighting_triggered();
    // Page 0 opens the view page, 1 the lighting page; others do nothing.
    void showViewProperties(unsigned page);
    // Draws the view's frame at once, not at the next turn of the event loop.
    void repaintCentralWidget();

protected:
    void changeEvent(QEvent *event) override;

private:
    void mapActions();

    Ui::MainWindowForm *form;
    MainWindowPresenter presenter;
    OperationMapper operationMapper;
    OperationMapper viewMapper;
    QShortcut enterShortcut;
    QShortcut returnShortcut;
    QShortcut cancelShortcut;
};

} // namespace Ui

#endif
