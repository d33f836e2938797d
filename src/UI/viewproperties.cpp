/*
 * Keeps typed-in camera and lamp settings for a caller to read back. Camera values live only in
 * their spin boxes, while the lamps share one set of boxes and are therefore stored in two
 * parallel vectors. Choosing a lamp loads its values into the boxes, and changes in the boxes are
 * written to the lamp numbered currentLamp. Lamp numbers start at 1 and vector indexes at 0.
 */
#include "UI/viewproperties.h"

#include "ui_viewproperties.h"

#include <cmath>

namespace Ui {

namespace {

const float Pi = std::acos(-1.0f);

} // namespace

// A current lamp beyond the count falls back to lamp 1: with 3 lamps, a request for 5 selects 1.
ViewProperties::ViewProperties(QWidget *parent, unsigned count, unsigned current, int page)
    : QDialog(parent), currentLamp(count < current ? 1 : int(current)), lampCount(count),
      form(new Ui::ViewPropertiesBase)
{
    form->setupUi(this);
    form->tabWidget->setCurrentIndex(page);
    // Both vectors and the combo box must always have lampCount entries, since exists() checks
    // only that number before an index is used.
    lamps.assign(lampCount, Lamp{0, 0, 0});
    visible.assign(lampCount, false);
    for (unsigned i = 1; i <= lampCount; ++i)
        form->lamp_comboBox->addItem(QString("Lamp%1").arg(i));
    form->lamp_comboBox->setCurrentIndex(currentLamp - 1);
    form->addLampButton->setEnabled(lampCount < MaxLamps);

    // Connected after the combo box is filled, so choosing the first lamp above does not run
    // lampchanged() and write to the lamps.
    connect(form->addLampButton, &QPushButton::clicked, this, &ViewProperties::addLamp);
    connect(form->delete_button, &QPushButton::clicked, this, &ViewProperties::deleteLamp);
    connect(form->lamp_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ViewProperties::lampchanged);
    connect(form->radiusDoubleSpinBox_lamp, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ViewProperties::radiusChanged);
    connect(form->angletetaDoubleSpinBox_lamp, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ViewProperties::angletetaChanged);
    connect(form->angleFiDoubleSpinBox_lamp, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ViewProperties::anglefiChanged);
    connect(form->visible_checkBox, &QCheckBox::toggled, this, &ViewProperties::visibleChanged);
}

ViewProperties::~ViewProperties()
{
    delete form;
}

void ViewProperties::setViewPosition(float x, float y)
{
    form->positionXDoubleSpinBox->setValue(x);
    form->positionYDoubleSpinBox->setValue(y);
}

void ViewProperties::setAxisPosition(float x, float y, float z)
{
    form->distanceXDoubleSpinBox->setValue(x);
    form->distanceYDoubleSpinBox->setValue(y);
    form->distanceZDoubleSpinBox->setValue(z);
}

void ViewProperties::setRotation(float x, float y, float z)
{
    form->xAxisDoubleSpinBox->setValue(x);
    form->yAxisDoubleSpinBox->setValue(y);
    form->zAxisDoubleSpinBox->setValue(z);
}

void ViewProperties::setZoom(float zoom)
{
    // A zoom of 0.5 shows as 200 percent, and getZoom() turns 200 back into 0.5.
    form->zoomDoubleSpinBox->setValue(double(1.0f / zoom * 100.0f));
}

void ViewProperties::setLamp(unsigned i, float radius, float azimuth, float elevation, bool on)
{
    if (!exists(i))
        return;
    // Azimuth is stored as theta and elevation as phi, both in radians. A lamp that is not
    // selected keeps these exact values, as the spin boxes never touch it.
    lamps[i - 1] = Lamp{radius, azimuth, elevation};
    visible[i - 1] = on;
    if (int(i) == currentLamp)
        showLamp();
}

std::array<double, 2> ViewProperties::getViewPosition() const
{
    return {{form->positionXDoubleSpinBox->value(), form->positionYDoubleSpinBox->value()}};
}

std::array<double, 3> ViewProperties::getAxisPosition() const
{
    return {{form->distanceXDoubleSpinBox->value(), form->distanceYDoubleSpinBox->value(),
             form->distanceZDoubleSpinBox->value()}};
}

std::array<double, 3> ViewProperties::getRotation() const
{
    return {{form->xAxisDoubleSpinBox->value(), form->yAxisDoubleSpinBox->value(), form->zAxisDoubleSpinBox->value()}};
}

double ViewProperties::getZoom() const
{
    return 100.0 / form->zoomDoubleSpinBox->value();
}

float ViewProperties::getLampRadius(unsigned i) const
{
    return exists(i) ? lamps[i - 1].radius : 0.0f;
}

float ViewProperties::getLampTheta(unsigned i) const
{
    return exists(i) ? lamps[i - 1].theta : 0.0f;
}

float ViewProperties::getLampPhi(unsigned i) const
{
    return exists(i) ? lamps[i - 1].phi : 0.0f;
}

bool ViewProperties::isLampVisible(unsigned i) const
{
    return exists(i) && visible[i - 1];
}

// The spin boxes write what they show back through their slots, clamped to
// their ranges and rounded to two decimals.
void ViewProperties::showLamp()
{
    if (!exists(unsigned(currentLamp)))
        return;
    // Copied before the boxes are set, because their slots write into this same lamp while it is
    // being shown.
    const Lamp lamp = lamps[size_t(currentLamp - 1)];
    const bool on = visible[size_t(currentLamp - 1)];
    form->radiusDoubleSpinBox_lamp->setValue(lamp.radius);
    form->angletetaDoubleSpinBox_lamp->setValue(double(lamp.theta * 180.0f / Pi));
    form->angleFiDoubleSpinBox_lamp->setValue(double(lamp.phi * 180.0f / Pi));
    form->visible_checkBox->setChecked(on);
}

void ViewProperties::radiusChanged(double v)
{
    if (exists(unsigned(currentLamp)))
        lamps[size_t(currentLamp - 1)].radius = float(v);
}

void ViewProperties::angletetaChanged(double v)
{
    // The box shows degrees and the lamp keeps radians: 90 is stored as about 1.571.
    if (exists(unsigned(currentLamp)))
        lamps[size_t(currentLamp - 1)].theta = float(Pi * v / 180.0);
}

void ViewProperties::anglefiChanged(double v)
{
    if (exists(unsigned(currentLamp)))
        lamps[size_t(currentLamp - 1)].phi = float(Pi * v / 180.0);
}

void ViewProperties::visibleChanged(bool on)
{
    if (exists(unsigned(currentLamp)))
        visible[size_t(currentLamp - 1)] = on;
}

void ViewProperties::lampchanged(int index)
{
    // Qt reports -1 when the combo box has no choice.
    if (index < 0)
        return;
    // Must change before showLamp(), or the slots it sets off would write the new lamp's values
    // into the old one.
    currentLamp = index + 1;
    showLamp();
}

void ViewProperties::addLamp()
{
    if (lampCount >= MaxLamps)
        return;
    ++lampCount;
    // The data is added before the combo box changes, because the selection below runs
    // lampchanged(), which already reads the new entry.
    lamps.push_back(Lamp{0, 0, 0});
    visible.push_back(true);
    form->addLampButton->setEnabled(lampCount < MaxLamps);
    form->lamp_comboBox->addItem(QString("Lamp%1").arg(lampCount));
    form->lamp_comboBox->setCurrentIndex(int(lampCount) - 1);
}

void ViewProperties::deleteLamp()
{
    if (lampCount <= 1)
        return;
    // With 3 lamps and lamp 2 deleted, the old lamp 3 moves to index 1 and is shown as lamp 2,
    // while the item "Lamp3" disappears.
    const size_t gone = size_t(currentLamp - 1);
    // The count and vectors shrink before removeItem(), which can run lampchanged() at once when
    // the last lamp was selected.
    --lampCount;
    lamps.erase(lamps.begin() + long(gone));
    visible.erase(visible.begin() + long(gone));
    form->addLampButton->setEnabled(lampCount < MaxLamps);
    // The items stay numbered 1 … count; removing the current last item moves the choice up.
    form->lamp_comboBox->removeItem(int(lampCount));
    currentLamp = std::min(currentLamp, int(lampCount));
    // Needed when the selected number stays the same: the combo box then sends no signal, though
    // another lamp now has that number.
    showLamp();
}

} // namespace Ui
