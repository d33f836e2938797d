/*
 * Shows a fixed form as a dialog and owns the form object.
 */
#include "UI/aboutwindow.h"

#include "ui_aboutwindow.h"

namespace Ui {

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent), form(new Ui::AboutForm)
{
    form->setupUi(this);
}

AboutWindow::~AboutWindow()
{
    delete form;
}

} // namespace Ui
