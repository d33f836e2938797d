/*
 * Keeps the grid spacing in the form's spin box alone: the constructor seeds it and the getter
 * reads it back as a float.
 */
#include "UI/Input/changegridspacingdialog.h"

#include "ui_changegridspacingdialog.h"

namespace Ui {
namespace Input {

ChangeGridSpacingDialog::ChangeGridSpacingDialog(QWidget *parent, float spacing)
    : QDialog(parent), form(new Ui::ChangeGridSpacingDialogForm)
{
    form->setupUi(this);
    // setupUi has to run first, because it creates the spin box.
    form->doubleSpinBox->setValue(double(spacing));
}

ChangeGridSpacingDialog::~ChangeGridSpacingDialog()
{
    delete form;
}

float ChangeGridSpacingDialog::getSpacing() const
{
    return float(form->doubleSpinBox->value());
}

} // namespace Input
} // namespace Ui
