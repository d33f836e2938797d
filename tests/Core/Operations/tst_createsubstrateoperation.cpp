#include "Core/Operations/createsubstrateoperation.h"

#include "Core/Operations/ioperationfactory.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "memorylimit.h"
#include "recordingobservers.h"

#include <QtTest>

#include <boost/make_shared.hpp>

using Core::Operations::CreateSubstrateOperation;

namespace {

// Creates the substrate step without an observer, so the test sets its
// values as the dialog would.
class SubstrateFactory : public Core::Operations::IOperationFactory
{
public:
    explicit SubstrateFactory(Core::OperationContext *context) : context(context) {}
    boost::shared_ptr<Core::Operations::Operation> createOperation(unsigned id) override
    {
        if (id != 2)
            return boost::shared_ptr<Core::Operations::Operation>();
        return boost::make_shared<CreateSubstrateOperation>(context);
    }

private:
    Core::OperationContext *context;
};

} // namespace

class TestCreateSubstrateOperation : public QObject
{
    Q_OBJECT

private slots:
    // 40·30·20 cells need 24000 · (4 + 2 · 24) bytes at once.
    void refusedWhenMemoryIsShort_data()
    {
        QTest::addColumn<quint64>("budget");
        QTest::addColumn<bool>("created");
        const quint64 whole = 24000 * (sizeof(int) + 2 * sizeof(Model::Automaton::Voxel));
        QTest::newRow("enough") << whole << true;
        QTest::newRow("the ids and one array") << whole - 24000 * sizeof(Model::Automaton::Voxel) << false;
        QTest::newRow("nothing") << quint64(0) << false;
    }

    void refusedWhenMemoryIsShort()
    {
        QFETCH(quint64, budget);
        QFETCH(bool, created);
        Core::OperationContext context;
        QStringList log;
        context.getConsoleModel().addObserver(
            boost::make_shared<ConsoleRecorder>(&context.getConsoleModel(), &log));
        context.setOperationFactory(boost::make_shared<SubstrateFactory>(&context));

        context.activateOperation(2);
        auto op = boost::dynamic_pointer_cast<CreateSubstrateOperation>(context.getCurrentOperation());
        QVERIFY(op);
        op->setBox(1, 40, 30, 20, Util::Vector3D(), 0, 0, 0, 40, 30, 10);
        {
            MemoryLimit limit(budget);
            op->proceed();
        }
        QVERIFY(!context.getCurrentOperation());
        if (created) {
            QCOMPARE(log, QStringList{"Create Substrate: substrate created successfully."});
            QCOMPARE(int(context.getDocument().getObjects().size()), 1);
            QCOMPARE(context.getUndoRedoStack().getUndoName(), std::string("Create Substrate"));
        } else {
            QCOMPARE(log, QStringList{"Create Substrate: not enough memory for a volume of 24000 cells; "
                                      "no substrate was created."});
            QVERIFY(context.getDocument().getObjects().empty());
            QCOMPARE(context.getUndoRedoStack().getUndoName(), std::string());
        }
    }
};

QTEST_GUILESS_MAIN(TestCreateSubstrateOperation)
#include "tst_createsubstrateoperation.moc"
