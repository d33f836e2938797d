#ifndef UI_OPERATIONS_PHOTOLITHOGRAPHYDIALOG_H
#define UI_OPERATIONS_PHOTOLITHOGRAPHYDIALOG_H

#include "Model/Materials/material.h"

#include <QBitArray>
#include <QDialog>

#include <vector>

class QImage;

namespace Core {
namespace Operations {
class PhotolithographyOperation;
}
} // namespace Core

namespace Ui {
class PhotolithographyBaseDialog;
class RunProcessesDialog;

namespace Operations {

// The options of the photolithography: the resist film and the top and
// bottom mask images. Apply reads a mask image and hands its bits at once to
// the operation, or to the batch-run dialog, which show them on the volume.
class PhotolithographyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PhotolithographyDialog(QWidget *parent = nullptr,
                                    Core::Operations::PhotolithographyOperation *operation = nullptr);
    // For the batch editor: the mask previews go to the batch-run dialog.
    PhotolithographyDialog(QWidget *parent, Ui::RunProcessesDialog *batch);
    ~PhotolithographyDialog() override;

    void setOperation(Core::Operations::PhotolithographyOperation *operation);

    QBitArray bottomMask() const { return bottomBits; }
    QString bottomMaskPath() const { return bottomPath; }
    unsigned bottomMaskHeight() const { return bottomHeight; }
    unsigned bottomMaskWidth() const { return bottomWidth; }
    QBitArray topMask() const { return topBits; }
    QString topMaskPath() const { return topPath; }
    unsigned topMaskHeight() const { return topHeight; }
    unsigned topMaskWidth() const { return topWidth; }
    unsigned material() const;
    void setMaterials(const std::vector<Model::Materials::Material> &materials);

    // One bit per pixel, column by column with rows counted from the bottom:
    // 1 where the pixel is exactly red or exactly black, its alpha ignored.
    // The bits must be sized to width · height already.
    static void readMaskImage(QBitArray &bits, const QImage &image);
    // The mask of an image file: false when it cannot be opened (refusal
    // empty), or when it is refused with the message in refusal: more pixels
    // than a bit vector or the memory budget holds, or pixel data shorter
    // than its header declares (both checked before it is decoded), or an
    // error of the image reader.
    static bool loadMask(const QString &path, QBitArray &bits, unsigned &width, unsigned &height, QString &refusal);

private slots:
    void on_tbtBottomMask_clicked();
    void on_tbtTopMask_clicked();
    void on_btnApplyBottomMask_clicked();
    void on_btnApplyTopMask_clicked();
    void on_btnRemoveBottomMask_clicked();
    void on_btnRemoveTopMask_clicked();

private:
    QString chooseMaskFile();
    bool applyMask(const QString &path, QBitArray &bits, unsigned &width, unsigned &height, const QString &missing);
    void handOver(bool top);

    Ui::PhotolithographyBaseDialog *ui;
    Core::Operations::PhotolithographyOperation *operation;
    Ui::RunProcessesDialog *batch;
    QBitArray topBits;
    unsigned topHeight, topWidth;
    QBitArray bottomBits;
    unsigned bottomHeight, bottomWidth;
    QString topPath;
    QString bottomPath;
};

} // namespace Operations
} // namespace Ui

#endif
