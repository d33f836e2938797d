/*
 * Turns mask images into bit arrays and passes them to whichever receiver the dialog was given, an
 * operation or a batch-run dialog. Choosing a file only fills a line edit; Apply loads the image,
 * stores the bits and size in the members and calls handOver. Remove empties the same members and
 * hands them over too, so the receiver follows each successful change. The getters serve the
 * stored masks independently of any receiver.
 */
#include "UI/Operations/photolithographydialog.h"

#include "Core/Operations/photolithographyoperation.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_photolithographydialog.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>

#include <climits>

namespace Ui {
namespace Operations {

namespace {

// Where the mask file chooser opens: shared by both buttons and every dialog.
QString &startFolder()
{
    static QString folder = QDir::homePath();
    return folder;
}

} // namespace

// The operation may be null and is not owned; while set, it must stay alive for as long as Apply
// or Remove can be clicked.
PhotolithographyDialog::PhotolithographyDialog(QWidget *parent, Core::Operations::PhotolithographyOperation *op)
    : QDialog(parent), ui(new Ui::PhotolithographyBaseDialog), operation(op), batch(nullptr), topHeight(0),
      topWidth(0), bottomHeight(0), bottomWidth(0)
{
    // setupUi also connects the on_..._clicked slots by object name, so renaming a slot or its
    // widget breaks the link without a compile error.
    ui->setupUi(this);
}

PhotolithographyDialog::PhotolithographyDialog(QWidget *parent, Ui::RunProcessesDialog *b)
    : QDialog(parent), ui(new Ui::PhotolithographyBaseDialog), operation(nullptr), batch(b), topHeight(0),
      topWidth(0), bottomHeight(0), bottomWidth(0)
{
    ui->setupUi(this);
}

PhotolithographyDialog::~PhotolithographyDialog()
{
    delete ui;
}

void PhotolithographyDialog::setOperation(Core::Operations::PhotolithographyOperation *op)
{
    operation = op;
    // handOver prefers the batch dialog, so it must be cleared for the operation to receive the
    // masks.
    batch = nullptr;
}

unsigned PhotolithographyDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxFilm);
}

void PhotolithographyDialog::setMaterials(const std::vector<Model::Materials::Material> &materials)
{
    // fill appends, so a second call adds to the materials of the first.
    MaterialComboBox::fill(ui->cbxFilm, materials, ui->buttonBox);
}

void PhotolithographyDialog::readMaskImage(QBitArray &bits, const QImage &image)
{
    // Premultiplied formats would turn a transparent white pixel black.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const unsigned width = unsigned(argb.width()), height = unsigned(argb.height());
    for (unsigned row = 0; row < height; ++row) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(int(row)));
        for (unsigned x = 0; x < width; ++x) {
            // Dropping the alpha byte lets two comparisons cover each opacity; near-red or dark
            // grey pixels give 0.
            const QRgb p = line[x] & 0x00ffffffu;
            // With height 3, the top pixel of column 2 goes to bit 2 * 3 + 2 = 8 and the bottom
            // pixel of column 0 to bit 0. The product is formed in 64 bits and cast only at the
            // end.
            bits.setBit(int(uint64_t(x) * height + (height - 1 - row)), p == 0x00ff0000u || p == 0u);
        }
    }
}

