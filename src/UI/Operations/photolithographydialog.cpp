/*
 * Loads mask images for the top and bottom side and passes them as bits to either a
 * photolithography operation or the batch-run dialog. The browse buttons only put a path into the
 * line edit; Apply reads the file through applyMask and loadMask, stores the bits and size in the
 * dialog, and then calls handOver. Remove stores an empty mask and hands that over in the same
 * way. loadMask checks the declared size, the memory and the file length before it decodes any
 * pixel.
 */
#include "UI/Operations/photolithographydialog.h"

#include "Core/Operations/photolithographyoperation.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_photolithographydialog.h"

#include "Util/memorybudget.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QtEndian>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace Ui {
namespace Operations {

namespace {

// Where the mask file chooser opens: shared by both buttons and every dialog.
QString &startFolder()
{
    // After a choice this holds the full path of the file, not its folder; the file dialog then
    // opens in that folder with the file selected.
    static QString folder = QDir::homePath();
    return folder;
}

// What a BMP header declares, read before any pixel is decoded: Qt reports
// a top-down image's negative height as an invalid size, and takes a file
// that ends early as a complete image. False when the header is not one of
// a BMP.
struct BmpHeader
{
    int64_t width = 0;
    int64_t height = 0;
    // The bytes of uncompressed pixel rows the header asks for; 0 when the
    // rows are compressed and their length is not known in advance.
    uint64_t pixelBytes = 0;
    uint64_t pixelOffset = 0;
};

// Understands the short 12-byte info header and those of 40 bytes or more. Rows are rounded up to
// whole 32-bit words: 10 pixels of 24 bits need (240 + 31) / 32 * 4 = 32 bytes, not 30.
bool readBmpHeader(QIODevice &device, BmpHeader &header)
{
    // peek leaves the read position alone, so the image reader can still start at the first byte.
    // 54 bytes cover the 14-byte file header and a 40-byte info header.
    const QByteArray head = device.peek(54);
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M')
        return false;
    const uchar *h = reinterpret_cast<const uchar *>(head.constData());
    header.pixelOffset = qFromLittleEndian<quint32>(h + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(h + 14);
    // The short header has no compression field; the 0 set here makes its rows count as plain.
    uint64_t bits = 0, compression = 0;
    if (infoSize == 12) {
        header.width = qFromLittleEndian<quint16>(h + 18);
        header.height = qFromLittleEndian<quint16>(h + 20);
        bits = qFromLittleEndian<quint16>(h + 24);
    } else if (infoSize >= 40 && head.size() >= 34) {
        header.width = qFromLittleEndian<qint32>(h + 18);
        header.height = qFromLittleEndian<qint32>(h + 22);
        bits = qFromLittleEndian<quint16>(h + 28);
        compression = qFromLittleEndian<quint32>(h + 30);
    } else {
        return false;
    }
    // The sign of the height only tells the row order. The fields are already 64 bits wide, so
    // even the lowest 32-bit value has a positive counterpart.
    header.width = std::abs(header.width);
    header.height = std::abs(header.height);
    // Plain rows (BI_RGB, BI_BITFIELDS) are padded to 4 bytes.
    if (compression == 0 || compression == 3)
        header.pixelBytes = (uint64_t(header.width) * bits + 31) / 32 * 4 * uint64_t(header.height);
    return true;
}

} // namespace

PhotolithographyDialog::PhotolithographyDialog(QWidget *parent, Core::Operations::PhotolithographyOperation *op)
    : QDialog(parent), ui(new Ui::PhotolithographyBaseDialog), operation(op), batch(nullptr), topHeight(0),
      topWidth(0), bottomHeight(0), bottomWidth(0)
{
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
    // handOver looks at batch first, so batch must be cleared for the operation to receive
    // anything. Masks applied before this call are not sent on to the new target.
    operation = op;
    batch = nullptr;
}

unsigned PhotolithographyDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxFilm);
}

void PhotolithographyDialog::setMaterials(const std::vector<Model::Materials::Material> &materials)
{
    MaterialComboBox::fill(ui->cbxFilm, materials, ui->buttonBox);
}

