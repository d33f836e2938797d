#ifndef UI_MATERIALTABLEVIEWITEM_H
#define UI_MATERIALTABLEVIEWITEM_H

#include "Model/Materials/material.h"

#include <QAbstractTableModel>

#include <vector>

namespace Ui {

// The table of the materials editor over a copy of the registry's materials:
// id (read only), name and colour.
class MaterialTableViewItem : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit MaterialTableViewItem(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Appends count "New Material" rows with the smallest free ids from 3 on,
    // wherever row points.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeColumns(int column, int count, const QModelIndex &parent = QModelIndex()) override;

    const std::vector<Model::Materials::Material> &getMaterials() const { return materials; }

private:
    unsigned freeId() const;

    std::vector<Model::Materials::Material> materials;
};

} // namespace Ui

#endif
