/*
 * Drives the film extraction and the gluing of two volumes step by step, as a user would: set the
 * selection, call proceed(), set the values, call end(). The outcome is read from the last log
 * line, the resulting volume and the document's content. Successful runs are also undone and
 * redone, while refused ones must leave the source volumes in the document and produce no result.
 * Memory limits are set only just before end(), because building the volumes needs memory too.
 */
#include "Core/Operations/extractfilm.h"
#include "Core/Operations/gluesubstrateoperation.h"
#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Core/undoredostack.h"

#include "Model/Materials/material.h"
#include "cellvolumes.h"
#include "memorylimit.h"
#include "testwindow.h"

#include <QtTest>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <memory>

using namespace Core::Operations;

namespace {
const int Si = Model::Materials::Material::SiliconId;
const int Al = 4;

int idAt(const std::vector<int> &ids, unsigned sy, unsigned sz, int x, int y, int z)
{
    // z runs fastest and x slowest. With sy = sz = 10 the cell (2, 3, 1) is at (2 * 10 + 3) * 10 +
    // 1 = 231. Widening x and y first keeps the product out of int range problems.
    return ids[(size_t(x) * sy + size_t(y)) * sz + size_t(z)];
}
} // namespace

class TestExtractAndGlue : public QObject
{
    Q_OBJECT

private slots:
    void extractsTheFirstPiece_data()
    {
        QTest::addColumn<bool>("invert");
        QTest::addColumn<int>("firstY");
        QTest::newRow("as it lies") << false << 0;
        // The turn maps y to 9 - y, so the rows 0–3 end up at 6–9.
        QTest::newRow("turned about x") << true << 6;
    }