bool PhotolithographyDialog::loadMask(const QString &path, QBitArray &bits, unsigned &width, unsigned &height,
                                      bool &tooLarge)
{
    tooLarge = false;
    QImageReader reader(path);
    const QSize size = reader.size();
    // QBitArray is sized by int here: 46340 by 46340 pixels still fit, 46341 by 46341 do not.
    // Testing the size the reader reports avoids decoding an image that would be refused.
    if (size.isValid() && uint64_t(size.width()) * uint64_t(size.height()) > uint64_t(INT_MAX)) {
        tooLarge = true;
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    // Repeats the test on the decoded image, since a format may not report its size beforehand.
    if (uint64_t(image.width()) * uint64_t(image.height()) > uint64_t(INT_MAX)) {
        tooLarge = true;
        return false;
    }
    width = unsigned(image.width());
    height = unsigned(image.height());
    // readMaskImage sets bits without growing the array, so it needs its full size first; new bits
    // start at 0.
    bits = QBitArray(int(uint64_t(width) * height));
    readMaskImage(bits, image);
    return true;
}

QString PhotolithographyDialog::chooseMaskFile()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Choose Mask File"), startFolder(),
                                                      tr("Image Files (*.png *.jpg *.bmp)"));
    // A cancelled chooser returns an empty name and leaves the start folder as it was. Otherwise
    // the whole path is kept, and the next chooser opens at that file.
    if (!file.isEmpty())
        startFolder() = file;
    return file;
}

void PhotolithographyDialog::on_tbtBottomMask_clicked()
{
    const QString file = chooseMaskFile();
    if (!file.isEmpty())
        ui->lieBottomMask->setText(file);
}

void PhotolithographyDialog::on_tbtTopMask_clicked()
{
    const QString file = chooseMaskFile();
    if (!file.isEmpty())
        ui->lieTopMask->setText(file);
}

bool PhotolithographyDialog::applyMask(const QString &path, QBitArray &bits, unsigned &width, unsigned &height,
                                       const QString &missing)
{
    // Loading into locals means a failed read leaves the caller's mask and size unchanged, and the
    // false result keeps the receiver from being called.
    QBitArray read;
    unsigned w = 0, h = 0;
    bool tooLarge = false;
    if (!loadMask(path, read, w, h, tooLarge)) {
        QMessageBox::warning(this, windowTitle(),
                             tooLarge ? tr("The mask image has more pixels than a mask can hold.") : missing);
        return false;
    }
    bits = read;
    width = w;
    height = h;
    return true;
}

// Passes on the stored mask of one side. With neither a batch dialog nor an operation, the mask
// just stays in the members for the getters.
void PhotolithographyDialog::handOver(bool top)
{
    if (batch) {
        if (top)
            batch->setTopMask(topBits, int(topWidth), int(topHeight));
        else
            batch->setBottomMask(bottomBits, int(bottomWidth), int(bottomHeight));
        return;
    }
    if (!operation)
        return;
    if (top)
        operation->setTopMask(topBits, topWidth, topHeight);
    else
        operation->setBottomMask(bottomBits, bottomWidth, bottomHeight);
}

void PhotolithographyDialog::on_btnApplyBottomMask_clicked()
{
    // The line edit is read at this moment, so a typed path works as well as a chosen one.
    bottomPath = ui->lieBottomMask->text();
    if (applyMask(bottomPath, bottomBits, bottomWidth, bottomHeight,
                  tr("Bottom mask not found error!<br/>Please verify if the filename is correct and you have the "
                     "correct permissions.")))
        handOver(false);
}

void PhotolithographyDialog::on_btnApplyTopMask_clicked()
{
    topPath = ui->lieTopMask->text();
    if (applyMask(topPath, topBits, topWidth, topHeight,
                  tr("Top Mask file not found!<br/>Please verify the filename is correct and you have the correct "
                     "permissions.")))
        handOver(true);
}

void PhotolithographyDialog::on_btnRemoveBottomMask_clicked()
{
    // An empty array with size 0 by 0 stands for no mask, and handing it over replaces the one the
    // receiver got before.
    bottomBits = QBitArray();
    bottomWidth = 0;
    bottomHeight = 0;
    handOver(false);
}

void PhotolithographyDialog::on_btnRemoveTopMask_clicked()
{
    topBits = QBitArray();
    topWidth = 0;
    topHeight = 0;
    // Runs after all three members are reset, because handOver reads them and takes only the side
    // as argument.
    handOver(true);
}

} // namespace Operations
} // namespace Ui
