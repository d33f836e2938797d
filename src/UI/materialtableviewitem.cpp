/*
 * Feeds the materials table from a vector copied once from the MaterialFactory, so edits stay in
 * this model until a caller fetches them with getMaterials(). A table row is the index into that
 * vector, and new rows go at the end, so existing rows keep their numbers. Edits pass through
 * setData() and growth through insertRows(), and both tell the attached views.
 */
#include "UI/materialtableviewitem.h"

#include "Model/Materials/materialfactory.h"

#include <QColor>

namespace Ui {

MaterialTableViewItem::MaterialTableViewItem(QObject *parent)
    : QAbstractTableModel(parent), materials(Model::Materials::MaterialFactory::instance()->getMaterials())
{
}

int MaterialTableViewItem::rowCount(const QModelIndex &) const
{
    return int(materials.size());
}

int MaterialTableViewItem::columnCount(const QModelIndex &) const
{
    return 3;
}

QVariant MaterialTableViewItem::data(const QModelIndex &index, int role) const
{
    // The editors read the edit role: they open on the value shown.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const Model::Materials::Material &material = materials[size_t(index.row())];
    switch (index.column()) {
    case 0:
        return material.getId();
    case 1:
        return material.getName();
    case 2: {
        const Model::Materials::Material::Color c = material.getColor();
        // Stored components run from 0 to 1 and QColor takes 0 to 255; the cast cuts the fraction
        // off, so 0.5 gives 127.
        return QColor(int(c[0] * 255.0f), int(c[1] * 255.0f), int(c[2] * 255.0f), int(c[3] * 255.0f));
    }
    default:
        return QVariant();
    }
}

QVariant MaterialTableViewItem::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QString::number(section + 1);
    switch (section) {
    case 0:
        return tr("Material Id");
    case 1:
        return tr("Material Name");
    case 2:
        return tr("Color");
    default:
        return QVariant();
    }
}

Qt::ItemFlags MaterialTableViewItem::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Ids are set only when a row is created; setData() refuses column 0 as well.
    if (index.column() != 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool MaterialTableViewItem::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::EditRole || index.column() == 0)
        return false;
    Model::Materials::Material &material = materials[size_t(index.row())];
    if (index.column() == 1) {
        material.setName(value.toString());
    } else if (index.column() == 2) {
        const QColor color = value.value<QColor>();
        // Nothing that is not a colour is stored.
        if (!color.isValid())
            return false;
        // The reverse of data(): a channel of 51 is stored as 0.2.
        material.setColor(float(color.red()) / 255.0f, float(color.green()) / 255.0f, float(color.blue()) / 255.0f,
                          float(color.alpha()) / 255.0f);
    } else {
        return false;
    }
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

// Tries numbers upwards from 3 and rescans the whole vector for each one: with ids 3, 4 and 6
// present it returns 5.
unsigned MaterialTableViewItem::freeId() const
{
    unsigned candidate = 3;
    for (;;) {
        bool taken = false;
        for (const Model::Materials::Material &m : materials) {
            if (m.getId() == candidate) {
                taken = true;
                break;
            }
        }
        if (!taken)
            return candidate;
        ++candidate;
    }
}

bool MaterialTableViewItem::insertRows(int, int count, const QModelIndex &)
{
    if (count <= 0)
        return false;
    const int first = rowCount();
    // Qt wants the range announced before the vector grows. With 4 rows and a count of 2 the new
    // rows are 4 to 5.
    beginInsertRows(QModelIndex(), first, first + count - 1);
    // Each material is stored before the next freeId() call, so several rows added at once get
    // different ids.
    for (int i = 0; i < count; ++i)
        materials.push_back(Model::Materials::Material(freeId(), QStringLiteral("New Material"), 1.0f, 1.0f, 1.0f,
                                                       0.5f, 0.5f, 0.5f, 1.0f));
    endInsertRows();
    return true;
}

bool MaterialTableViewItem::insertColumns(int, int, const QModelIndex &)
{
    return false;
}

bool MaterialTableViewItem::removeColumns(int, int, const QModelIndex &)
{
    return false;
}

} // namespace Ui
