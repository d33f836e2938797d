#include "UI/Operations/materialcombobox.h"

#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPixmap>
#include <QPushButton>

namespace Ui {
namespace Operations {

QIcon MaterialComboBox::icon(const Model::Materials::Material &material)
{
    const Model::Materials::Material::Color c = material.getColor();
    QPixmap pixmap(100, 100);
    pixmap.fill(QColor(int(c[0] * 255.0f), int(c[1] * 255.0f), int(c[2] * 255.0f), int(c[3] * 255.0f)));
    return QIcon(pixmap);
}

void MaterialComboBox::append(QComboBox *box, const std::vector<Model::Materials::Material> &materials)
{
    for (const Model::Materials::Material &material : materials)
        box->addItem(icon(material), material.getName(), QVariant(material.getId()));
}

unsigned MaterialComboBox::currentMaterial(const QComboBox *box)
{
    return box->itemData(box->currentIndex(), Qt::UserRole).toUInt();
}

void MaterialComboBox::enableOk(QDialogButtonBox *buttons, const QComboBox *box)
{
    if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
        ok->setEnabled(box->count() > 0);
}

} // namespace Operations
} // namespace Ui
