#include "UI/coloritemdelegate.h"

#include <QColorDialog>

namespace Ui {

ColorItemDelegate::ColorItemDelegate(QObject *parent) : QItemDelegate(parent)
{
}

QWidget *ColorItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QVariant shown = index.data(Qt::DisplayRole);
    const QColor initial = shown.canConvert<QColor>() && shown.userType() == QMetaType::QColor ? shown.value<QColor>()
                                                                                               : QColor();
    QColorDialog *dialog = new QColorDialog(initial, parent);
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    // The picker is a window of its own: closing it ends the edit, and only
    // its OK commits a colour (setModelData checks the result).
    ColorItemDelegate *self = const_cast<ColorItemDelegate *>(this);
    connect(dialog, &QDialog::finished, self, [self, dialog]() {
        emit self->commitData(dialog);
        emit self->closeEditor(dialog);
    });
    return dialog;
}

void ColorItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QColorDialog *dialog = qobject_cast<QColorDialog *>(editor);
    if (!dialog || dialog->result() != QDialog::Accepted)
        return;
    QMap<int, QVariant> roles;
    roles.insert(Qt::EditRole, dialog->currentColor());
    model->setItemData(index, roles);
}

} // namespace Ui
