/*
 * Edits a working copy of four colors and a scheme number, taken from the global color table when
 * the dialog is built. Loading a preset replaces all four colors, while picking one changes that
 * color and switches to the custom scheme. Either way the buttons are repainted from the copy. The
 * table itself changes only in applyColors(), so dropping the dialog without that call discards
 * the edits.
 */
#include "UI/Input/changecolorsdialog.h"

#include "Util/colortable.h"

#include "ui_changecolorsdialog.h"

#include <QColor>
#include <QColorDialog>

namespace Ui {
namespace Input {

namespace {

// The fourth component of the table's color is dropped; the dialog works with three.
Util::Vector3D colorOf(int role, int scheme)
{
    const Util::Vector4D c = Util::ColorTable::getColor(role, scheme);
    return Util::Vector3D(c[0], c[1], c[2]);
}

// The integer part of the component times 255.
int channel(double component)
{
    return int(component * 255.0);
}

// Each channel becomes two hex digits, padded with zero: (1.0, 0.5, 0.0) gives 255, 127, 0 and so
// #ff7f00. Components must lie in 0 to 1, or the result is no six-digit color.
QString buttonStyle(const Util::Vector3D &c)
{
    return QStringLiteral("background-color : #%1%2%3;\n")
               .arg(channel(c[0]), 2, 16, QChar('0'))
               .arg(channel(c[1]), 2, 16, QChar('0'))
               .arg(channel(c[2]), 2, 16, QChar('0')) +
           QStringLiteral("border: none;");
}

} // namespace

ChangeColorsDialog::ChangeColorsDialog(QWidget *parent)
    : QDialog(parent), form(new Ui::ChangeColorsDialogForm), scheme(Util::ColorTable::getScheme())
{
    backgroundColor = colorOf(Util::BackgroundColor, scheme);
    gridColor = colorOf(Util::GridColor, scheme);
    objectColor = colorOf(Util::DefaultObjectColor, scheme);
    outlineColor = colorOf(Util::DefaultObjectOutlineColor, scheme);
    form->setupUi(this);
    // Needs the buttons that setupUi() creates.
    updateButtonColors();
}

ChangeColorsDialog::~ChangeColorsDialog()
{
    delete form;
}

void ChangeColorsDialog::applyColors()
{
    Util::ColorTable::setScheme(scheme);
    // The custom column is written whatever the scheme.
    Util::ColorTable::setCustomColor(Util::BackgroundColor, backgroundColor);
    Util::ColorTable::setCustomColor(Util::GridColor, gridColor);
    Util::ColorTable::setCustomColor(Util::DefaultObjectColor, objectColor);
    Util::ColorTable::setCustomColor(Util::DefaultObjectOutlineColor, outlineColor);
}

// Only the working copy changes here, so presets can be tried without touching the table.
void ChangeColorsDialog::loadScheme(int s)
{
    scheme = s;
    backgroundColor = colorOf(Util::BackgroundColor, s);
    gridColor = colorOf(Util::GridColor, s);
    objectColor = colorOf(Util::DefaultObjectColor, s);
    outlineColor = colorOf(Util::DefaultObjectOutlineColor, s);
    updateButtonColors();
}

void ChangeColorsDialog::loadDefaultColor()
{
    loadScheme(Util::DefaultScheme);
}

void ChangeColorsDialog::loadLowColor()
{
    loadScheme(Util::LowScheme);
}

void ChangeColorsDialog::changeBgColor()
{
    pickColor(backgroundColor);
    updateButtonColors();
}

void ChangeColorsDialog::changeGridColor()
{
    pickColor(gridColor);
    updateButtonColors();
}

void ChangeColorsDialog::changeObjectColor()
{
    pickColor(objectColor);
    updateButtonColors();
}

void ChangeColorsDialog::changeOutlineColor()
{
    pickColor(outlineColor);
    updateButtonColors();
}

void ChangeColorsDialog::updateButtonColors()
{
    form->btnBgColor->setStyleSheet(buttonStyle(backgroundColor));
    form->btnGridColor->setStyleSheet(buttonStyle(gridColor));
    form->btnDefObjColor->setStyleSheet(buttonStyle(objectColor));
    form->btnDefOutColor->setStyleSheet(buttonStyle(outlineColor));
}

void ChangeColorsDialog::pickColor(Util::Vector3D &color)
{
    const QColor initial(channel(color[0]), channel(color[1]), channel(color[2]), 255);
    const QColor picked = QColorDialog::getColor(initial, this, tr("Select new color"));
    // Cancelling the color dialog returns an invalid color; the color and the scheme then stay as
    // they were.
    if (!picked.isValid())
        return;
    color = Util::Vector3D(float(picked.redF()), float(picked.greenF()), float(picked.blueF()));
    // The four colors may no longer match a preset. The other three keep their values, so changing
    // the grid after loading the low scheme gives a custom scheme with three low colors.
    scheme = Util::CustomScheme;
}

} // namespace Input
} // namespace Ui
