#ifndef UI_OPERATIONS_ISOTROPICDEPOSITIONDIALOG_H
#define UI_OPERATIONS_ISOTROPICDEPOSITIONDIALOG_H

#include <QDialog>

namespace Ui {
class IsotropicDepositionForm;

namespace Operations {

// The options of the isotropic deposition: film thickness and a material
// compatible with the process "CVD".
class IsotropicDepositionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit IsotropicDepositionDialog(QWidget *parent = nullptr);
    ~IsotropicDepositionDialog() override;

    double thickness() const;
    unsigned material() const;

private:
    Ui::IsotropicDepositionForm *ui;
};

} // namespace Operations
} // namespace Ui

#endif