    void extractsTheFirstPiece()
    {
        QFETCH(bool, invert);
        QFETCH(int, firstY);
        // A Si box at x 2–4, y 0–3, z 5–7, a second one apart from it, and a
        // cell touching the first only along an edge.
        auto v = makeCellVolume(20, 10, 10, [](int x, int y, int z) {
            if (x >= 2 && x <= 4 && y <= 3 && z >= 5 && z <= 7)
                return Si;
            // This box lies lower in z than the first but further along x, so the piece found
            // first is the one with the smaller x.
            if (x >= 10 && x <= 12 && z <= 2)
                return Si;
            // The cell is one step away from (4, 3, 5) in both x and y. It shares no face with the
            // box and so does not belong to the piece.
            return x == 5 && y == 4 && z == 5 ? Si : 0;
        });
        std::vector<int> ids;
        QCOMPARE(int(ExtractFilm::extractFilmCells(*v, Si, invert, ids)), int(ExtractFilm::Extracted));
        QCOMPARE(ids.size(), size_t(2000));
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 10; ++y)
                for (int z = 0; z < 10; ++z) {
                    // The piece keeps its x but is lowered from z 5–7 to z 0–2. Everything else
                    // must be 0, the second box and the edge cell included.
                    const bool in = x >= 2 && x <= 4 && y >= firstY && y <= firstY + 3 && z <= 2;
                    QCOMPARE(idAt(ids, 10, 10, x, y, z), in ? Si : 0);
                }
    }

    void extractFilmOperation()
    {
        TestWindow w;
        auto v = makeCellVolume(100, 4, 6, [](int, int, int z) { return z < 2 ? Si : 0; }, 1.0f, 1.0f, 2.0f);
        const QByteArray before = materialBytes(v);
        w.context.getDocument().addObject(v);
        auto op = boost::make_shared<ExtractFilm>(&w.context);
        // With nothing selected, proceed() only repeats its request, and the same operation
        // accepts the volume on the next call.
        w.context.getViewInputState().setSelectedObjects({});
        op->proceed();
        QCOMPARE(w.log.last(), QString("Extract Film: select a cell volume and press Enter/Return."));
        w.context.getViewInputState().setSelectedObjects({v});
        op->proceed();
        QCOMPARE(w.log.last(), QString("Extract Film: cell volume selected."));
        op->setMaterial(Si);
        op->end();
        QCOMPARE(w.log.last(), QString("Extract Film: film extracted."));
        const VolumePtr film = op->getFilm();
        QVERIFY(film && w.inDocument(film));
        QCOMPARE(film->getPosition()[0], 220.0);
        // The Si already starts at z = 0 and forms one piece, so lowering it changes nothing and
        // the film equals its source byte for byte.
        QCOMPARE(materialBytes(film), before);
        QCOMPARE(materialBytes(v), before);
        // The local pointer keeps the film alive while it is out of the document, so the same
        // object can be looked for again after redo().
        QCOMPARE(op->undo(), 1);
        QVERIFY(!w.inDocument(film));
        QCOMPARE(op->redo(), 1);
        QVERIFY(w.inDocument(film));
    }

    void extractingAnAbsentMaterialCancels()
    {
        TestWindow w;
        auto v = makeCellVolume(6, 6, 6, [](int, int, int z) { return z < 2 ? Si : 0; });
        w.context.getDocument().addObject(v);
        w.context.getViewInputState().setSelectedObjects({v});
        w.context.activateOperation(OperationIds::ExtractFilm);
        auto op = boost::make_shared<ExtractFilm>(&w.context);
        op->proceed();
        // The volume holds no Al, so the search in end() finds no piece to start from.
        op->setMaterial(Al);
        op->end();
        QCOMPARE(w.log.last(), QString("Extract Film: material not found."));
        QVERIFY(!op->getFilm());
        QCOMPARE(w.context.getDocument().getObjects().size(), size_t(1));
        // A cancelled extraction must not leave an entry behind that the user could undo.
        QCOMPARE(w.context.getUndoRedoStack().getUndoName(), std::string());
    }

    void extractingWithoutMemoryCancels_data()
    {
        QTest::addColumn<quint64>("memory");
        QTest::newRow("nothing like it") << quint64(1000);
        // The marks, the ids and both arrays fit, the reserve after them does not.
        QTest::newRow("no room after the arrays")
            << quint64(216 * (1 + sizeof(int) + 2 * sizeof(Model::Automaton::Voxel)));
    }

    void extractingWithoutMemoryCancels()
    {
        QFETCH(quint64, memory);
        TestWindow w;
        auto v = makeCellVolume(6, 6, 6, [](int, int, int z) { return z < 2 ? Si : 0; });
        w.context.getDocument().addObject(v);
        w.context.getViewInputState().setSelectedObjects({v});
        auto op = boost::make_shared<ExtractFilm>(&w.context);
        op->proceed();
        op->setMaterial(Si);
        // Declared after the volume and the first step, so that only the work of end() runs short.
        MemoryLimit limit(memory);
        op->end();
        QCOMPARE(w.log.last(), QString("Extract Film: not enough memory for the film volume; nothing was extracted."));
        QVERIFY(!op->getFilm());
        QCOMPARE(w.context.getDocument().getObjects().size(), size_t(1));
    }

    void glues_data()
    {
        QTest::addColumn<bool>("invert");
        QTest::addColumn<unsigned>("baseWidth");
        QTest::addColumn<unsigned>("shift");
        QTest::addColumn<unsigned>("extraZ");
        QTest::newRow("stacked") << false << 10u << 0u << 0u;
        QTest::newRow("turned over") << true << 10u << 0u << 0u;
        // The base is 20 wide and the top 10, so a shift of 10 is the largest that keeps the top
        // within the base.
        QTest::newRow("wider base, shifted by the free width") << false << 20u << 10u << 0u;
        QTest::newRow("taller than needed") << false << 10u << 0u << 3u;
        QTest::newRow("wider base, turned over, shifted") << true << 20u << 4u << 0u;
    }

    void glues()
    {
        QFETCH(bool, invert);
        QFETCH(unsigned, baseWidth);
        QFETCH(unsigned, shift);
        QFETCH(unsigned, extraZ);
        // A new window and new volumes for each pool size, since gluing takes both sources out of
        // the document.
        for (int threads : {1, 3, 8}) {
            PoolSize pool(threads);
            TestWindow w;
            // Base: Si below z = 4. Top: Al at x < 3, z 2–4, Si at x ≥ 3, z = 2.
            auto base = makeCellVolume(baseWidth, 10, 10, [](int, int, int z) { return z < 4 ? Si : 0; });
            auto top = makeCellVolume(10, 10, 10, [](int x, int, int z) {
                if (x < 3)
                    return z >= 2 && z <= 4 ? Al : 0;
                return z == 2 ? Si : 0;
            });
            w.context.getDocument().addObject(base);
            w.context.getDocument().addObject(top);
            auto op = boost::make_shared<GlueSubstrateOperation>(&w.context);
            w.context.getViewInputState().setSelectedObjects({base});
            op->proceed();
            // One call to proceed() writes two lines: it confirms the base and then asks for the
            // top.
            QCOMPARE(w.log.mid(w.log.size() - 2),
                     (QStringList{"Glue Volumes: base cell volume selected. Select top cell volume and press enter",
                                  "Glue Volumes: select the top cell volume and press Enter/Return."}));
            // The base again: asked for the top once more.
            w.context.getViewInputState().setSelectedObjects({base});
            op->proceed();
            QCOMPARE(w.log.last(), QString("Glue Volumes: select the top cell volume and press Enter/Return."));
            // The base may stay selected: the operation takes the other volume of the selection as
            // the top.
            w.context.getViewInputState().setSelectedObjects({base, top});
            op->proceed();
            QCOMPARE(w.log.last(), QString("Glue Volumes: top cell volume selected."));
            QCOMPARE(op->getMaxSizeX(), baseWidth);
            // Four filled layers of the base and the three of the top, z 2–4. The empty layers
            // below and above the top's material do not count.
            QCOMPARE(op->getStackHeight(), 7u);
            QCOMPARE(op->getMaxDisplacementX(), baseWidth - 10);
            op->setFinalSize(baseWidth, 10, 7 + extraZ);
            op->setDisplacement(shift, 0);
            op->setInvert(invert);
            op->end();
            const VolumePtr result = op->getResult();
            QVERIFY(result);
            QVERIFY(w.inDocument(result) && !w.inDocument(base) && !w.inDocument(top));
            QCOMPARE(result->getSizeZ(), 7 + extraZ);
            for (int x = 0; x < int(baseWidth); ++x)
                for (int z = 0; z < int(7 + extraZ); ++z) {
                    // The base is the same for any x and fills z 0–3. Above it a cell stays empty
                    // unless the top covers it, which includes the extra layers from z = 7 on.
                    int expected = z < 4 ? Si : 0;
                    // Maps a column of the result back to one of the top. Turned over with a shift
                    // of 4, x = 13 comes from column 0 and x = 4 from column 9, so the Al lies at
                    // x 11–13.
                    const int tx = invert ? 9 - (x - int(shift)) : x - int(shift);
                    if (z >= 4 && z <= 6 && tx >= 0 && tx < 10) {
                        // The top's layers 2–4 land on z 4–6. As it lies, z = 4 comes from layer
                        // 2; turned over, z = 4 comes from layer 4 and layer 2 is uppermost at z =
                        // 6.
                        const int tz = invert ? 6 - z + 2 : z - 4 + 2;
                        expected = tx < 3 ? Al : (tz == 2 ? Si : 0);
                    }
                    // Neither volume varies along y, so one row stands for all of them.
                    QCOMPARE(materialAt(result, x, 5, z), expected);
                }
            QCOMPARE(op->undo(), 1);
            // Undo has to exchange all three volumes together: the result goes and both sources
            // return. Redo does the reverse.
            QVERIFY(!w.inDocument(result) && w.inDocument(base) && w.inDocument(top));
            QCOMPARE(op->redo(), 1);
            QVERIFY(w.inDocument(result) && !w.inDocument(base) && !w.inDocument(top));
        }
    }

    void glueRefusals_data()
    {
        QTest::addColumn<float>("topCellSize");
        QTest::addColumn<unsigned>("finalZ");
        QTest::addColumn<unsigned>("memory");
        QTest::addColumn<QString>("line");
        QTest::newRow("different cell sizes")
            << 2.0f << 7u << 0u << "Glue Volumes: the two volumes have different cell sizes; nothing was glued.";
        QTest::newRow("beyond the cell limit")
            << 1.0f << 999999999u << 0u
            << "Glue Volumes: the glued volume of 99999999900 cells exceeds the limit of 2147483647 cells; nothing "
               "was glued.";
        // Lower than the stack of 4 + 3 layers: the top's writes would leave the result.
        QTest::newRow("below the stack height")
            << 1.0f << 6u << 0u
            << "Glue Volumes: the final size does not hold both volumes; nothing was glued.";
        QTest::newRow("not enough memory")
            << 1.0f << 7u << 1000u
            << "Glue Volumes: not enough memory for the glued volume of 700 cells; nothing was glued.";
        // The ids and both arrays fit, the reserve for the work after them does not.
        QTest::newRow("no room after the arrays")
            << 1.0f << 7u << unsigned(700 * (sizeof(int) + 2 * sizeof(Model::Automaton::Voxel)))
            << "Glue Volumes: not enough memory for the glued volume of 700 cells; nothing was glued.";
    }

    void glueRefusals()
    {
        QFETCH(float, topCellSize);
        QFETCH(unsigned, finalZ);
        QFETCH(unsigned, memory);
        QFETCH(QString, line);
        TestWindow w;
        auto base = makeCellVolume(10, 10, 10, [](int, int, int z) { return z < 4 ? Si : 0; });
        auto top = makeCellVolume(10, 10, 10, [](int, int, int z) { return z < 3 ? Al : 0; }, topCellSize, topCellSize,
                                  topCellSize);
        w.context.getDocument().addObject(base);
        w.context.getDocument().addObject(top);
        auto op = boost::make_shared<GlueSubstrateOperation>(&w.context);
        w.context.getViewInputState().setSelectedObjects({base});
        op->proceed();
        w.context.getViewInputState().setSelectedObjects({top});
        op->proceed();
        // The size is taken without complaint, even when it is too low or too large; the refusal
        // comes only in end().
        op->setFinalSize(10, 10, finalZ);
        op->setDisplacement(0, 0);
        // A memory of 0 means that no limit is set. The pointer makes the limit optional and still
        // keeps it in force until the test returns.
        std::unique_ptr<MemoryLimit> limit(memory ? new MemoryLimit(memory) : nullptr);
        op->end();
        QCOMPARE(w.log.last(), line);
        QVERIFY(!op->getResult());
        // The sources may leave the document only once the result exists, so after a refusal both
        // must still be there.
        QVERIFY(w.inDocument(base) && w.inDocument(top));
    }
};

QTEST_GUILESS_MAIN(TestExtractAndGlue)
#include "tst_extractandglue.moc"
