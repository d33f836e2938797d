/*
 * Offers the doped material, depth and annealing distance of the ion implantation; the constructor
 * builds the material list and the getters read the widgets on each call.
 */
#include "UI/Operations/ionimplantationoptionsdialog.h"

#include "Model/Materials/material.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_ionimplantationoptionsdialog.h"

namespace Ui {
namespace Operations {

IonImplantationOptionsDialog::IonImplantationOptionsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::IonImplantationOptionsBaseDialog)
{
    ui->setupUi(this);
    // fill appends, so items already set up by the form would otherwise stay in front of the
    // materials.
    ui->cbxDopedMaterial->clear();
    std::vector<Model::Materials::Material> materials;
    for (const Model::Materials::Material &m :
         Model::Process::ProcessFactory::instance()->getProcess(QStringLiteral("Ion Implantation")).getCompatibleMaterials()) {
        // Silicon and polysilicon are left out by id, not by name. When nothing else is compatible
        // the list is empty and fill disables OK.
        if (m.getId() != Model::Materials::Material::SiliconId &&
            m.getId() != Model::Materials::Material::PolySiliconId)
            materials.push_back(m);
    }
    MaterialComboBox::fill(ui->cbxDopedMaterial, materials, ui->buttonBox);
}

IonImplantationOptionsDialog::~IonImplantationOptionsDialog()
{
    delete ui;
}

unsigned IonImplantationOptionsDialog::dopedMaterial() const
{
    return MaterialComboBox::currentMaterial(ui->cbxDopedMaterial);
}

float IonImplantationOptionsDialog::implantationDepth() const
{
    // The spin box holds a double; the value is narrowed to single precision.
    return float(ui->dblImplantationDepth->value());
}

float IonImplantationOptionsDialog::annealingDistance() const
{
    return float(ui->dblAnnealingDistance->value());
}

} // namespace Operations
} // namespace Ui
