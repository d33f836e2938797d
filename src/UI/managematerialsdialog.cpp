#include "UI/managematerialsdialog.h"

#include "UI/coloritemdelegate.h"
#include "UI/materialtableviewitem.h"

#include "ui_managematerialsdialog.h"

#include <QTableView>

namespace Ui {

ManageMaterialsDialog::ManageMaterialsDialog(QWidget *parent)
    : QDialog(parent), form(new Ui::ManageMaterialsBaseDialog), delegate(new ColorItemDelegate)
{
    form->setupUi(this);
    model = new MaterialTableViewItem(this);
    form->tvwMaterials->setModel(model);
    form->tvwMaterials->setItemDelegateForColumn(2, delegate);
    // The names are as wide as their longest one, as it is typed too.
    fitNameColumn();
    connect(model, &QAbstractItemModel::dataChanged, this, &ManageMaterialsDialog::fitNameColumn);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ManageMaterialsDialog::fitNameColumn);
}

void ManageMaterialsDialog::fitNameColumn()
{
    QTableView *view = form->tvwMaterials;
    const int before = view->columnWidth(NameColumn);
    view->resizeColumnToContents(NameColumn);
    if (view->columnWidth(NameColumn) < before)
        view->setColumnWidth(NameColumn, before);
}

ManageMaterialsDialog::~ManageMaterialsDialog()
{
    // The view goes with the form's widgets; the delegate it used is ours.
    form->tvwMaterials->setItemDelegateForColumn(2, nullptr);
    delete delegate;
    delete form;
}

std::vector<Model::Materials::Material> ManageMaterialsDialog::materials() const
{
    return model->getMaterials();
}

void ManageMaterialsDialog::on_btnAddMaterial_clicked()
{
    // The model ignores the 0 and appends the row at the end.
    model->insertRows(0, 1, QModelIndex());
}

} // namespace Ui
