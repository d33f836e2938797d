/*
 * Presents the materials of a process with an etch depth; the constructor without a process looks
 * one up and delegates to the other, so both build the dialog the same way.
 */
#include "UI/Operations/isotropicetchingdialog.h"

#include "Model/Process/processfactory.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_isotropicetchingdialog.h"

namespace Ui {
namespace Operations {

IsotropicEtchingDialog::IsotropicEtchingDialog(QWidget *parent)
    : IsotropicEtchingDialog(
          Model::Process::ProcessFactory::instance()->getProcess(QStringLiteral("Isotropic Etching")), parent)
{
}

// The process is read only here and not kept, so it need not outlive the constructor.
IsotropicEtchingDialog::IsotropicEtchingDialog(const Model::Process::Process &process, QWidget *parent)
    : QDialog(parent), ui(new Ui::IsotropicEtchingForm)
{
    ui->setupUi(this);
    // Comes after setupUi, which may set the form's own title; a process named CVD gives "CVD
    // Options".
    setWindowTitle(process.getName() + tr(" Options"));
    MaterialComboBox::fill(ui->cbxFilm, process.getCompatibleMaterials(), ui->buttonBox);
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
