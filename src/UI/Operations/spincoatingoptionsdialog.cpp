/*
 * Offers a material and a height, both read from the widgets when asked. The caller fills the
 * material list and sets the height limit before showing the dialog.
 */
#include "UI/Operations/spincoatingoptionsdialog.h"

#include "UI/Operations/materialcombobox.h"

#include "ui_spincoatingoptionsdialog.h"

#include <climits>

namespace Ui {
namespace Operations {

SpinCoatingOptionsDialog::SpinCoatingOptionsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::SpinCoatingOptionsBaseDialog)
{
    ui->setupUi(this);
}

SpinCoatingOptionsDialog::~SpinCoatingOptionsDialog()
{
    delete ui;
}

void SpinCoatingOptionsDialog::setMaterials(const std::vector<Model::Materials::Material> &materials)
{
    MaterialComboBox::append(ui->cbxMaterial, materials);
}

void SpinCoatingOptionsDialog::setHeightLimit(unsigned h)
{
    // Larger limits are cut to INT_MAX, since 4294967295 would turn into -1 as an int.
    ui->sbxDepositionHeight->setMaximum(h > unsigned(INT_MAX) ? INT_MAX : int(h));
}

unsigned SpinCoatingOptionsDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxMaterial);
}

unsigned SpinCoatingOptionsDialog::depositionHeight() const
{
    return unsigned(ui->sbxDepositionHeight->value());
}

} // namespace Operations
} // namespace Ui
