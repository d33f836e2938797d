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

    // append and enableOk together: the box holds the list, and the dialog's
    // OK is disabled while the list is empty.
    static void fill(QComboBox *box, const std::vector<Model::Materials::Material> &materials,
                     QDialogButtonBox *buttons);
    // The compatible materials of the process of this name (none when the
    // registry lacks it).
    static void fillForProcess(QComboBox *box, const QString &processName, QDialogButtonBox *buttons);
    // Every material of the registry, in id order.
    static void fillAll(QComboBox *box, QDialogButtonBox *buttons);
    // Widens the popup list of any combo box to its widest item: the style
    // sizes the popup a few pixels short and cuts long names in the middle.
    static void fitPopup(QComboBox *box);
};

} // namespace Operations
} // namespace Ui

#endif
