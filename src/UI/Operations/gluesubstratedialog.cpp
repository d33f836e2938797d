/*
 * Collects the size and displacement for joining two volumes. setLimits sets ranges and starting
 * values, and the getters return what the spin boxes then hold as unsigned numbers.
 */
#include "UI/Operations/gluesubstratedialog.h"

#include "ui_gluesubstratedialog.h"

#include <algorithm>
#include <climits>

namespace Ui {
namespace Operations {

namespace {
// Spin boxes hold int, so larger values are capped: 3000000000 becomes 2147483647, where a plain
// cast would give a negative number.
int boxValue(unsigned value)
{
    return int(std::min<unsigned>(value, unsigned(INT_MAX)));
}
} // namespace

GlueSubstrateDialog::GlueSubstrateDialog(QWidget *parent) : QDialog(parent), ui(new Ui::GlueSubstrateForm)
{
    ui->setupUi(this);
}

GlueSubstrateDialog::~GlueSubstrateDialog()
{
    delete ui;
}

void GlueSubstrateDialog::setLimits(unsigned minimumX, unsigned minimumY, unsigned minimumZ,
                                    unsigned maximumDisplacementX, unsigned maximumDisplacementY)
{
    // The minimum goes first because setValue clamps to the current range; Qt also raises the
    // maximum if it lies below the new minimum.
    ui->sbxSizeX->setMinimum(boxValue(minimumX));
    ui->sbxSizeX->setValue(boxValue(minimumX));
    ui->sbxSizeX->setEnabled(false);
    ui->sbxSizeY->setMinimum(boxValue(minimumY));
    ui->sbxSizeY->setValue(boxValue(minimumY));
    ui->sbxSizeY->setEnabled(false);
    // Unlike x and y, this box is not disabled here, so the minimum is only a starting point.
    ui->sbxSizeZ->setMinimum(boxValue(minimumZ));
    ui->sbxSizeZ->setValue(boxValue(minimumZ));
    // A displacement above the new maximum is pulled down to it.
    ui->sbxDisplacementX->setMaximum(boxValue(maximumDisplacementX));
    ui->sbxDisplacementY->setMaximum(boxValue(maximumDisplacementY));
}

unsigned GlueSubstrateDialog::sizeX() const { return unsigned(ui->sbxSizeX->value()); }
unsigned GlueSubstrateDialog::sizeY() const { return unsigned(ui->sbxSizeY->value()); }
unsigned GlueSubstrateDialog::sizeZ() const { return unsigned(ui->sbxSizeZ->value()); }
unsigned GlueSubstrateDialog::displacementX() const { return unsigned(ui->sbxDisplacementX->value()); }
unsigned GlueSubstrateDialog::displacementY() const { return unsigned(ui->sbxDisplacementY->value()); }
bool GlueSubstrateDialog::invertTopSubstrate() const { return ui->chkInvertTopSubstrate->isChecked(); }

} // namespace Operations
} // namespace Ui
