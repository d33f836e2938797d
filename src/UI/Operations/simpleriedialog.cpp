/*
 * Offers a material list, a depth and two independent direction boxes, and reads the answers
 * straight from the widgets. The list has to be filled through setMaterials before material() can
 * return one of the given materials.
 */
#include "UI/Operations/simpleriedialog.h"

#include "UI/Operations/materialcombobox.h"

#include "ui_simpleriedialog.h"

namespace Ui {
namespace Operations {

SimpleRIEDialog::SimpleRIEDialog(QWidget *parent) : QDialog(parent), ui(new Ui::SimpleRIEForm)
{
    ui->setupUi(this);
}

SimpleRIEDialog::~SimpleRIEDialog()
{
    delete ui;
}

void SimpleRIEDialog::setMaterials(const std::vector<Model::Materials::Material> &materials)
{
    MaterialComboBox::append(ui->cbxFilm, materials);
}

unsigned SimpleRIEDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxFilm);
}

int SimpleRIEDialog::etchDepth() const
{
    return ui->sbxEtchDepth->value();
}

bool SimpleRIEDialog::etchFromTop() const
{
    // Both directions may be checked, or neither.
    return ui->chkEtchFromTop->isChecked();
}

bool SimpleRIEDialog::etchFromBottom() const
{
    return ui->chkEtchFromBottom->isChecked();
}

} // namespace Operations
} // namespace Ui
