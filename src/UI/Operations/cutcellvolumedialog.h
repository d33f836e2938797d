#ifndef UI_OPERATIONS_CUTCELLVOLUMEDIALOG_H
#define UI_OPERATIONS_CUTCELLVOLUMEDIALOG_H

#include <QDialog>

#include <array>

class QSlider;
class QSpinBox;

namespace Core {
namespace Operations {
class CutCellVolumeOperation;
}
} // namespace Core

namespace Ui {
class CutCellVolumeBaseDialog;

namespace Operations {

// The cut box of one cell volume, per axis a lower and an upper limit that
// never cross. With Preview on, every change is shown at once.
class CutCellVolumeDialog : public QDialog
{
    Q_OBJECT

public:
    typedef std::array<unsigned, 3> Limits;

    CutCellVolumeDialog(QWidget *parent, Core::Operations::CutCellVolumeOperation *operation);
    ~CutCellVolumeDialog() override;

    void setLimits(const Limits &lower, const Limits &upper, const Limits &counts);
    void getLimits(Limits &lower, Limits &upper) const;

private slots:
    void on_btnReset_clicked();
    void on_sbxXLowerLimit_valueChanged(int value);
    void on_sbxXUpperLimit_valueChanged(int value);
    void on_sbxYLowerLimit_valueChanged(int value);
    void on_sbxYUpperLimit_valueChanged(int value);
    void on_sbxZLowerLimit_valueChanged(int value);
    void on_sbxZUpperLimit_valueChanged(int value);

private:
    void lowerChanged(int axis, int value);
    void upperChanged(int axis, int value);
    void preview();

    Ui::CutCellVolumeBaseDialog *form;
    Core::Operations::CutCellVolumeOperation *operation;
    Limits openedLower;
    Limits openedUpper;
    Limits counts;
    QSpinBox *lowerBox[3];
    QSpinBox *upperBox[3];
    QSlider *lowerSlider[3];
    QSlider *upperSlider[3];
};

} // namespace Operations
} // namespace Ui

#endif
