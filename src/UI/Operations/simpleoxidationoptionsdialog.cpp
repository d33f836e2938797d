/*
 * Collects the oxidation settings and hands them out as read from the widgets at the moment of the
 * call; no copy is kept. Two radio buttons tell the caller whether the time or the thickness was
 * chosen, while the number getters answer whichever button is checked.
 */
#include "UI/Operations/simpleoxidationoptionsdialog.h"

#include "ui_simpleoxidationoptionsdialog.h"

namespace Ui {
namespace Operations {

SimpleOxidationOptionsDialog::SimpleOxidationOptionsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::SimpleOxidationOptionsBaseDialog)
{
    ui->setupUi(this);
}

SimpleOxidationOptionsDialog::~SimpleOxidationOptionsDialog()
{
    // Frees only the form object; the widgets are children of the dialog and go with it.
    delete ui;
}

double SimpleOxidationOptionsDialog::micronConversion() const { return ui->sbxMicronConversion->value(); }
double SimpleOxidationOptionsDialog::oxidationPressure() const { return ui->sbxOxidationPressure->value(); }
double SimpleOxidationOptionsDialog::oxidationTemperature() const { return ui->sbxOxidationTemperature->value(); }
double SimpleOxidationOptionsDialog::oxidationTime() const { return ui->sbxOxidationTime->value(); }
double SimpleOxidationOptionsDialog::oxideThickness() const { return ui->sbxOxideThickness->value(); }
bool SimpleOxidationOptionsDialog::isOxidationTimeSet() const { return ui->radOxidationTime->isChecked(); }
bool SimpleOxidationOptionsDialog::isOxideThicknessSet() const { return ui->radOxideThickness->isChecked(); }

} // namespace Operations
} // namespace Ui
