/*
 * Offers the doped materials and the depth of the doping step; the constructor fills the list
 * once, and the two getters read the widgets whenever they are called.
 */
#include "UI/Operations/dopingoptionsdialog.h"

#include "Model/Materials/material.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_dopingoptionsdialog.h"

namespace Ui {
namespace Operations {

DopingOptionsDialog::DopingOptionsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::DopingOptionsBaseDialog)
{
    ui->setupUi(this);
    std::vector<Model::Materials::Material> doped;
    for (const Model::Materials::Material &m : Model::Process::ProcessFactory::instance()
                                                   ->getProcess(QStringLiteral("Simple Doping"))
                                                   .getCompatibleMaterials()) {
        // Si and Poly-Si are what gets doped, not what it becomes.
        if (m.getId() != Model::Materials::Material::SiliconId &&
            m.getId() != Model::Materials::Material::PolySiliconId)
            doped.push_back(m);
    }
    // Filtering comes first because fill disables OK by the item count: a process with silicon
    // alone leaves nothing to choose and the dialog cannot be confirmed.
    MaterialComboBox::fill(ui->cbxDopedMaterial, doped, ui->buttonBox);
}

DopingOptionsDialog::~DopingOptionsDialog()
{
    delete ui;
}

float DopingOptionsDialog::dopingDepth() const
{
    return float(ui->dblDopingDepth->value());
}

int DopingOptionsDialog::dopedMaterial() const
{
    // The id is stored as unsigned and narrowed to int for the caller.
    return int(MaterialComboBox::currentMaterial(ui->cbxDopedMaterial));
}

} // namespace Operations
} // namespace Ui
