/*
 * Lets the user pick a film thickness and a material, with the list filled once from the CVD
 * process and the choice read back by id.
 */
#include "UI/Operations/isotropicdepositiondialog.h"

#include "UI/Operations/materialcombobox.h"

#include "ui_isotropicdepositiondialog.h"

namespace Ui {
namespace Operations {

IsotropicDepositionDialog::IsotropicDepositionDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::IsotropicDepositionForm)
{
    ui->setupUi(this);
    // A process without materials adds no items, and OK is disabled if the list is then empty.
    MaterialComboBox::fillForProcess(ui->cbxFilm, QStringLiteral("CVD"), ui->buttonBox);
}

IsotropicDepositionDialog::~IsotropicDepositionDialog()
{
    delete ui;
}

double IsotropicDepositionDialog::thickness() const
{
    return ui->dblFilmThickness->value();
}

unsigned IsotropicDepositionDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxFilm);
}

} // namespace Operations
} // namespace Ui
