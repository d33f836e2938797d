/*
 * Checks how mask images become bit arrays, how a mask travels from the photolithography dialog to
 * the selected volume, and how the implantation, oxidation and glue dialogs limit their input. The
 * helpers write PNG and BMP files byte by byte, so that a header can promise far more pixels than
 * the file holds. A refused load must leave the caller's bits and sizes as they were. Tests that
 * change a factory process put it back before they compare anything.
 */
#include "Core/Operations/photolithographyoperation.h"
#include "Core/operationcontext.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/gluesubstratedialog.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/photolithographydialog.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"

#include "cellvolumes.h"
#include "memorylimit.h"
#include "widgetlookup.h"

#include <QComboBox>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <memory>

using Ui::Operations::PhotolithographyDialog;

namespace {

// Bitwise CRC-32 in the reflected form that PNG chunks use; slow, but the chunks here are tiny.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        // The cast stops a negative char from being sign-extended into the upper 24 bits.
        crc ^= quint8(c);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG that claims width × height pixels and holds (almost) none.
void writePngHeader(const QString &path, quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // Appends length, type, data and checksum. The length counts the data alone while the CRC
    // covers type and data: IHDR states 13 but checksums 17 bytes. QDataStream writes big-endian
    // by default, as PNG requires, and writeRawData adds no length prefix of its own.
    auto chunk = [&png](const char *type, const QByteArray &data) {
        QByteArray body(type, 4);
        body += data;
        QDataStream out(&png, QIODevice::Append);
        out << quint32(data.size());
        out.writeRawData(body.constData(), body.size());
        out << crc32(body);
    };
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    // Two four-byte sizes and five single bytes make the 13 bytes of IHDR; the pixels are RGB with
    // eight bits per channel.
    out << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    chunk("IHDR", header);
    // qCompress puts a four-byte size before the zlib stream. PNG expects the bare stream, so
    // those bytes are cut off.
    chunk("IDAT", qCompress(QByteArray(100, 0)).mid(4));
    chunk("IEND", QByteArray());
    // The file closes when this local is destroyed, so the data is written out before the caller
    // loads the path.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(png);
}

// A 24-bit uncompressed BMP: a 54-byte header declaring width x height
// (negative: rows top-down), followed by dataBytes of white pixel data.
void writeBmp(const QString &path, qint32 width, qint32 height, int dataBytes)
{
    // 14 bytes of file header plus 40 of info header; fields not set below stay zero.
    QByteArray bmp(54, 0);
    // Valid only until the array is resized. Every header field must be written before the append
    // below, which may move the buffer.
    uchar *h = reinterpret_cast<uchar *>(bmp.data());
    h[0] = 'B';
    h[1] = 'M';
    // Total file size, 54 + 48 = 102 for a whole 4 x 4 image. The conversions give little-endian
    // fields on any host.
    qToLittleEndian<quint32>(quint32(54 + dataBytes), h + 2);
    qToLittleEndian<quint32>(54, h + 10);
    qToLittleEndian<quint32>(40, h + 14);
    qToLittleEndian<qint32>(width, h + 18);
    qToLittleEndian<qint32>(height, h + 22);
    qToLittleEndian<quint16>(1, h + 26);
    qToLittleEndian<quint16>(24, h + 28);
    bmp.append(QByteArray(dataBytes, '\xff'));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bmp);
}

} // namespace

