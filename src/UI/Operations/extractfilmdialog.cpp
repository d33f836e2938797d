/*
 * Starts with the whole material registry on offer and lets the caller replace it through
 * setMaterials before the choice is read back.
 */
#include "UI/Operations/extractfilmdialog.h"

#include "UI/Operations/materialcombobox.h"

#include "ui_extractfilmdialog.h"

namespace Ui {
namespace Operations {

ExtractFilmDialog::ExtractFilmDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ExtractFilmForm)
{
    ui->setupUi(this);
    MaterialComboBox::fillAll(ui->cbxFilm, ui->buttonBox);
}

ExtractFilmDialog::~ExtractFilmDialog()
{
    delete ui;
}

unsigned ExtractFilmDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxFilm);
}

bool ExtractFilmDialog::invertFilm() const
{
    return ui->chkInvertFilm->isChecked();
}

void ExtractFilmDialog::setMaterials(const std::vector<Model::Materials::Material> &materials)
{
    // Drops the earlier list, since fill appends; fill then sets OK anew, so an empty list
    // disables it.
    ui->cbxFilm->clear();
    MaterialComboBox::fill(ui->cbxFilm, materials, ui->buttonBox);
}

} // namespace Operations
} // namespace Ui
