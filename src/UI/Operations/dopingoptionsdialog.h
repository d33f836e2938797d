#ifndef UI_OPERATIONS_DOPINGOPTIONSDIALOG_H
#define UI_OPERATIONS_DOPINGOPTIONSDIALOG_H

#include <QDialog>

namespace Ui {
class DopingOptionsBaseDialog;

namespace Operations {

// The options of the doping: the doped material (the compatible materials of
// "Simple Doping" but Si and Poly-Si) and the depth. OK is disabled while the
// list is empty.
class DopingOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DopingOptionsDialog(QWidget *parent = nullptr);
    ~DopingOptionsDialog() override;

    float dopingDepth() const;
    // 0 when the list is empty.
    int dopedMaterial() const;

private:
    Ui::DopingOptionsBaseDialog *ui;
};

} // namespace Operations
} // namespace Ui

#endif
