/*
 * Runs the substrate operation from activation to proceed() under a given memory budget and checks
 * that it either adds one object or refuses and leaves the document empty. The data rows give a
 * box size, a budget in bytes and the expected outcome. The step factory has to be set before the
 * activation, since the operation fetched afterwards is the one that factory supplies.
 */
#include "Core/Operations/createsubstrateoperation.h"

#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "memorylimit.h"
#include "stepfactory.h"
#include "testwindow.h"

#include <QtTest>

#include <boost/make_shared.hpp>

using Core::Operations::CreateSubstrateOperation;

class TestCreateSubstrateOperation : public QObject
{
    Q_OBJECT

private slots:
    // A volume is admitted with its arrays and the reserve for the work after it.
    void refusedWhenMemoryIsShort_data()
    {
        QTest::addColumn<int>("sizeX");
        QTest::addColumn<int>("sizeY");
        QTest::addColumn<int>("sizeZ");
        QTest::addColumn<quint64>("budget");
        QTest::addColumn<bool>("created");
        // One int id and two Voxel entries for a cell. The 104 GB named below for 2,000,000,000
        // cells comes to 52 bytes a cell.
        const quint64 perCell = sizeof(int) + 2 * sizeof(Model::Automaton::Voxel);
        QTest::newRow("enough") << 40 << 30 << 20 << quint64(Model::Automaton::TotalVolume::admissionBytes(40, 30, 20))
                                << true;
        // 24000 is 40 x 30 x 20. The budget covers the ids and both arrays to the byte, so the
        // refusal can only come from the reserve that admissionBytes() adds.
        QTest::newRow("the ids and both arrays, no reserve") << 40 << 30 << 20 << 24000 * perCell << false;
        QTest::newRow("the ids and one array")
            << 40 << 30 << 20 << 24000 * (perCell - sizeof(Model::Automaton::Voxel)) << false;
        QTest::newRow("nothing") << 40 << 30 << 20 << quint64(0) << false;
        // Below the cell limit, but 104 GB: refused before anything is allocated.
        QTest::newRow("2000 x 1000 x 1000 in 1 GB") << 2000 << 1000 << 1000 << (quint64(1) << 30) << false;
    }

    void refusedWhenMemoryIsShort()
    {
        QFETCH(int, sizeX);
        QFETCH(int, sizeY);
        QFETCH(int, sizeZ);
        QFETCH(quint64, budget);
        QFETCH(bool, created);
        TestWindow window;
        Core::OperationContext &context = window.context;
        QStringList &log = window.log;
        // Without an observer: the test sets the values as the dialog would.
        context.setOperationFactory(boost::make_shared<StepFactory>(
            &context, std::map<unsigned, StepMaker>{{Core::Operations::OperationIds::CreateSubstrate,
                                                     withoutObserver<CreateSubstrateOperation>()}}));

        context.activateOperation(Core::Operations::OperationIds::CreateSubstrate);
        // This shared pointer keeps the operation alive after the context has let go of it at the
        // end of proceed().
        auto op = boost::dynamic_pointer_cast<CreateSubstrateOperation>(context.getCurrentOperation());
        QVERIFY(op);
        op->setBox(1, sizeX, sizeY, sizeZ, Util::Vector3D(), 0, 0, 0, sizeX, sizeY, sizeZ / 2);
        {
            // The block confines the limit to proceed(); the window and the operation are made
            // before it.
            MemoryLimit limit(budget);
            op->proceed();
        }
        // The operation ends itself in both outcomes; a refusal does not leave it waiting for
        // another try.
        QVERIFY(!context.getCurrentOperation());
        if (created) {
            // Comparing the whole log also rules out any further line.
            QCOMPARE(log, QStringList{"Create Substrate: substrate created successfully."});
            QCOMPARE(int(context.getDocument().getObjects().size()), 1);
            QCOMPARE(context.getUndoRedoStack().getUndoName(), std::string("Create Substrate"));
        } else {
            // Widening the first factor makes the whole product 64 bits wide. The largest row,
            // 2,000,000,000, would still just fit an int, but a slightly larger one would not.
            const qint64 cells = qint64(sizeX) * sizeY * sizeZ;
            QCOMPARE(log, QStringList{QString("Create Substrate: not enough memory for a volume of %1 cells; "
                                              "no substrate was created.").arg(cells)});
            QVERIFY(context.getDocument().getObjects().empty());
            QCOMPARE(context.getUndoRedoStack().getUndoName(), std::string());
        }
    }
};

QTEST_GUILESS_MAIN(TestCreateSubstrateOperation)
#include "tst_createsubstrateoperation.moc"
