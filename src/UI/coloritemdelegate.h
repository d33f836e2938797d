#ifndef UI_COLORITEMDELEGATE_H
#define UI_COLORITEMDELEGATE_H

#include <QItemDelegate>

namespace Ui {

// Edits a colour cell with a colour dialog that shows the alpha channel.
class ColorItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ColorItemDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Commits the picked colour only when the dialog was closed with OK.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace Ui

#endif
