#ifndef UI_OPERATIONS_SPINCOATINGOPTIONSDIALOG_H
#define UI_OPERATIONS_SPINCOATINGOPTIONSDIALOG_H

#include "Model/Materials/material.h"

#include <QDialog>

#include <vector>

namespace Ui {
class SpinCoatingOptionsBaseDialog;

namespace Operations {

// The options of "Pour Material": the material poured and the height up to
// which it fills.
class SpinCoatingOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SpinCoatingOptionsDialog(QWidget *parent = nullptr);
    ~SpinCoatingOptionsDialog() override;

    // Appends one item per material.
    void setMaterials(const std::vector<Model::Materials::Material> &materials);
    // The height's maximum; its value stays.
    void setHeightLimit(unsigned h);
    unsigned material() const;
    unsigned depositionHeight() const;

private:
    Ui::SpinCoatingOptionsBaseDialog *ui;
};

} // namespace Operations
} // namespace Ui

#endif
