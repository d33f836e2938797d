#ifndef UI_OPERATIONS_SIMPLEOXIDATIONOPTIONSDIALOG_H
#define UI_OPERATIONS_SIMPLEOXIDATIONOPTIONSDIALOG_H

#include <QDialog>

namespace Ui {
class SimpleOxidationOptionsBaseDialog;

namespace Operations {

// The options of the thermal oxidation: an oxide thickness in cell units, or
// time, temperature and pressure with the cell units per micron.
class SimpleOxidationOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SimpleOxidationOptionsDialog(QWidget *parent = nullptr);
    ~SimpleOxidationOptionsDialog() override;

    double micronConversion() const;
    double oxidationPressure() const;
    double oxidationTemperature() const;
    double oxidationTime() const;
    double oxideThickness() const;
    bool isOxidationTimeSet() const;
    bool isOxideThicknessSet() const;

private:
    Ui::SimpleOxidationOptionsBaseDialog *ui;
};

} // namespace Operations
} // namespace Ui

#endif
