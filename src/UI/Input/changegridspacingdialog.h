#ifndef UI_INPUT_CHANGEGRIDSPACINGDIALOG_H
#define UI_INPUT_CHANGEGRIDSPACINGDIALOG_H

#include <QDialog>

namespace Ui {
class ChangeGridSpacingDialogForm;

namespace Input {

// Asks for the spacing of the view's ground grid.
class ChangeGridSpacingDialog : public QDialog
{
    Q_OBJECT

public:
    ChangeGridSpacingDialog(QWidget *parent, float spacing);
    ~ChangeGridSpacingDialog() override;

    float getSpacing() const;

private:
    Ui::ChangeGridSpacingDialogForm *form;
};

} // namespace Input
} // namespace Ui

#endif
