/*
 * Checks which log lines appear as the program's logging categories are switched on and off. Table
 * rows pair a category accessor with its name, or a process step with a phrase its debug output
 * must contain; the steps then run with debug off, with other categories on, and with their own
 * on. A last test watches the start-up of the material and process factories. The switches outlive
 * a single test, so they are reset after each one.
 */
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Core/Operations/Planarization/planarization.h"
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetching.h"
#include "Core/Operations/SiEtching/continuoswetetching.h"
#include "Core/Operations/SiOxidation/simplesioxidation.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/material.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "Util/logcategories.h"

#include "cellvolumes.h"
#include "debuglines.h"

#include <QtTest>

#include <functional>

using namespace Core::Operations;

namespace {
typedef std::function<void()> Run;
typedef const QLoggingCategory &(*Category)();

const int Si = Model::Materials::Material::SiliconId;

// Silicon below z = 4, empty above.
VolumePtr silicon() { return makeCellVolume(12, 6, 8, [](int, int, int z) { return z < 4 ? Si : 0; }); }
} // namespace

// QFETCH and addColumn need both types known to Qt's metatype system. The macro specialises a Qt
// template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Run)
Q_DECLARE_METATYPE(Category)

class TestLogCategories : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each data row too. A failed check returns early from its test, so
    // this is what keeps one row's switches from reaching the next.
    void cleanup() { enableDebugLines({}); }

    void debugIsOffWarningsOn_data()
    {
        QTest::addColumn<Category>("category");
        QTest::addColumn<QString>("name");
        // The cast turns the function into a pointer of the column's exact type, which QtTest
        // checks when the row is filled.
        QTest::newRow("model") << Category(Util::lcModel) << "kelvane.model";
        QTest::newRow("process") << Category(Util::lcProcess) << "kelvane.process";
        QTest::newRow("view") << Category(Util::lcView) << "kelvane.view";
        QTest::newRow("shell") << Category(Util::lcShell) << "kelvane.shell";
        QTest::newRow("extraction") << Category(Util::lcExtraction) << "kelvane.extraction";
    }
    void debugIsOffWarningsOn()
    {
        QFETCH(Category, category);
        QFETCH(QString, name);
        const QLoggingCategory &c = category();
        QCOMPARE(QString(c.categoryName()), name);
        QVERIFY(!c.isDebugEnabled());
        QVERIFY(c.isInfoEnabled());
        QVERIFY(c.isWarningEnabled());
        QVERIFY(c.isCriticalEnabled());
        // A rule switches one category on and no other.
        enableDebugLines({name});
        QVERIFY(c.isDebugEnabled());
        // Of the five comparisons exactly one expects true: in the "model" row, only lcModel may
        // report debug on.
        for (Category other : {Util::lcModel, Util::lcProcess, Util::lcView, Util::lcShell, Util::lcExtraction})
            QCOMPARE(other().isDebugEnabled(), other == category);
        enableDebugLines({});
        QVERIFY(!c.isDebugEnabled());
    }

    void stepLogsOnlyWhenSwitchedOn_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<QString>("text");
        QTest::newRow("Moore deposition") << Run([] {
            // The volume is built inside the lambda because the test calls it three times, and
            // each call must start from the same silicon.
            auto v = silicon();
            MooreNeighborhoodDeposition(v.get(), 3, 2).runDeposition();
        }) << "Steps to run ";
        QTest::newRow("planarization") << Run([] {
            auto v = silicon();
            Planarization(v.get(), 3, 1).runPlanarization();
        }) << "Elapsed time ";
        QTest::newRow("reactive ion etching") << Run([] {
            auto v = silicon();
            SimpleReactiveIonEtching(v.get(), Si, 2, SimpleReactiveIonEtching::FromTop).runEtching();
        }) << "Surface list size for thread ";
        QTest::newRow("oxidation") << Run([] {
            auto v = silicon();
            SimpleSiOxidation(v.get(), 10.0).oxidateFor(1.0, 1273.0, 1.0);
        }) << "Oxide thickness in cell units";
        QTest::newRow("continuous wet etch") << Run([] {
            auto v = silicon();
            v->rebuildSiLattice();
            ContinuosWetEtching(v.get(), 1.0).runEtching();
        }) << "Surface list size for thread ";
    }
    void stepLogsOnlyWhenSwitchedOn()
    {
        QFETCH(Run, run);
        QFETCH(QString, text);
        {
            DebugLines log;
            run();
            QCOMPARE(log.lines(), QStringList());
        }
        // Another subsystem's lines stay off.
        enableDebugLines({"kelvane.model", "kelvane.view"});
        {
            DebugLines log;
            run();
            // Only the row's phrase is counted here, since lines of the two enabled categories may
            // appear; the first run above demanded an empty list.
            QCOMPARE(log.count(text), 0);
        }
        enableDebugLines({"kelvane.process"});
        DebugLines log;
        run();
        QVERIFY2(log.count("kelvane.process: Core/Operations/") > 0, qPrintable(log.lines().join('\n')));
        QVERIFY2(log.count(text) > 0, qPrintable(log.lines().join('\n')));
    }

    // What runs before main: the material and process registries read their files.
    void programStartIsQuiet()
    {
        for (bool firstStart : {true, false}) {
            if (firstStart) {
                // The first pass removes both files so that start-up has to run quietly without
                // them; the second starts from whatever the first left. A file that is already
                // absent does not matter, as the result of remove() is not used.
                QFile::remove(Model::Materials::MaterialFactory::configurationFile());
                QFile::remove(Model::Process::ProcessFactory::configurationFile());
            }
            DebugLines log;
            Model::Materials::MaterialFactory::startUp();
            Model::Process::ProcessFactory::startUp();
            QCOMPARE(log.lines(), QStringList());
        }
        enableDebugLines({"kelvane.model"});
        DebugLines log;
        // Both factories have already been started twice by now, so the counts below hold only if
        // a further startUp() logs its reading again.
        Model::Materials::MaterialFactory::startUp();
        Model::Process::ProcessFactory::startUp();
        QVERIFY(log.count("kelvane.model: Model/Persistence/materialarchiver") > 0);
        QVERIFY(log.count("attribute: name") > 0);
        QVERIFY(log.count("Element:") > 0);
    }
};

QTEST_GUILESS_MAIN(TestLogCategories)
#include "tst_logcategories.moc"