// Sets a bit for each pure red or pure black pixel, whatever its alpha; a near black such as
// 0x010101 stays clear. Bits run column by column from the bottom row up: in an image 3 wide and 2
// high, the pixel at x 1 in the top row gets bit 1 * 2 + (2 - 1 - 0) = 3, the one below it bit 2.
// The caller must size bits to width times height.
void PhotolithographyDialog::readMaskImage(QBitArray &bits, const QImage &image)
{
    // Premultiplied formats would turn a transparent white pixel black.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const unsigned width = unsigned(argb.width()), height = unsigned(argb.height());
    for (unsigned row = 0; row < height; ++row) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(int(row)));
        for (unsigned x = 0; x < width; ++x) {
            const QRgb p = line[x] & 0x00ffffffu;
            bits.setBit(int(uint64_t(x) * height + (height - 1 - row)), p == 0x00ff0000u || p == 0u);
        }
    }
}

// False with an empty refusal means the file could not be opened or found, and the caller supplies
// the message; otherwise refusal holds the reason. bits, width and height are written only on
// success.
bool PhotolithographyDialog::loadMask(const QString &path, QBitArray &bits, unsigned &width, unsigned &height,
                                      QString &refusal)
{
    refusal.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto unreadable = [&refusal](const QString &reason) {
        refusal = tr("The mask image could not be read: %1.").arg(reason);
        return false;
    };
    // The declared size, from the header alone.
    BmpHeader bmp;
    const bool isBmp = readBmpHeader(file, bmp);
    // A format that reports no size gives -1 by -1, which counts as one pixel here; the check
    // after decoding covers that case.
    QImageReader reader(&file);
    uint64_t declaredWidth = uint64_t(std::abs(qint64(reader.size().width())));
    uint64_t declaredHeight = uint64_t(std::abs(qint64(reader.size().height())));
    if (isBmp) {
        declaredWidth = uint64_t(bmp.width);
        declaredHeight = uint64_t(bmp.height);
    }
    // Both factors are at most 2^31, so the product fits in 64 bits. An image of 1000 by 1000 asks
    // the memory check for 8,000,000 + 125,000 + 1 = 8,125,001 bytes.
    const uint64_t pixels = declaredWidth * declaredHeight;
    // The bit array is created with an int size, which sets the upper limit.
    if (pixels > uint64_t(INT_MAX)) {
        refusal = tr("The mask image has more pixels than a mask can hold.");
        return false;
    }
    // The decoded image, its ARGB copy and the bits.
    if (!Util::MemoryBudget::fits(pixels * 8 + pixels / 8 + 1))
        return unreadable(tr("there is not enough memory for its %1 pixels").arg(pixels));
    // The offset is compared first so that the unsigned subtraction cannot wrap. pixelBytes is 0
    // for other formats and compressed rows, which skips this test.
    if (bmp.pixelBytes != 0 && (uint64_t(file.size()) < bmp.pixelOffset
                                || uint64_t(file.size()) - bmp.pixelOffset < bmp.pixelBytes))
        return unreadable(tr("the file ends before its pixel data does"));
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (reader.error() == QImageReader::FileNotFoundError)
            return false;
        return unreadable(reader.errorString());
    }
    // Counted again from the decoded image, since the declared size may have been unknown or
    // different.
    if (uint64_t(image.width()) * uint64_t(image.height()) > uint64_t(INT_MAX)) {
        refusal = tr("The mask image has more pixels than a mask can hold.");
        return false;
    }
    width = unsigned(image.width());
    height = unsigned(image.height());
    // A new array starts with all bits clear and has exactly the size readMaskImage needs.
    bits = QBitArray(int(uint64_t(width) * height));
    readMaskImage(bits, image);
    return true;
}

QString PhotolithographyDialog::chooseMaskFile()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Choose Mask File"), startFolder(),
                                                      tr("Image Files (*.png *.jpg *.bmp)"));
    // Cancel returns an empty path and keeps the remembered one.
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
    // Read into locals first, so a failed load leaves the mask applied earlier as it was.
    QBitArray read;
    unsigned w = 0, h = 0;
    QString refusal;
    if (!loadMask(path, read, w, h, refusal)) {
        QMessageBox::warning(this, windowTitle(), refusal.isEmpty() ? missing : refusal);
        return false;
    }
    bits = read;
    width = w;
    height = h;
    return true;
}

void PhotolithographyDialog::handOver(bool top)
{
    // The batch dialog takes precedence; with neither target set, the mask just stays in this
    // dialog.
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
    // A failed load hands nothing over, and the target keeps the mask it has.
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
    // An empty array with size 0 by 0 replaces the mask at the target too, through the same path
    // as Apply.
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
    handOver(true);
}

} // namespace Operations
} // namespace Ui
