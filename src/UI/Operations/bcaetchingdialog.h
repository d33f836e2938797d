#ifndef UI_OPERATIONS_BCAETCHINGDIALOG_H
#define UI_OPERATIONS_BCAETCHINGDIALOG_H

#include <QDialog>

namespace Ui {
class BCAEtchingBaseDialog;

namespace Operations {

// The etch depth of the atom-by-atom silicon wet etches.
class BCAEtchingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BCAEtchingDialog(QWidget *parent = nullptr);
    ~BCAEtchingDialog() override;

    double etchDepth() const;

private:
    Ui::BCAEtchingBaseDialog *ui;
};

} // namespace Operations
} // namespace Ui

#endif
