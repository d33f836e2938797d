/*
 * Builds small cell volumes with a known resist layer, develops them and compares the cells that
 * remain with what the masks allow. Some tests drive Photolithography directly and hand both masks
 * to its constructor. Others go through PhotolithographyOperation in a TestWindow, where a volume
 * is selected, masks and film are set, and end() then develops or cancels. Both kinds use
 * resistOnSilicon(), mask() and columnKept(), so the resist heights and the bit order of a mask
 * are shared assumptions that must change together.
 */
#include "Core/Operations/photolithography.h"
#include "Core/Operations/photolithographyoperation.h"

#include "Model/Materials/material.h"
#include "cellvolumes.h"
#include "poolsizes.h"
#include "testwindow.h"

#include <QtTest>

#include <boost/make_shared.hpp>

#include <random>

using namespace Core::Operations;

namespace {

const int Si = Model::Materials::Material::SiliconId;
// These ids are handed over as the resist or film; in the rows below, Positive keeps the columns
// under black pixels and Negative keeps the others.
const int Positive = 11;
const int Negative = 12;

// 10 × 10 × 12: Si below z = 5, resist at z = 5 to 7, empty above.
VolumePtr resistOnSilicon(int resist, int resistTop = 8)
{
    // The default top of 8 leaves three resist cells, z = 5, 6 and 7, which are the ones
    // columnKept() counts. A top of 12 fills the volume up to its last layer.
    return makeCellVolume(10, 10, 12, [=](int, int, int z) { return z < 5 ? Si : (z < resistTop ? resist : 0); });
}

// A width × height mask whose pixel (x, row) from the image's top is black
// where black(x, y) holds, y counted from the bottom.
QBitArray mask(unsigned width, unsigned height, const std::function<bool(unsigned, unsigned)> &black)
{
    QBitArray bits(int(width * height));
    // Bits run column by column, from the bottom up: in a mask 10 high, pixel (3, 0) is bit 3 · 10
    // + 0 = 30. A size of 0 × 0 skips the loops and gives an empty mask.
    for (unsigned x = 0; x < width; ++x)
        for (unsigned y = 0; y < height; ++y)
            bits.setBit(int(x * height + y), black(x, y));
    return bits;
}

// Whether column (x, y) kept all of its resist; otherwise it must have lost all of it.
bool columnKept(const VolumePtr &v, int x, int y, int resist)
{
    int kept = 0;
    for (int z = 5; z < 8; ++z)
        kept += materialAt(v, x, y, z) == resist ? 1 : 0;
    // A count of 1 or 2 fits neither answer, so it aborts the whole test program. A false result
    // therefore means that all three cells lost the resist.
    if (kept != 0 && kept != 3)
        qFatal("column (%d, %d) partly developed", x, y);
    return kept == 3;
}

// A window with a resist volume selected and the step proceeded on it;
// before holds the volume's materials as they were.
struct ResistStep
{
    // Members are initialised in the order they are declared: the volume needs the window, and
    // before has to be read from the volume before proceed() runs.
    explicit ResistStep(int resist)
        : v(window.addVolume(resistOnSilicon(resist))), before(materialBytes(v)),
          op(boost::make_shared<PhotolithographyOperation>(&window.context))
    {
        // The selection has to be in place first, because proceed() takes the selected volume; the
        // log then reads "Cell volume selected."
        window.select(v);
        op->proceed();
    }

    // Declared first so that it is destroyed last: op was given a pointer to this window's
    // context.
    TestWindow window;
    VolumePtr v;
    QByteArray before;
    boost::shared_ptr<PhotolithographyOperation> op;
};

} // namespace

// Qt Test runs the private slots in turn; a slot ending in _data supplies the rows for the slot of
// the same name, which runs once for each row.
class TestPhotolithography : public QObject
{
    Q_OBJECT

private slots:
    void developsThroughTheTopMask_data()
    {
        QTest::addColumn<int>("resist");
        QTest::addColumn<unsigned>("maskWidth");
        QTest::addColumn<unsigned>("maskHeight");
        QTest::addColumn<QString>("kept");
        // kept: "black" keeps the columns under black pixels, "white" the
        // others; "inside" / "outside" the columns inside / outside the image.
        QTest::newRow("positive, stripes") << Positive << 10u << 10u << "black";
        QTest::newRow("negative, stripes") << Negative << 10u << 10u << "white";
        // The 4 × 6 image covers x = 0 to 3 and y = 0 to 5. Columns beyond it count as not black,
        // so positive resist is lost there and, in the next row, negative resist stays.
        QTest::newRow("positive, image smaller than the footprint") << Positive << 4u << 6u << "black";
        QTest::newRow("negative, image smaller than the footprint") << Negative << 4u << 6u << "white or outside";
        QTest::newRow("positive, no mask") << Positive << 0u << 0u << "none";
        QTest::newRow("negative, no mask") << Negative << 0u << 0u << "all";
    }

