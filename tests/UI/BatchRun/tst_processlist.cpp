/*
 * Checks the batch run's process steps and the XML files that hold lists of them, using Qt Test.
 * The first slots build steps directly and check their ids, type names and parameters kept by
 * name. The later ones send steps through the archiver: one sample step holding each kind of value
 * is saved, matched against exact bytes, loaded and saved again, while other slots feed
 * hand-written text to the value reader or the file loader. Files go to a temporary directory made
 * afresh in each slot that writes. Step ids come from a counter shared by the whole program, so
 * the id test must stay ahead of any code that makes a step.
 */
#include "UI/BatchRun/processdata.h"
#include "UI/BatchRun/processlistarchiver.h"
#include "UI/BatchRun/processtype.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using Ui::ProcessData;
using Ui::ProcessListArchiver;

namespace {

// A file that can't be opened gives the same empty array as an empty file, so callers compare the
// result with content known not to be empty.
QByteArray readAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and took every byte; a short write counts as failure.
bool writeAll(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A step of every value type the batch run stores.
ProcessData everyType()
{
    // Each call makes a new step with its own id, so two results match in type and parameters but
    // not in id.
    ProcessData step(Ui::Photolithography);
    // Has more digits than the file keeps: it is written with 15 significant digits as
    // 12.3456789012346, and the float below with 6, as 1.23457.
    step.addParameter("Thickness", 12.345678901234567, true);
    step.addParameter("Doping Depth", 1.2345678f, true);
    step.addParameter("MaterialId", 11u, false);
    step.addParameter("DepositOn", -3, false);
    step.addParameter("SphericalSubstrate", true, false);
    // Holds characters that XML has to escape in an attribute, so the round trip also covers
    // escaping.
    step.addParameter("Material", QString("Photoresist + <&\"'>"), true);
    step.addParameter("Material_Color", QColor(255, 127, 0), false);
    step.addParameter("Top Mask", QVariant::fromValue(MaskBytes{1, 0, 1, 1, 0, 0}), false);
    step.addParameter("Lower Left Front Corner", QVariant::fromValue(Util::Vector3D(12.5, 0, -3)), true);
    // An invalid QVariant is still a parameter: it is saved with an empty type and empty data, and
    // must load as invalid again.
    step.addParameter("Nothing", QVariant(), true);
    return step;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for its namesake, which then runs once per row. A failed QVERIFY or QCOMPARE
// returns from the slot at once, skipping the rest of it.
class TestProcessList : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: no step has been made in this program yet.
    void idsComeFromOneCounter()
    {
        const ProcessData a(Ui::CVD), b(Ui::CVD), c(Ui::Doping);
        QCOMPARE(a.id(), 0);
        QCOMPARE(b.id(), 1);
        QCOMPARE(c.id(), 2);
        // Copying keeps the id and does not advance the counter, which is why the next new step
        // gets 3 and not 4.
        const ProcessData copy(c);
        QCOMPARE(copy.id(), 2);
        QCOMPARE(copy.type(), int(Ui::Doping));
        QCOMPARE(ProcessData(Ui::PVD).id(), 3);
    }

    void typeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Photolithography";
        QTest::newRow("1") << 1 << "Si wet etching";
        QTest::newRow("9") << 9 << "Spin Coating";
        // The last known type; 16 and -1 lie just outside the range at either end and must give
        // the fallback name.
        QTest::newRow("15") << 15 << "Si Oxidation";
        QTest::newRow("16") << 16 << "Unknown process";
        QTest::newRow("-1") << -1 << "Unknown process";
    }
    void typeNames()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(Ui::processTypeName(type), name);
    }

