#ifndef UI_OPERATIONS_GLUESUBSTRATEDIALOG_H
#define UI_OPERATIONS_GLUESUBSTRATEDIALOG_H

#include <QDialog>

namespace Ui {
class GlueSubstrateForm;

namespace Operations {

// The options of the glue step: the final size (at least what the two
// volumes need), the shift of the top volume and whether to turn it over.
class GlueSubstrateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GlueSubstrateDialog(QWidget *parent = nullptr);
    ~GlueSubstrateDialog() override;

    // The sizes along x and y are fixed at their minimums.
    void setLimits(unsigned minimumX, unsigned minimumY, unsigned minimumZ, unsigned maximumDisplacementX,
                   unsigned maximumDisplacementY);

    unsigned sizeX() const;
    unsigned sizeY() const;
    unsigned sizeZ() const;
    unsigned displacementX() const;
    unsigned displacementY() const;
    bool invertTopSubstrate() const;

private:
    Ui::GlueSubstrateForm *ui;
};

} // namespace Operations
} // namespace Ui

#endif
