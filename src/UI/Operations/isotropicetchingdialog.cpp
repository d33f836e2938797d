#include "UI/Operations/isotropicetchingdialog.h"

#include "Model/Process/process.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_isotropicetchingdialog.h"

namespace Ui {
namespace Operations {

IsotropicEtchingDialog::IsotropicEtchingDialog(const Model::Process::Process &process, QWidget *parent)
    : QDialog(parent), ui(new Ui::IsotropicEtchingForm)
{
    ui->setupUi(this);
    setWindowTitle(process.getName() + tr(" Options"));
    MaterialComboBox::append(ui->cbxFilm, process.getCompatibleMaterials());
    MaterialComboBox::enableOk(ui->buttonBox, ui->cbxFilm);
}

IsotropicEtchingDialog::~IsotropicEtchingDialog()
{
    delete ui;
}

double IsotropicEtchingDialog::thickness() const
{
    return ui->dblEtchDepth->value();
}

unsigned IsotropicEtchingDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxFilm);
}

} // namespace Operations
} // namespace Ui
