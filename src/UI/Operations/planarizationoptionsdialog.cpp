/*
 * Lets the user choose a minimum and a maximum height through two spin boxes. The maximum box
 * drives the other: each change of its value becomes the upper bound of the minimum box, which
 * pulls its own value down if needed.
 */
#include "UI/Operations/planarizationoptionsdialog.h"

#include "ui_planarizationoptionsdialog.h"

#include <climits>

namespace Ui {
namespace Operations {

PlanarizationOptionsDialog::PlanarizationOptionsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::PlanarizationOptionsBaseDialog)
{
    ui->setupUi(this);
    connect(ui->sbxMaximumHeight, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &PlanarizationOptionsDialog::updateMinimumLimits);
}

PlanarizationOptionsDialog::~PlanarizationOptionsDialog()
{
    delete ui;
}

void PlanarizationOptionsDialog::setHeightLimit(unsigned h)
{
    const int limit = h > unsigned(INT_MAX) ? INT_MAX : int(h);
    ui->sbxMaximumHeight->setMaximum(limit);
    // The signal fires only if the value really changes, so the minimum's bound is also set
    // directly below.
    ui->sbxMaximumHeight->setValue(limit);
    ui->sbxMinimumHeight->setMaximum(limit);
}

unsigned PlanarizationOptionsDialog::minimumHeight() const
{
    return unsigned(ui->sbxMinimumHeight->value());
}

unsigned PlanarizationOptionsDialog::maximumHeight() const
{
    return unsigned(ui->sbxMaximumHeight->value());
}

void PlanarizationOptionsDialog::updateMinimumLimits(int value)
{
    ui->sbxMinimumHeight->setMaximum(value);
}

} // namespace Operations
} // namespace Ui
