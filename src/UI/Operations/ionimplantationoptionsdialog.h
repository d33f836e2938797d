#ifndef UI_OPERATIONS_IONIMPLANTATIONOPTIONSDIALOG_H
#define UI_OPERATIONS_IONIMPLANTATIONOPTIONSDIALOG_H

#include <QDialog>

namespace Ui {
class IonImplantationOptionsBaseDialog;

namespace Operations {

// The options of the ion implantation: the doped material (the process "Ion
// Implantation" without silicon and polysilicon), depth and annealing distance.
class IonImplantationOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit IonImplantationOptionsDialog(QWidget *parent = nullptr);
    ~IonImplantationOptionsDialog() override;

    unsigned dopedMaterial() const;
    float implantationDepth() const;
    float annealingDistance() const;

private:
    Ui::IonImplantationOptionsBaseDialog *ui;
};

} // namespace Operations
} // namespace Ui

#endif