class TestPatterningDialogs : public QObject
{
    Q_OBJECT

private slots:
    void maskPixels_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<bool>("opaque");
        // In these rows a pixel blocks only when its colour is exactly black or exactly full red:
        // 254 instead of 255 is already clear, and alpha plays no part.
        QTest::newRow("black") << qRgb(0, 0, 0) << true;
        QTest::newRow("red") << qRgb(255, 0, 0) << true;
        QTest::newRow("transparent black") << qRgba(0, 0, 0, 0) << true;
        QTest::newRow("254, 0, 0") << qRgb(254, 0, 0) << false;
        QTest::newRow("dark grey") << qRgb(20, 20, 20) << false;
        QTest::newRow("white") << qRgb(255, 255, 255) << false;
        QTest::newRow("transparent white") << qRgba(255, 255, 255, 0) << false;
    }

    void maskPixels()
    {
        QFETCH(QRgb, pixel);
        QFETCH(bool, opaque);
        // 3 × 2, white but for the tested pixel at x = 2 in the top row.
        QImage image(3, 2, QImage::Format_ARGB32);
        // The ARGB format keeps alpha, so the transparent rows reach the PNG as transparent
        // pixels.
        image.fill(Qt::white);
        image.setPixel(2, 0, pixel);
        QTemporaryDir dir;
        const QString path = dir.filePath("mask.png");
        QVERIFY(image.save(path));
        QBitArray bits;
        unsigned width = 0, height = 0;
        // Starts non-empty to prove that a successful load clears it.
        QString refusal = "none yet";
        QVERIFY(PhotolithographyDialog::loadMask(path, bits, width, height, refusal));
        QVERIFY(refusal.isEmpty());
        QCOMPARE(width, 3u);
        QCOMPARE(height, 2u);
        // Columns first, rows from the bottom: the top row of x = 2 is bit 2·2 + 1.
        QBitArray expected(6);
        expected.setBit(5, opaque);
        QCOMPARE(bits, expected);
    }

    void bmpMasks_data()
    {
        QTest::addColumn<qint32>("width");
        QTest::addColumn<qint32>("height");
        QTest::addColumn<int>("dataBytes");
        // Zero means that the row runs without a memory limit.
        QTest::addColumn<quint64>("memory");
        QTest::addColumn<QString>("refusal");
        // Rows of 4 x 3 bytes, no padding.
        QTest::newRow("whole") << 4 << 4 << 48 << quint64(0) << QString();
        // A negative height stores the rows top-down; the image is still 4 pixels high.
        QTest::newRow("top-down") << 4 << -4 << 48 << quint64(0) << QString();
        const QString truncated = "The mask image could not be read: the file ends before its pixel data does.";
        QTest::newRow("truncated") << 4 << 4 << 10 << quint64(0) << truncated;
        // One byte short of the 48 needed, the tightest truncation.
        QTest::newRow("truncated top-down") << 4 << -4 << 47 << quint64(0) << truncated;
        // 94 bytes that declare 16384 x 16384 pixels: answered without decoding.
        QTest::newRow("94 bytes declaring 16384 x 16384") << 16384 << 16384 << 40 << quint64(0) << truncated;
        QTest::newRow("the same top-down") << 16384 << -16384 << 40 << quint64(0) << truncated;
        // 50000 x 50000 is 2500000000, above the largest int, 2147483647. The file is also
        // truncated, so this row fixes which of the two reasons is reported.
        QTest::newRow("more pixels than a mask holds, top-down")
            << 50000 << -50000 << 40 << quint64(0) << "The mask image has more pixels than a mask can hold.";
        // Only 40 data bytes follow here as well, yet the answer must name memory: that reason
        // comes before truncation.
        QTest::newRow("beyond the memory budget") << 4096 << -4096 << 40 << quint64(4096) * 4096 << QString(
            "The mask image could not be read: there is not enough memory for its 16777216 pixels.");
    }

    void bmpMasks()
    {
        QFETCH(qint32, width);
        QFETCH(qint32, height);
        QFETCH(int, dataBytes);
        QFETCH(quint64, memory);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath("mask.bmp");
        writeBmp(path, width, height, dataBytes);
        // Made after the file is written and held until the test returns, so it covers the load.
        // Rows with a zero budget get a null pointer.
        std::unique_ptr<MemoryLimit> limit(memory ? new MemoryLimit(memory) : nullptr);
        // Values no row would produce, so that a refused load which touches its outputs is
        // noticed.
        QBitArray bits(4, true);
        unsigned w = 2, h = 2;
        QString said;
        QCOMPARE(PhotolithographyDialog::loadMask(path, bits, w, h, said), refusal.isEmpty());
        QCOMPARE(said, refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(w, 4u);
            QCOMPARE(h, 4u);
            // The pixel data is all white, which leaves every bit clear.
            QCOMPARE(bits, QBitArray(16, false));
        } else {
            QCOMPARE(bits.size(), 4);
            QCOMPARE(w, 2u);
        }
    }

    void maskFilesThatAreRefused()
    {
        QTemporaryDir dir;
        QBitArray bits(4, true);
        unsigned width = 2, height = 2;
        QString refusal;
        // A missing file fails with an empty reason, so callers must test the return value and not
        // the text.
        QVERIFY(!PhotolithographyDialog::loadMask(dir.filePath("missing.png"), bits, width, height, refusal));
        QVERIFY(refusal.isEmpty());
        // More pixels than a bit vector holds: refused from the header alone.
        const QString huge = dir.filePath("huge.png");
        writePngHeader(huge, 50000, 50000);
        QVERIFY(!PhotolithographyDialog::loadMask(huge, bits, width, height, refusal));
        QCOMPARE(refusal, QString("The mask image has more pixels than a mask can hold."));
        // Not an image at all: the reader's reason.
        const QString text = dir.filePath("text.png");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image\n");
        // Closing flushes the text to disk before the loader opens the same path.
        file.close();
        QVERIFY(!PhotolithographyDialog::loadMask(text, bits, width, height, refusal));
        // The middle of the message comes from the image reader, so only the fixed start and the
        // final full stop are compared.
        QVERIFY2(refusal.startsWith("The mask image could not be read: ") && refusal.endsWith("."),
                 qPrintable(refusal));
        // After three failures in a row the outputs still hold their starting values.
        QCOMPARE(bits.size(), 4);
        QCOMPARE(width, 2u);
    }

    void applyAndRemoveHandTheMaskToTheOperation()
    {
        // The operation keeps a pointer to this context and the dialog one to the operation.
        // Declaring them in this order destroys the dialog first and the context last.
        Core::OperationContext context;
        // Cells at z = 0 and 1 hold 11, those at z = 2 and 3 hold 0.
        auto v = makeCellVolume(4, 4, 4, [](int, int, int z) { return z < 2 ? 11 : 0; });
        context.getViewInputState().setSelectedObjects({v});
        auto op = boost::make_shared<Core::Operations::PhotolithographyOperation>(&context);
        op->proceed();
        QTemporaryDir dir;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::black);
        QVERIFY(image.save(dir.filePath("top.png")));
        PhotolithographyDialog dialog(nullptr, op.get());
        // A path typed but never applied is not used.
        child<QLineEdit>(&dialog, "lieTopMask")->setText(dir.filePath("top.png"));
        QVERIFY(dialog.topMask().isEmpty());
        child<QPushButton>(&dialog, "btnApplyTopMask")->click();
        QCOMPARE(dialog.topMask(), QBitArray(16, true));
        QCOMPARE(dialog.topMaskWidth(), 4u);
        // Applying reaches the volume at once, without the dialog being confirmed; all 16 bits are
        // set because the image is black.
        QCOMPARE(v->getTopMask(), QBitArray(16, true));
        child<QPushButton>(&dialog, "btnRemoveTopMask")->click();
        QVERIFY(dialog.topMask().isEmpty());
        QCOMPARE(dialog.topMaskHeight(), 0u);
        QVERIFY(v->getTopMask().isEmpty());
        // Removing the mask leaves the path in the line edit.
        QCOMPARE(child<QLineEdit>(&dialog, "lieTopMask")->text(), dir.filePath("top.png"));
    }

    void implantationMaterials()
    {
        Ui::Operations::IonImplantationOptionsDialog dialog;
        QComboBox *box = child<QComboBox>(&dialog, "cbxDopedMaterial");
        QStringList ids;
        for (int i = 0; i < box->count(); ++i)
            ids << box->itemData(i).toString();
        QCOMPARE(ids, (QStringList{"14", "15"}));
        QVERIFY(okEnabled(&dialog));
        QCOMPARE(dialog.dopedMaterial(), 14u);
        QCOMPARE(dialog.implantationDepth(), 10.0f);

        // A process without a doped material: nothing to confirm.
        auto factory = Model::Process::ProcessFactory::instance();
        const Model::Process::Process saved = factory->getProcess(QStringLiteral("Ion Implantation"));
        // Same name and id, but the list lacks 14 and 15, the two ids offered above.
        factory->setProcess(Model::Process::Process(saved.getName(), saved.getId(), {1, 16}));
        Ui::Operations::IonImplantationOptionsDialog empty;
        // Restored before the checks: a failing QCOMPARE returns at once and would leave the
        // changed process to later tests. The dialog took its list while being built, so its box
        // stays empty.
        factory->setProcess(saved);
        QCOMPARE(child<QComboBox>(&empty, "cbxDopedMaterial")->count(), 0);
        QVERIFY(!okEnabled(&empty));
    }

    void oxidationDialog()
    {
        Ui::Operations::SimpleOxidationOptionsDialog dialog;
        QDoubleSpinBox *thickness = child<QDoubleSpinBox>(&dialog, "sbxOxideThickness");
        QCOMPARE(thickness->suffix(), QString(" cell units"));
        QVERIFY(child<QDoubleSpinBox>(&dialog, "sbxOxidationTemperature")->minimum() > 0.0);
        QVERIFY(child<QDoubleSpinBox>(&dialog, "sbxOxidationPressure")->minimum() > 0.0);
        QVERIFY(dialog.isOxideThicknessSet());
        QVERIFY(!child<QDoubleSpinBox>(&dialog, "sbxOxidationTime")->isEnabled());
        // Thickness and time are alternatives. Choosing time disables the thickness box and must
        // leave all four inputs of the time mode enabled.
        child<QRadioButton>(&dialog, "radOxidationTime")->setChecked(true);
        QVERIFY(!dialog.isOxideThicknessSet());
        QVERIFY(dialog.isOxidationTimeSet());
        QVERIFY(!thickness->isEnabled());
        for (const char *name : {"sbxOxidationTime", "sbxOxidationTemperature", "sbxOxidationPressure",
                                 "sbxMicronConversion"})
            QVERIFY(child<QDoubleSpinBox>(&dialog, name)->isEnabled());
        QCOMPARE(dialog.oxidationTemperature(), 1273.0);
        QCOMPARE(dialog.micronConversion(), 100.0);
    }

    void glueLimits()
    {
        Ui::Operations::GlueSubstrateDialog dialog;
        // The first and third values come back as the X and Z sizes, and the fourth caps the X
        // displacement.
        dialog.setLimits(20, 10, 7, 10, 0);
        QSpinBox *x = child<QSpinBox>(&dialog, "sbxSizeX");
        QVERIFY(!x->isEnabled());
        QVERIFY(!child<QSpinBox>(&dialog, "sbxSizeY")->isEnabled());
        QVERIFY(child<QSpinBox>(&dialog, "sbxSizeZ")->isEnabled());
        QCOMPARE(dialog.sizeX(), 20u);
        QCOMPARE(dialog.sizeZ(), 7u);
        // 7 is the lower limit as well as the starting value of Z, so 3 is raised back to 7.
        child<QSpinBox>(&dialog, "sbxSizeZ")->setValue(3);
        QCOMPARE(dialog.sizeZ(), 7u);
        // 50 is cut down to the limit of 10.
        child<QSpinBox>(&dialog, "sbxDisplacementX")->setValue(50);
        QCOMPARE(dialog.displacementX(), 10u);
    }
};

QTEST_MAIN(TestPatterningDialogs)
#include "tst_patterningdialogs.moc"
