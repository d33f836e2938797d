#ifndef UI_OPERATIONS_MATERIALCOMBOBOX_H
#define UI_OPERATIONS_MATERIALCOMBOBOX_H

#include "Model/Materials/material.h"

#include <QIcon>

#include <vector>

class QComboBox;
class QDialogButtonBox;

namespace Ui {
namespace Operations {

// The material lists of the option dialogs: one item per material with a
// 100 × 100 icon of its colour, its name as text and its id as unsigned user
// data.
class MaterialComboBox
{
public:
    // Appends one item per material, in list order.
    static void append(QComboBox *box, const std::vector<Model::Materials::Material> &materials);
    // The id of the current item, or 0 (empty) when the box is empty.
    static unsigned currentMaterial(const QComboBox *box);
    // The icon: each colour channel times 255 in single precision, truncated.
    static QIcon icon(const Model::Materials::Material &material);
    // A dialog whose material list is empty cannot be confirmed.
    static void enableOk(QDialogButtonBox *buttons, const QComboBox *box);
};

} // namespace Operations
} // namespace Ui

#endif