    void developsThroughTheTopMask()
    {
        QFETCH(int, resist);
        QFETCH(unsigned, maskWidth);
        QFETCH(unsigned, maskHeight);
        QFETCH(QString, kept);
        // Black stripes where x < 2 or x is 5, and one black pixel at (3, 0).
        auto black = [](unsigned x, unsigned y) { return x < 2 || x == 5 || (x == 3 && y == 0); };
        auto v = resistOnSilicon(resist);
        // The bottom mask comes before the top mask. An empty mask of size 0 × 0 stands for no
        // mask and is accepted.
        Photolithography lithography(v.get(), resist, QBitArray(), 0, 0, mask(maskWidth, maskHeight, black),
                                     maskWidth, maskHeight);
        QVERIFY(lithography.runPhotolithography());
        for (unsigned x = 0; x < 10; ++x)
            for (unsigned y = 0; y < 10; ++y) {
                // The size test also guards the call to black(), so x = 5 counts as outside a mask
                // 4 wide although the pattern is black there.
                const bool inside = x < maskWidth && y < maskHeight;
                const bool underBlack = inside && black(x, y);
                // "none" matches no branch below and keeps this value, so every column must have
                // lost its resist.
                bool expected = false;
                if (kept == "black")
                    expected = underBlack;
                else if (kept == "white")
                    expected = !underBlack;
                else if (kept == "white or outside")
                    expected = !underBlack;
                else if (kept == "all")
                    expected = true;
                QVERIFY2(columnKept(v, int(x), int(y), resist) == expected,
                         qPrintable(QString("column %1, %2").arg(x).arg(y)));
                // The silicon below never changes.
                QCOMPARE(materialAt(v, int(x), int(y), 4), Si);
            }
    }

    void resistAtTheTopFaceCannotDevelopFromAbove()
    {
        // Resist fills z = 5 to 11, which leaves no empty cell above it. Without a mask the lower
        // layer would be developed away completely, yet here the run succeeds and every material
        // stays as it was.
        auto v = resistOnSilicon(Positive, 12);
        const QByteArray before = materialBytes(v);
        Photolithography lithography(v.get(), Positive, QBitArray(), 0, 0, QBitArray(), 0, 0);
        QVERIFY(lithography.runPhotolithography());
        QCOMPARE(materialBytes(v), before);
    }

    void developsFromBelowUnderTheBottomMask()
    {
        // A resist bridge over a gap: empty below z = 3 where x ≥ 5.
        auto v = makeCellVolume(10, 4, 8, [](int x, int, int z) {
            // Columns 0 to 4 rest on silicon, columns 5 to 9 hang over the gap. The resist itself
            // is z = 3 to 5 throughout.
            if (z < 3)
                return x < 5 ? Si : 0;
            return z < 6 ? Positive : 0;
        });
        // The top is protected everywhere; the bottom mask protects x < 7.
        const QBitArray top = mask(10, 4, [](unsigned, unsigned) { return true; });
        const QBitArray bottom = mask(10, 4, [](unsigned x, unsigned) { return x < 7; });
        Photolithography lithography(v.get(), Positive, bottom, 10, 4, top, 10, 4);
        QVERIFY(lithography.runPhotolithography());
        // Columns 0 to 4 have no opening below, 5 and 6 are open but under black, and 7 to 9 are
        // open and unprotected, so just those three lose their resist.
        for (int x = 0; x < 10; ++x)
            for (int z = 3; z < 6; ++z)
                QCOMPARE(materialAt(v, x, 1, z), x >= 7 ? 0 : Positive);
    }

    void maskOfTheWrongSizeChangesNothing_data()
    {
        QTest::addColumn<int>("resist");
        // Tells which of the two masks gets the wrong size; the other is left empty with size 0 ×
        // 0.
        QTest::addColumn<bool>("top");
        QTest::addColumn<unsigned>("width");
        QTest::addColumn<unsigned>("height");
        QTest::newRow("negative resist, one bit short") << Negative << true << 10u << 10u;
        QTest::newRow("positive resist, bottom") << Positive << false << 10u << 10u;
        // 65536 · 65536 wraps to 0 in 32 bits, the bit count of an empty mask.
        QTest::newRow("size that wraps in 32 bits") << Negative << true << 65536u << 65536u;
    }

    void maskOfTheWrongSizeChangesNothing()
    {
        QFETCH(int, resist);
        QFETCH(bool, top);
        QFETCH(unsigned, width);
        QFETCH(unsigned, height);
        auto v = resistOnSilicon(resist);
        const QByteArray before = cellBytes(v);
        // A 10 × 10 mask gets 99 bits. The wrapping size needs its own case, since its product is
        // 0 and 0 - 1 would turn into a length of -1.
        const QBitArray bits(width == 65536u ? 0 : int(width * height - 1));
        Photolithography lithography(v.get(), resist, top ? QBitArray() : bits, top ? 0 : width, top ? 0 : height,
                                     top ? bits : QBitArray(), top ? width : 0, top ? height : 0);
        // The two checks are independent: the empty mask on the other side stays valid, but one
        // invalid mask is enough to stop the run.
        QCOMPARE(lithography.isTopMaskValid(), !top);
        QCOMPARE(lithography.isBottomMaskValid(), top);
        QVERIFY(!lithography.runPhotolithography());
        QCOMPARE(cellBytes(v), before);
    }

