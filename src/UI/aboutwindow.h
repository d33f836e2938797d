// The guard differs from the form header's (ui_aboutwindow.h uses UI_ABOUTWINDOW_H).
#ifndef KELVANE_UI_ABOUTWINDOW_H
#define KELVANE_UI_ABOUTWINDOW_H

#include <QDialog>

namespace Ui {
class AboutForm;

// The About text.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget *parent = nullptr);
    ~AboutWindow() override;

private:
    Ui::AboutForm *form;
};

} // namespace Ui

#endif
