#ifndef UI_OPERATIONS_ELECTRODEPOSITIONDIALOG_H
#define UI_OPERATIONS_ELECTRODEPOSITIONDIALOG_H

#include <QDialog>

namespace Ui {
class ElectrodepositionForm;

namespace Operations {

// The options of the electroplating: film thickness, film material and
// conducting material, both lists with every material.
class ElectrodepositionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ElectrodepositionDialog(QWidget *parent = nullptr);
    ~ElectrodepositionDialog() override;

    double thickness() const;
    unsigned material() const;
    unsigned conductingMaterial() const;

private:
    Ui::ElectrodepositionForm *ui;
};

} // namespace Operations
} // namespace Ui

#endif
