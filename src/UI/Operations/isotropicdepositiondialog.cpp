#include "UI/Operations/isotropicdepositiondialog.h"

#include "Model/Process/processfactory.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_isotropicdepositiondialog.h"

namespace Ui {
namespace Operations {

IsotropicDepositionDialog::IsotropicDepositionDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::IsotropicDepositionForm)
{
    ui->setupUi(this);
    const Model::Process::Process process =
        Model::Process::ProcessFactory::instance()->getProcess(QStringLiteral("CVD"));
    MaterialComboBox::append(ui->cbxFilm, process.getCompatibleMaterials());
    MaterialComboBox::enableOk(ui->buttonBox, ui->cbxFilm);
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
