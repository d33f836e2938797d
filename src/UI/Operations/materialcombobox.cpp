/*
 * Fills the material combo boxes of the option dialogs and reads the choice back. The fill
 * variants differ in where their materials come from and all end in fill, which appends the items
 * and then sets the OK button. append stores the id as user data, which currentMaterial reads.
 */
#include "UI/Operations/materialcombobox.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"

#include <QColor>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionMenuItem>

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
    // Measured after the items are in, as the width depends on their texts and icons.
    fitPopup(box);
}

void MaterialComboBox::fitPopup(QComboBox *box)
{
    const QFontMetrics metrics = box->fontMetrics();
    QStyleOptionMenuItem item;
    // Takes over the box's palette, state and font metrics, so the style measures as it would for
    // this widget.
    item.initFrom(box);
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.maxIconWidth = box->iconSize().width() + 4;
    item.font = box->font();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        item.text = box->itemText(i);
        item.icon = box->itemIcon(i);
        // The text and, beside it, the icon, in the room a menu item gives them.
        const QSize text(metrics.horizontalAdvance(item.text) + item.maxIconWidth, metrics.height());
        widest = qMax(widest, box->style()->sizeFromContents(QStyle::CT_MenuItem, &item, text, box).width());
    }
    QAbstractItemView *view = box->view();
    // The view's frame takes room on both sides of the items. For a widest item of 200 and a frame
    // of 1 the minimum is 202.
    view->setMinimumWidth(widest + 2 * view->frameWidth());
}

unsigned MaterialComboBox::currentMaterial(const QComboBox *box)
{
    // An empty box has index -1, whose data is an invalid QVariant, and toUInt turns that into 0.
    return box->itemData(box->currentIndex(), Qt::UserRole).toUInt();
}

void MaterialComboBox::enableOk(QDialogButtonBox *buttons, const QComboBox *box)
{
    // button returns null when the button box has no OK button.
    if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
        ok->setEnabled(box->count() > 0);
}

void MaterialComboBox::fill(QComboBox *box, const std::vector<Model::Materials::Material> &materials,
                            QDialogButtonBox *buttons)
{
    // The items must be in before enableOk counts them. The count covers the whole box, including
    // items present before this call.
    append(box, materials);
    enableOk(buttons, box);
}

void MaterialComboBox::fillForProcess(QComboBox *box, const QString &processName, QDialogButtonBox *buttons)
{
    fill(box, Model::Process::ProcessFactory::instance()->getProcess(processName).getCompatibleMaterials(),
         buttons);
}

void MaterialComboBox::fillAll(QComboBox *box, QDialogButtonBox *buttons)
{
    fill(box, Model::Materials::MaterialFactory::instance()->getMaterials(), buttons);
}

} // namespace Operations
} // namespace Ui
