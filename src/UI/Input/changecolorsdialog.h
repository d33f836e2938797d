#ifndef UI_INPUT_CHANGECOLORSDIALOG_H
#define UI_INPUT_CHANGECOLORSDIALOG_H

#include "Util/vector3d.h"

#include <QDialog>

class QPushButton;

namespace Ui {
class ChangeColorsDialogForm;

namespace Input {

// Chooses the view's colour scheme and its custom colours. Works on copies;
// only applyColors, after OK, writes the colour table.
class ChangeColorsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChangeColorsDialog(QWidget *parent = nullptr);
    ~ChangeColorsDialog() override;

    // Selects the scheme and writes the four colours into the custom column.
    void applyColors();

    int getScheme() const { return scheme; }

public slots:
    void loadDefaultColor();
    void loadLowColor();
    void changeBgColor();
    void changeGridColor();
    void changeObjectColor();
    void changeOutlineColor();

private:
    void loadScheme(int scheme);
    void updateButtonColors();
    void pickColor(Util::Vector3D &color);

    Ui::ChangeColorsDialogForm *form;
    int scheme;
    Util::Vector3D backgroundColor;
    Util::Vector3D gridColor;
    Util::Vector3D objectColor;
    Util::Vector3D outlineColor;
};

} // namespace Input
} // namespace Ui

#endif