    void parametersByName()
    {
        ProcessData cvd(Ui::CVD);
        cvd.addParameter("Thickness", 1.0, false);
        cvd.addParameter("MaterialId", 3u, false);
        cvd.addParameter("Material_Color", QColor(127, 127, 255), false);
        cvd.addParameter("Material", QString("Thermal Si02"), true);
        // Adding a name again replaces both its value and its visibility: 1.0 and hidden become
        // 5.0 and visible, and the key appears once.
        cvd.addParameter("Thickness", 5.0, true);
        // Keys come back sorted by character code, not in the order added: "I" sorts before "_",
        // and in the doping names below a space sorts before "M".
        QCOMPARE(cvd.parameters().keys(), (QStringList{"Material", "MaterialId", "Material_Color", "Thickness"}));
        QCOMPARE(cvd.parameter("Thickness").toDouble(), 5.0);
        QVERIFY(cvd.isVisible("Thickness"));
        // An absent name yields an invalid value and counts as hidden.
        QVERIFY(!cvd.parameter("Depth").isValid());
        QVERIFY(!cvd.isVisible("Depth"));
        ProcessData doping(Ui::Doping);
        for (const char *name : {"Doping Depth", "DopedMaterialId", "Doped Material_Color", "Doped Material"})
            doping.addParameter(name, 1, true);
        QCOMPARE(doping.parameters().keys(),
                 (QStringList{"Doped Material", "Doped Material_Color", "DopedMaterialId", "Doping Depth"}));
    }

