/*
 * Collects the size of a new volume and the substrate placed in it, and keeps the spin box ranges
 * consistent. The updateLimit slots react to a new total size, the updateSubstrateDisp slots to a
 * new box extent, and both bound how far the box can be shifted. toggleSubsShape() switches
 * between the box and the sphere inputs; the accessors only read widgets.
 */
#include "UI/Operations/createsubstratedialog.h"

#include "UI/Operations/materialcombobox.h"

#include "ui_createsubstratedialog.h"

namespace Ui {
namespace Operations {

CreateSubstrateDialog::CreateSubstrateDialog(QWidget *parent) : QDialog(parent), ui(new Ui::CreateSubstrateDialogForm)
{
    ui->setupUi(this);
    // Applies the limits to the form's initial sizes, so the ranges already fit before the user
    // edits anything.
    updateLimitX(ui->sbxTotalWidth->value());
    updateLimitY(ui->sbxTotalLength->value());
    updateLimitZ(ui->sbxTotalHeight->value());
    // Repeated in setMaterials(), because appending materials changes the list on which the OK
    // button depends.
    MaterialComboBox::enableOk(ui->buttonBox, ui->cbxFilm);
}

CreateSubstrateDialog::~CreateSubstrateDialog()
{
    delete ui;
}

int CreateSubstrateDialog::totalWidth() const
{
    return ui->sbxTotalWidth->value();
}

int CreateSubstrateDialog::totalLength() const
{
    return ui->sbxTotalLength->value();
}

int CreateSubstrateDialog::totalHeight() const
{
    return ui->sbxTotalHeight->value();
}

// Unlike the integer cell counts, the position has fractional coordinates.
Util::Vector3D CreateSubstrateDialog::volumePosition() const
{
    return Util::Vector3D(ui->dblVolumeX->value(), ui->dblVolumeY->value(), ui->dblVolumeZ->value());
}

unsigned CreateSubstrateDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxFilm);
}

// Tells which inputs count: radius and centre when true, extent and corner when false. The
// accessors of the other shape still return their widgets' values.
bool CreateSubstrateDialog::isSphericalSubstrate() const
{
    return ui->cbxSubsSphere->isChecked();
}

int CreateSubstrateDialog::substrateRadius() const
{
    return ui->sbxSubsRadius->value();
}

// Overwrites all three arguments.
void CreateSubstrateDialog::substrateCenter(int &x, int &y, int &z) const
{
    x = ui->sbxSubsCenterX->value();
    y = ui->sbxSubsCenterY->value();
    z = ui->sbxSubsCenterZ->value();
}

void CreateSubstrateDialog::substratePosition(int &x, int &y, int &z) const
{
    x = ui->sbxSubsX->value();
    y = ui->sbxSubsY->value();
    z = ui->sbxSubsZ->value();
}

int CreateSubstrateDialog::substrateWidth() const
{
    return ui->sbxSubsWidth->value();
}

int CreateSubstrateDialog::substrateLength() const
{
    return ui->sbxSubsLength->value();
}

int CreateSubstrateDialog::substrateHeight() const
{
    return ui->sbxSubsHeight->value();
}

void CreateSubstrateDialog::setMaterials(const std::vector<Model::Materials::Material> &materials)
{
    MaterialComboBox::append(ui->cbxFilm, materials);
    MaterialComboBox::enableOk(ui->buttonBox, ui->cbxFilm);
}

// A new total width makes the box fill it. The maximum must be raised before the value, as a spin
// box clamps values to its range. A total of 100 gives width 100, offset 0 as the only room left,
// and a centre of at most 99, the last cell index.
void CreateSubstrateDialog::updateLimitX(int newValue)
{
    ui->sbxSubsWidth->setMaximum(newValue);
    ui->sbxSubsWidth->setValue(newValue);
    ui->sbxSubsX->setMaximum(0);
    ui->sbxSubsCenterX->setMaximum(newValue - 1);
}

void CreateSubstrateDialog::updateLimitY(int newValue)
{
    ui->sbxSubsLength->setMaximum(newValue);
    ui->sbxSubsLength->setValue(newValue);
    ui->sbxSubsY->setMaximum(0);
    ui->sbxSubsCenterY->setMaximum(newValue - 1);
}

// Unlike width and length, the height is kept if it still fits. Lowering the maximum clamps it
// first, so the offset is computed from the clamped value: for a total of 30, height 10 leaves
// offsets up to 20, while height 40 becomes 30 and leaves 0.
void CreateSubstrateDialog::updateLimitZ(int newValue)
{
    ui->sbxSubsHeight->setMaximum(newValue);
    ui->sbxSubsZ->setMaximum(newValue - ui->sbxSubsHeight->value());
    ui->sbxSubsCenterZ->setMaximum(newValue - 1);
}

// Offset plus extent must not exceed the total: with a total of 100 and a width of 30 the corner
// can move up to 70. The Y and Z slots apply the same rule.
void CreateSubstrateDialog::updateSubstrateDispX(int newValue)
{
    ui->sbxSubsX->setMaximum(ui->sbxTotalWidth->value() - newValue);
}

void CreateSubstrateDialog::updateSubstrateDispY(int newValue)
{
    ui->sbxSubsY->setMaximum(ui->sbxTotalLength->value() - newValue);
}

void CreateSubstrateDialog::updateSubstrateDispZ(int newValue)
{
    ui->sbxSubsZ->setMaximum(ui->sbxTotalHeight->value() - newValue);
}

// Exactly one group of inputs is enabled at a time, together with its labels. Disabled spin boxes
// keep their values, so switching back restores the earlier input.
void CreateSubstrateDialog::toggleSubsShape(bool checked)
{
    QWidget *box[] = {ui->sbxSubsWidth, ui->sbxSubsLength, ui->sbxSubsHeight, ui->sbxSubsX, ui->sbxSubsY,
                      ui->sbxSubsZ, ui->label_6, ui->label_7, ui->label_8, ui->label_9, ui->label_10,
                      ui->label_11, ui->label_12, ui->label_13};
    for (QWidget *w : box)
        w->setEnabled(!checked);
    QWidget *ball[] = {ui->sbxSubsRadius, ui->sbxSubsCenterX, ui->sbxSubsCenterY, ui->sbxSubsCenterZ,
                       ui->label_16, ui->label_17, ui->label_18, ui->label_19};
    for (QWidget *w : ball)
        w->setEnabled(checked);
}

} // namespace Operations
} // namespace Ui
