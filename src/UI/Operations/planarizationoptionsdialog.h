#ifndef UI_OPERATIONS_PLANARIZATIONOPTIONSDIALOG_H
#define UI_OPERATIONS_PLANARIZATIONOPTIONSDIALOG_H

#include <QDialog>

namespace Ui {
class PlanarizationOptionsBaseDialog;

namespace Operations {

// The band the planarization keeps: minimum and maximum height in cells. The
// minimum never exceeds the maximum.
class PlanarizationOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PlanarizationOptionsDialog(QWidget *parent = nullptr);
    ~PlanarizationOptionsDialog() override;

    // Both heights limited to h; the maximum starts at h.
    void setHeightLimit(unsigned h);
    unsigned minimumHeight() const;
    unsigned maximumHeight() const;

private slots:
    void updateMinimumLimits(int value);

private:
    Ui::PlanarizationOptionsBaseDialog *ui;
};

} // namespace Operations
} // namespace Ui

#endif
