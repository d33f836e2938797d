/*
 * Runs the project's test and run commands for real, but in a temporary tree where the tools they
 * call only log their arguments. Each row names a script, the variables to set, the exit code and
 * the exact lines expected in the log. ScriptTree builds the tree in its constructor, run()
 * executes the script and returns the log, and the test compares both results. Nothing is
 * configured or compiled, so the rows check only which commands are issued, in what order and with
 * which parallel levels.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A copy of one of the two commands in a tree of its own, with cmake, ctest
// and nproc replaced by stand-ins that write what they were called with.
class ScriptTree
{
public:
    explicit ScriptTree(const QString &script) : script(script)
    {
        // The script is found relative to this source file, so the source tree must still be there
        // when the test runs.
        const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../scripts/" + script;
        QDir(dir.path()).mkpath("scripts");
        QDir(dir.path()).mkpath("bin");
        QDir(dir.path()).mkpath("build/release/src");
        QFile::copy(source, dir.filePath("scripts/" + script));
        write("scripts/deps", "exit 0\n");
        // One line per call, appended so that the order is kept, for example "cmake --build
        // ROOT/build/test | build 7 | test 7". The form ${NAME-unset} prints "unset" only when the
        // variable does not exist. The path of the log is absolute, so the working folder of the
        // caller does not matter.
        const QString record = "echo \"$(basename \"$0\") $* | build ${CMAKE_BUILD_PARALLEL_LEVEL-unset}"
                               " | test ${CTEST_PARALLEL_LEVEL-unset}\" >> \"" + dir.filePath("calls") + "\"\n";
        // The configure call makes its build folder, as cmake does.
        write("bin/cmake", record.toUtf8() +
                               "prev=\nfor a in \"$@\"; do [ \"$prev\" = -B ] && mkdir -p \"$a\"; prev=$a; done\n"
                               "exit 0\n");
        write("bin/ctest", record.toUtf8());
        // A fixed count makes the default levels predictable: the 7 in the expected lines comes
        // from here. This one leaves no line in the log.
        write("bin/nproc", "echo 7\n");
        write("build/release/src/kelvane", "exit 0\n");
    }

    // Runs the command; the calls of cmake and ctest, one a line, with the
    // root shown as ROOT.
    QStringList run(const QStringList &environment, int &exitCode)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Values set in the shell that runs the tests would otherwise change the commands and fail
        // the rows for defaults.
        for (const char *name : {"CMAKE_BUILD_PARALLEL_LEVEL", "CTEST_PARALLEL_LEVEL", "KELVANE_BUILD_TYPE",
                                 "KELVANE_SANITIZE"})
            env.remove(name);
        // Everything after the first equals sign is the value, so a value may contain that sign
        // itself.
        for (const QString &e : environment)
            env.insert(e.section('=', 0, 0), e.section('=', 1));
        // The tree's bin folder goes first, so its cmake, ctest and nproc hide the installed ones.
        // The rest of PATH stays, as the scripts still need tools such as basename and mkdir.
        env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start("bash", {dir.filePath("scripts/" + script)});
        p.waitForFinished(30000);
        // An end by a signal becomes -1, which no row expects.
        exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        QFile calls(dir.filePath("calls"));
        // No log means that neither cmake nor ctest was called, which is what the row with the
        // unknown build type expects.
        if (!calls.open(QIODevice::ReadOnly))
            return QStringList();
        // Links in the temporary path are resolved first, since the replacement finds the root
        // only if it is spelled as in the log.
        const QString root = QDir(dir.path()).canonicalPath();
        return QString::fromUtf8(calls.readAll()).replace(root, "ROOT").split('\n', Qt::SkipEmptyParts);
    }

private:
    // Adds the bash line and the owner's execute permission, without which the file could not be
    // started by name through PATH.
    void write(const QString &name, const QByteArray &body)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("#!/usr/bin/env bash\n" + body);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    // Removes the whole tree when the object goes, so the log has to be read before that.
    QTemporaryDir dir;
    QString script;
};
} // namespace

class TestScripts : public QObject
{
    Q_OBJECT

private slots:
    void buildTypeAndJobs_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("calls");
        // What scripts/test calls: configure, build, test.
        const auto suite = [](const QString &folder, const QString &type, const QString &option, const QString &build,
                              const QString &test) {
            const QString levels = " | build " + build + " | test " + test;
            const QString dir = "ROOT/build/" + folder;
            return QStringList({"cmake -S ROOT -B " + dir + " -DCMAKE_BUILD_TYPE=" + type + option + levels,
                                "cmake --build " + dir + levels,
                                "ctest --output-on-failure --no-tests=error" + levels});
        };
        QTest::newRow("test: defaults") << "test" << QStringList() << 0
                                        << suite("test", "RelWithDebInfo", "", "7", "7");
        QTest::newRow("test: levels set")
            << "test" << QStringList({"CMAKE_BUILD_PARALLEL_LEVEL=3", "CTEST_PARALLEL_LEVEL=2"}) << 0
            << suite("test", "RelWithDebInfo", "", "3", "2");
        QTest::newRow("test: Debug") << "test" << QStringList({"KELVANE_BUILD_TYPE=Debug"}) << 0
                                     << suite("debug", "Debug", "", "7", "7");
        QTest::newRow("test: Debug under AddressSanitizer")
            << "test" << QStringList({"KELVANE_BUILD_TYPE=Debug", "KELVANE_SANITIZE=asan"}) << 0
            << suite("asan-debug", "Debug", " -DKELVANE_ASAN=ON", "7", "7");
        QTest::newRow("test: ThreadSanitizer") << "test" << QStringList({"KELVANE_SANITIZE=tsan"}) << 0
                                               << suite("tsan", "RelWithDebInfo", " -DKELVANE_TSAN=ON", "7", "7");
        // The script has to stop with code 2 before its first call, hence the empty list.
        QTest::newRow("test: unknown build type") << "test" << QStringList({"KELVANE_BUILD_TYPE=Fast"}) << 2
                                                  << QStringList();
        // Unlike in the test command, the default level reaches only the build call, so
        // configuring still shows "unset". A level given from outside is inherited by both calls,
        // as the next row shows.
        QTest::newRow("run: defaults")
            << "run" << QStringList() << 0
            << QStringList({"cmake -S ROOT -B ROOT/build/release -DCMAKE_BUILD_TYPE=Release -DKELVANE_BUILD_TESTS=OFF "
                            "-DKELVANE_BUILD_BENCH=OFF | build unset | test unset",
                            "cmake --build ROOT/build/release --target kelvane | build 7 | test unset"});
        QTest::newRow("run: level set")
            << "run" << QStringList({"CMAKE_BUILD_PARALLEL_LEVEL=2"}) << 0
            << QStringList({"cmake -S ROOT -B ROOT/build/release -DCMAKE_BUILD_TYPE=Release -DKELVANE_BUILD_TESTS=OFF "
                            "-DKELVANE_BUILD_BENCH=OFF | build 2 | test unset",
                            "cmake --build ROOT/build/release --target kelvane | build 2 | test unset"});
    }
    void buildTypeAndJobs()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(QStringList, calls);
        // A new tree for each row, so the log never holds calls of an earlier one.
        ScriptTree tree(script);
        int code = -1;
        const QStringList seen = tree.run(environment, code);
        QCOMPARE(code, exitCode);
        QCOMPARE(seen, calls);
    }
};

QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
