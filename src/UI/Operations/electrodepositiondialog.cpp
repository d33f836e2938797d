/*
 * Offers two material lists filled from the same registry, one for the film and one for the
 * conducting film, plus a thickness; the getters read the widgets on demand.
 */
#include "UI/Operations/electrodepositiondialog.h"

#include "UI/Operations/materialcombobox.h"

#include "ui_electrodepositiondialog.h"

namespace Ui {
namespace Operations {

ElectrodepositionDialog::ElectrodepositionDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::ElectrodepositionForm)
{
    ui->setupUi(this);
    // Filling only appends, so both lists are emptied first to drop items the form may bring.
    ui->cbxFilm->clear();
    ui->cbxConductingFilm->clear();
    MaterialComboBox::fillAll(ui->cbxFilm, ui->buttonBox);
    MaterialComboBox::fillAll(ui->cbxConductingFilm, ui->buttonBox);
}

ElectrodepositionDialog::~ElectrodepositionDialog()
{
    delete ui;
}

double ElectrodepositionDialog::thickness() const
{
    return ui->dblFilmThickness->value();
}

unsigned ElectrodepositionDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxFilm);
}

unsigned ElectrodepositionDialog::conductingMaterial() const
{
    return MaterialComboBox::currentMaterial(ui->cbxConductingFilm);
}

} // namespace Operations
} // namespace Ui