    void sameResultForAnyPoolSize()
    {
        // The fixed seed gives the same masks in each run, so a difference can be repeated. About
        // a third of the top pixels and half of the bottom ones are black.
        std::mt19937 random(7u);
        QBitArray top(int(57 * 23)), bottom(int(57 * 23));
        for (int i = 0; i < top.size(); ++i) {
            top.setBit(i, random() % 3 == 0);
            bottom.setBit(i, random() % 2 == 0);
        }
        // Resist with holes below it and above it, in every pattern.
        auto make = [] {
            // Seeded anew inside make, so each call builds an identical volume and the results can
            // be compared.
            std::mt19937 r(11u);
            std::vector<int> cells(size_t(57) * 23 * 16);
            // All cells are drawn before the volume is built, so the pattern does not depend on
            // the order in which cells are asked for. About 25% are empty, 15% silicon and 60%
            // resist.
            for (int &c : cells)
                c = r() % 4 == 0 ? 0 : (r() % 5 == 0 ? Si : Positive);
            return makeCellVolume(57, 23, 16, [&](int x, int y, int z) { return cells[(size_t(x) * 23 + y) * 16 + z]; });
        };
        checkSameForPoolSizes(make, [&](Model::Automaton::TotalVolume *v) {
            Photolithography lithography(v, Positive, bottom, 57, 23, top, 57, 23);
            return lithography.runPhotolithography();
        });
    }

    void operationDevelopsClearsThePreviewAndCannotBeUndone()
    {
        ResistStep s(Positive);
        QCOMPARE(s.window.log.last(), QString("Photolithography: Cell volume selected."));
        const QBitArray top = mask(10, 10, [](unsigned x, unsigned) { return x < 5; });
        s.op->setTopMask(top, 10, 10);
        // The preview is on the volume as soon as the mask is given.
        QCOMPARE(s.v->getTopMask(), top);
        s.op->setFilm(Positive);
        s.op->end();
        QCOMPARE(s.window.log.last(), QString("Photolithography: Operation finished."));
        QVERIFY(s.v->getTopMask().isEmpty());
        QVERIFY(columnKept(s.v, 0, 0, Positive));
        // Column 5 is the first one outside the black half, so it checks the edge of the mask as
        // well as the development.
        QVERIFY(!columnKept(s.v, 5, 0, Positive));
        QCOMPARE(s.window.context.getUndoRedoStack().getUndoName(), std::string());
    }

    // However the step stops short of developing, the volume shows no mask.
    void stoppingClearsThePreview_data()
    {
        QTest::addColumn<QString>("how");
        // The value picks the path in the test: "cancel" calls cancel(), while the other two call
        // end(), where "no film" simply sets nothing more.
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("ended without film") << "no film";
        QTest::newRow("refused bottom mask") << "bad bottom mask";
    }

    void stoppingClearsThePreview()
    {
        QFETCH(QString, how);
        ResistStep s(Positive);
        const QBitArray top = mask(10, 10, [](unsigned x, unsigned) { return x < 5; });
        s.op->setTopMask(top, 10, 10);
        s.op->setBottomMask(top, 10, 10);
        QCOMPARE(s.v->getTopMask(), top);
        QCOMPARE(s.v->getBottomMask(), top);
        if (how == "cancel") {
            s.op->cancel();
        } else {
            if (how == "bad bottom mask") {
                // 99 bits for 100 pixels replace the good bottom mask. The film is set too, so the
                // missing film cannot be what stops the step.
                s.op->setBottomMask(QBitArray(99), 10, 10);
                s.op->setFilm(Positive);
            }
            s.op->end();
        }
        QCOMPARE(s.window.log.last(), QString("Photolithography: Operation Canceled!"));
        QVERIFY(s.v->getTopMask().isEmpty());
        QVERIFY(s.v->getBottomMask().isEmpty());
        QCOMPARE(materialBytes(s.v), s.before);
    }

    void operationRefusals_data()
    {
        QTest::addColumn<bool>("setFilm");
        QTest::addColumn<bool>("badMask");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no film") << false << false << QStringList{"Photolithography: Operation Canceled!"};
        QTest::newRow("mask of the wrong size")
            << true << true
            << QStringList{"Photolithography: The top mask does not hold one bit per pixel of its size; nothing "
                           "was developed.",
                           "Photolithography: Operation Canceled!"};
    }

    void operationRefusals()
    {
        QFETCH(bool, setFilm);
        QFETCH(bool, badMask);
        QFETCH(QStringList, lines);
        ResistStep s(Negative);
        if (badMask)
            s.op->setTopMask(QBitArray(99), 10, 10);
        if (setFilm)
            s.op->setFilm(Negative);
        // Drops the line written when the volume was selected, so the comparison covers exactly
        // what end() writes.
        s.window.log.clear();
        s.op->end();
        QCOMPARE(s.window.log, lines);
        QCOMPARE(materialBytes(s.v), s.before);
    }
};

// Runs without a GUI application object. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestPhotolithography)
#include "tst_photolithography.moc"
