/*
 * Serves as a generic form for one material and one integer: the caller supplies the label and the
 * materials after construction, then reads both values back.
 */
#include "UI/Operations/mooreoptionsdialog.h"

#include "UI/Operations/materialcombobox.h"

#include "ui_mooreoptionsdialog.h"

namespace Ui {
namespace Operations {

MooreOptionsDialog::MooreOptionsDialog(QWidget *parent) : QDialog(parent), ui(new Ui::MooreOptionsBaseDialog)
{
    ui->setupUi(this);
}

MooreOptionsDialog::~MooreOptionsDialog()
{
    delete ui;
}

void MooreOptionsDialog::setLabelText(const QString &text)
{
    ui->lblDimension->setText(text);
}

void MooreOptionsDialog::setMaterials(const std::vector<Model::Materials::Material> &materials)
{
    // Calling this twice lists the materials of both calls, and the OK button is not touched.
    MaterialComboBox::append(ui->cbxFilm, materials);
}

unsigned MooreOptionsDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxFilm);
}

int MooreOptionsDialog::value() const
{
    return ui->sbxDimension->value();
}

} // namespace Operations
} // namespace Ui
