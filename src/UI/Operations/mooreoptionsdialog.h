#ifndef UI_OPERATIONS_MOOREOPTIONSDIALOG_H
#define UI_OPERATIONS_MOOREOPTIONSDIALOG_H

#include "Model/Materials/material.h"

#include <QDialog>

#include <vector>

namespace Ui {
class MooreOptionsBaseDialog;

namespace Operations {

// The options of the Moore deposition and etching: a material and a number
// of cell layers, under a label the observer gives.
class MooreOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MooreOptionsDialog(QWidget *parent = nullptr);
    ~MooreOptionsDialog() override;

    void setLabelText(const QString &text);
    // Appends the materials to the list.
    void setMaterials(const std::vector<Model::Materials::Material> &materials);

    unsigned material() const;
    int value() const;

private:
    Ui::MooreOptionsBaseDialog *ui;
};

} // namespace Operations
} // namespace Ui

#endif
