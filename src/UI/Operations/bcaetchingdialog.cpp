/*
 * Wraps the generated form and reads the etch depth straight from its spin box.
 */
#include "UI/Operations/bcaetchingdialog.h"

#include "ui_bcaetchingdialog.h"

namespace Ui {
namespace Operations {

BCAEtchingDialog::BCAEtchingDialog(QWidget *parent) : QDialog(parent), ui(new Ui::BCAEtchingBaseDialog)
{
    ui->setupUi(this);
}

BCAEtchingDialog::~BCAEtchingDialog()
{
    // Qt's parent ownership covers the widgets but not this plain form object.
    delete ui;
}

double BCAEtchingDialog::etchDepth() const
{
    return ui->dbxEtchDepth->value();
}

} // namespace Operations
} // namespace Ui
