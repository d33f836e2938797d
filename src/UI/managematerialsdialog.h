// The guard differs from the form header's (ui_managematerialsdialog.h uses UI_MANAGEMATERIALSDIALOG_H).
#ifndef KELVANE_UI_MANAGEMATERIALSDIALOG_H
#define KELVANE_UI_MANAGEMATERIALSDIALOG_H

#include "Model/Materials/material.h"

#include <QDialog>

#include <vector>

namespace Ui {
class ManageMaterialsBaseDialog;
class ColorItemDelegate;
class MaterialTableViewItem;

// The materials editor: a table over a copy of the registry's materials;
// rows are added and edited, never removed.
class ManageMaterialsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageMaterialsDialog(QWidget *parent = nullptr);
    ~ManageMaterialsDialog() override;

    std::vector<Model::Materials::Material> materials() const;

private slots:
    void on_btnAddMaterial_clicked();
    void fitNameColumn();

private:
    static const int NameColumn = 1;

    Ui::ManageMaterialsBaseDialog *form;
    ColorItemDelegate *delegate;
    MaterialTableViewItem *model;
};

} // namespace Ui

#endif
