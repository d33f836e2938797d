/*
 * Edits a cut box through paired sliders and spin boxes, three axes with a lower and an upper
 * limit each. The spin boxes are the reference: sliders mirror them, and their change slots push
 * the opposite limit away when the two would meet, then send the box to the operation if Preview
 * is checked. setLimits() sets the ranges and should precede any use of the limits.
 */
#include "UI/Operations/cutcellvolumedialog.h"

#include "Core/Operations/cutcellvolumeoperation.h"

#include "ui_cutcellvolumedialog.h"

namespace Ui {
namespace Operations {

CutCellVolumeDialog::CutCellVolumeDialog(QWidget *parent, Core::Operations::CutCellVolumeOperation *op)
    : QDialog(parent), form(new Ui::CutCellVolumeBaseDialog), operation(op), openedLower{{0, 0, 0}},
      openedUpper{{0, 0, 0}}, counts{{0, 0, 0}}
{
    // setupUi() connects the on_..._valueChanged slots by name, so renaming a widget or slot
    // breaks the link without a compile error.
    form->setupUi(this);
    lowerBox[0] = form->sbxXLowerLimit;
    lowerBox[1] = form->sbxYLowerLimit;
    lowerBox[2] = form->sbxZLowerLimit;
    upperBox[0] = form->sbxXUpperLimit;
    upperBox[1] = form->sbxYUpperLimit;
    upperBox[2] = form->sbxZUpperLimit;
    lowerSlider[0] = form->sldXLowerLimit;
    lowerSlider[1] = form->sldYLowerLimit;
    lowerSlider[2] = form->sldZLowerLimit;
    upperSlider[0] = form->sldXUpperLimit;
    upperSlider[1] = form->sldYUpperLimit;
    upperSlider[2] = form->sldZUpperLimit;
    for (int a = 0; a < 3; ++a) {
        // Linking both ways doesn't loop: setValue() emits valueChanged() only when the value
        // really changes.
        connect(lowerSlider[a], &QSlider::valueChanged, lowerBox[a], &QSpinBox::setValue);
        connect(lowerBox[a], QOverload<int>::of(&QSpinBox::valueChanged), lowerSlider[a], &QSlider::setValue);
        connect(upperSlider[a], &QSlider::valueChanged, upperBox[a], &QSpinBox::setValue);
        connect(upperBox[a], QOverload<int>::of(&QSpinBox::valueChanged), upperSlider[a], &QSlider::setValue);
    }
}

CutCellVolumeDialog::~CutCellVolumeDialog()
{
    delete form;
}

void CutCellVolumeDialog::setLimits(const Limits &lower, const Limits &upper, const Limits &n)
{
    openedLower = lower;
    openedUpper = upper;
    counts = n;
    for (int a = 0; a < 3; ++a) {
        const int size = int(n[a]);
        // Lower limits run from 0 to size - 1 and upper ones from 1 to size, so a gap of one
        // always fits. Ranges come before values because a value outside the current range would
        // be clamped.
        upperSlider[a]->setRange(1, size);
        upperBox[a]->setRange(1, size);
        lowerSlider[a]->setRange(0, size - 1);
        lowerBox[a]->setRange(0, size - 1);
    }
    for (int a = 0; a < 3; ++a) {
        lowerBox[a]->setValue(int(lower[a]));
        upperBox[a]->setValue(int(upper[a]));
    }
}

void CutCellVolumeDialog::getLimits(Limits &lower, Limits &upper) const
{
    for (int a = 0; a < 3; ++a) {
        lower[a] = unsigned(lowerBox[a]->value());
        upper[a] = unsigned(upperBox[a]->value());
    }
}

// Keeps lower below upper. With upper at 5, a lower limit of 7 moves upper to 8. That change
// enters upperChanged(), which finds 7 < 8 and pushes nothing back, so the exchange ends there.
void CutCellVolumeDialog::lowerChanged(int axis, int value)
{
    if (value >= upperBox[axis]->value())
        upperBox[axis]->setValue(value + 1);
    preview();
}

// Mirror case: with lower at 5, an upper limit of 3 moves lower to 2.
void CutCellVolumeDialog::upperChanged(int axis, int value)
{
    if (lowerBox[axis]->value() >= value)
        lowerBox[axis]->setValue(value - 1);
    preview();
}

void CutCellVolumeDialog::preview()
{
    // Without an operation or with Preview off, changes stay in the dialog until getLimits() is
    // called.
    if (!form->chkPreview->isChecked() || !operation)
        return;
    Limits lower, upper;
    getLimits(lower, upper);
    operation->setCutPlanes(lower, upper, true);
}

void CutCellVolumeDialog::on_btnReset_clicked()
{
    // Restores the full volume, not the limits the dialog was opened with. The values pass through
    // the change slots, so an active preview follows.
    for (int a = 0; a < 3; ++a) {
        lowerBox[a]->setValue(0);
        upperBox[a]->setValue(int(counts[a]));
    }
}

// Axis numbers 0, 1 and 2 match the order in which the constructor fills the widget arrays.
void CutCellVolumeDialog::on_sbxXLowerLimit_valueChanged(int value) { lowerChanged(0, value); }
void CutCellVolumeDialog::on_sbxXUpperLimit_valueChanged(int value) { upperChanged(0, value); }
void CutCellVolumeDialog::on_sbxYLowerLimit_valueChanged(int value) { lowerChanged(1, value); }
void CutCellVolumeDialog::on_sbxYUpperLimit_valueChanged(int value) { upperChanged(1, value); }
void CutCellVolumeDialog::on_sbxZLowerLimit_valueChanged(int value) { lowerChanged(2, value); }
void CutCellVolumeDialog::on_sbxZUpperLimit_valueChanged(int value) { upperChanged(2, value); }

} // namespace Operations
} // namespace Ui