    void roundTripKeepsEveryValue()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("list.plst");
        ProcessData empty(Ui::SaveImage);
        const QList<ProcessData> saved{everyType(), empty};
        QVERIFY(ProcessListArchiver(saved).saveProcessList(name));
        const QByteArray bytes = readAll(name);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Process-List>\n    <Process-Data process-type=\"0\">\n"));
        QVERIFY(bytes.contains("<Parameter parameter-name=\"Top Mask\" parameter-type=\"vector\" parameter-data=\"101100\" parameter-visibility=\"false\"/>"));
        QVERIFY(bytes.contains("parameter-type=\"Util::Vector3D\" parameter-data=\"12.5;0;-3\""));
        QVERIFY(bytes.contains("parameter-type=\"double\" parameter-data=\"12.3456789012346\""));
        QVERIFY(bytes.contains("parameter-type=\"float\" parameter-data=\"1.23457\""));
        QVERIFY(bytes.contains("parameter-type=\"QColor\" parameter-data=\"#ff7f00\""));
        QVERIFY(bytes.contains("<Parameter parameter-name=\"Nothing\" parameter-type=\"\" parameter-data=\"\" parameter-visibility=\"true\"/>"));
        QVERIFY(bytes.contains("<Process-Data process-type=\"10\"/>"));

        QList<ProcessData> loaded;
        QVERIFY(ProcessListArchiver().loadProcessList(name, loaded));
        QCOMPARE(loaded.size(), 2);
        const ProcessData &a = loaded[0];
        const ProcessData b = everyType();
        // Ids are not stored in the file, so loading gives each step a new one.
        QVERIFY(a.id() != saved[0].id());
        QCOMPARE(a.type(), b.type());
        QCOMPARE(a.parameters().keys(), b.parameters().keys());
        for (const QString &key : b.parameters().keys()) {
            QCOMPARE(a.isVisible(key), b.isVisible(key));
            QCOMPARE(a.parameter(key).userType(), b.parameter(key).userType());
        }
        // QCOMPARE allows a small relative error for floating-point numbers, so the exact digits
        // are pinned by the byte checks above, not here.
        QCOMPARE(a.parameter("Thickness").toDouble(), 12.3456789012346);
        QCOMPARE(a.parameter("Doping Depth").toFloat(), 1.23457f);
        QCOMPARE(a.parameter("MaterialId").toUInt(), 11u);
        QCOMPARE(a.parameter("DepositOn").toInt(), -3);
        QCOMPARE(a.parameter("Material").toString(), QString("Photoresist + <&\"'>"));
        QCOMPARE(a.parameter("Material_Color").value<QColor>(), QColor(255, 127, 0));
        QCOMPARE(a.parameter("Top Mask").value<MaskBytes>(), (MaskBytes{1, 0, 1, 1, 0, 0}));
        const Util::Vector3D corner = a.parameter("Lower Left Front Corner").value<Util::Vector3D>();
        QCOMPARE(corner[0], 12.5);
        QCOMPARE(corner[2], -3.0);
        QCOMPARE(loaded[1].type(), int(Ui::SaveImage));
        QVERIFY(loaded[1].parameters().isEmpty());

        // Saved again, the list is the same file.
        const QString again = dir.filePath("again.plst");
        // Rounding happens only on the first save: 12.3456789012346 is written with the same
        // digits again, so the bytes match.
        QVERIFY(ProcessListArchiver(loaded).saveProcessList(again));
        QCOMPARE(readAll(again), bytes);
    }

    void emptyList()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("empty.plst");
        QVERIFY(ProcessListArchiver().saveProcessList(name));
        QCOMPARE(readAll(name), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Process-List/>\n"));
        QList<ProcessData> loaded;
        QVERIFY(ProcessListArchiver().loadProcessList(name, loaded));
        QVERIFY(loaded.isEmpty());
    }

    // Hand-edited and hostile files.
    void readingValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QVariant>("value");
        // Text that can't be read as its declared type gives that type's zero or false, not an
        // invalid value. Examples are 1e300, beyond the range of a float, and 99999999999, beyond
        // that of a 32-bit uint.
        QTest::newRow("bool True") << "bool" << "True" << QVariant(false);
        QTest::newRow("double nan") << "double" << "nan" << QVariant(0.0);
        QTest::newRow("double inf") << "double" << "inf" << QVariant(0.0);
        QTest::newRow("double text") << "double" << "thick" << QVariant(0.0);
        QTest::newRow("float too large") << "float" << "1e300" << QVariant(0.0f);
        QTest::newRow("float nan") << "float" << "NaN" << QVariant(0.0f);
        QTest::newRow("uint negative") << "uint" << "-5" << QVariant(0u);
        QTest::newRow("uint huge") << "uint" << "99999999999" << QVariant(0u);
        QTest::newRow("int hex") << "int" << "0x10" << QVariant(0);
        QTest::newRow("decimal point") << "double" << "2.5" << QVariant(2.5);
        // Only an unknown or empty type name gives an invalid QVariant.
        QTest::newRow("unknown type") << "long" << "5" << QVariant();
        QTest::newRow("no type") << "" << "5" << QVariant();
        QTest::newRow("colour by name") << "QColor" << "red" << QVariant(QColor(Qt::red));
        // Each character becomes one entry and the stray "x" counts as 0, so the mask keeps its
        // length of four.
        QTest::newRow("vector") << "vector" << "1x01" << QVariant::fromValue(MaskBytes{1, 0, 0, 1});
    }
    void readingValues()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QVariant, value);
        const QVariant read = ProcessListArchiver::readParameterValue(data, type);
        // Checked separately because QVariant can treat numbers of different types as equal, such
        // as 0 and 0u.
        QCOMPARE(read.userType(), value.userType());
        // Masks are taken out of the QVariant first, so the result doesn't rest on how QVariant
        // compares custom types.
        if (value.userType() == qMetaTypeId<MaskBytes>())
            QCOMPARE(read.value<MaskBytes>(), value.value<MaskBytes>());
        else
            QCOMPARE(read, value);
    }

    void readingVectors_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::newRow("empty") << "" << 0.0 << 0.0 << 0.0;
        QTest::newRow("three") << "1;2.5;-3" << 1.0 << 2.5 << -3.0;
        QTest::newRow("two parts") << "4;5" << 4.0 << 5.0 << 0.0;
        // An empty part holds its place as 0, so 6 stays in z; missing trailing parts are 0 too.
        QTest::newRow("empty part") << "4;;6" << 4.0 << 0.0 << 6.0;
        QTest::newRow("nan") << "nan;1;inf" << 0.0 << 1.0 << 0.0;
    }
    void readingVectors()
    {
        QFETCH(QString, data);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        const Util::Vector3D v =
            ProcessListArchiver::readParameterValue(data, "Util::Vector3D").value<Util::Vector3D>();
        QCOMPARE(v[0], x);
        QCOMPARE(v[1], y);
        QCOMPARE(v[2], z);
    }

    void readingFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("steps");
        // A step without a type attribute gets type 0. Visibility "TRUE" reads as hidden since the
        // case differs, while a missing visibility means visible.
        QTest::newRow("visibility and type defaults")
            << QByteArray("<Process-List><Process-Data>"
                          "<Parameter parameter-name=\"A\" parameter-type=\"uint\" parameter-data=\"1\" parameter-visibility=\"TRUE\"/>"
                          "<Parameter parameter-name=\"B\" parameter-type=\"uint\" parameter-data=\"2\"/>"
                          "</Process-Data></Process-List>")
            << true << 1;
        QTest::newRow("unknown tags are passed over")
            << QByteArray("<Process-List><Note/><Process-Data process-type=\"4\"><Other/>"
                          "<Parameter parameter-name=\"A\" parameter-type=\"uint\" parameter-data=\"1\"/></Process-Data>"
                          "<Process-Data process-type=\"5\"/></Process-List>")
            << true << 2;
        // The step has already been opened when the text breaks off, yet nothing of it may reach
        // the caller's list.
        QTest::newRow("cut off") << QByteArray("<Process-List><Process-Data process-type=\"4\"><Parameter parameter-na")
                                 << false << 0;
        QTest::newRow("another root") << QByteArray("<Document><Process-Data process-type=\"4\"/></Document>") << false << 0;
        QTest::newRow("not XML") << QByteArray("\x01\x02 not a list") << false << 0;
        QTest::newRow("empty file") << QByteArray() << false << 0;
    }
    void readingFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, loaded);
        QFETCH(int, steps);
        QTemporaryDir dir;
        const QString name = dir.filePath("hand.plst");
        QVERIFY(writeAll(name, file));
        // Starts with one step to show that loading appends to the list and that a failed load
        // leaves its length unchanged.
        QList<ProcessData> list{ProcessData(Ui::CVD)};
        QCOMPARE(ProcessListArchiver().loadProcessList(name, list), loaded);
        QCOMPARE(list.size(), 1 + steps);
        // Index 0 is the step put in beforehand, so loaded steps start at 1. The tag must match
        // the row's name exactly, or these checks are skipped.
        if (QTest::currentDataTag() == QLatin1String("visibility and type defaults")) {
            QCOMPARE(list[1].type(), 0);
            QVERIFY(!list[1].isVisible("A"));
            QVERIFY(list[1].isVisible("B"));
        }
        if (QTest::currentDataTag() == QLatin1String("unknown tags are passed over")) {
            // The step's parameters end at its first other element.
            QVERIFY(list[1].parameters().isEmpty());
            // Leaving the first step's parameters early does not stop the reader from finding the
            // next step.
            QCOMPARE(list[2].type(), 5);
        }
    }

    void missingFile()
    {
        QList<ProcessData> list;
        QVERIFY(!ProcessListArchiver().loadProcessList("/nonexistent/list.plst", list));
        QVERIFY(!ProcessListArchiver({everyType()}).saveProcessList("/nonexistent/list.plst"));
    }

    // A save that fails part-way leaves the old file as it was.
    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("kept.plst");
        QVERIFY(ProcessListArchiver({everyType()}).saveProcessList(name));
        const QByteArray before = readAll(name);
        // Masks large enough to pass the file-size limit below.
        ProcessData big(Ui::Photolithography);
        // About a million entries at one character each, roughly 16 times the 64 KiB limit.
        big.addParameter("Top Mask", QVariant::fromValue(MaskBytes(1 << 20, 1)), false);
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        // By default this signal ends the process when a write passes the limit; ignored, the
        // write fails with an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered, since an unprivileged process can't raise its hard limit
        // again.
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = ProcessListArchiver({big}).saveProcessList(name);
        // Restored before any check, because a failing QVERIFY would return and leave the limit on
        // the whole process.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!saved);
        QCOMPARE(readAll(name), before);
    }
};

// Supplies main(), which runs the slots. The moc output is included below because a class with
// Q_OBJECT declared in a .cpp file needs it after its definition.
QTEST_MAIN(TestProcessList)
#include "tst_processlist.moc"
