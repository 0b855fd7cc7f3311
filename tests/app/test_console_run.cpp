// SPDX-License-Identifier: MIT
// The real program's run without a window (--lower, --upper, --files, --dry-run), on the build's
// own volume and on the exFAT volume: its standard output line for line, its standard error, its
// exit status, and the names the folder holds afterwards. Every case runs with no display at all
// and the X11 platform asked for, where any window or display connection would end the program
// with the toolkit's abort, so a case that passes made none.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <optional>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestConsoleRun : public QObject {
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void writesEveryLineOfALongRun();
    void stopsBetweenAttempts();
    void goesOnWithoutItsReader();
    void toolkitOptionsBeside();
    void refusesANameThatIsNoText_data();
    void refusesANameThatIsNoText();

private:
    QString exfatRoot() const { return qEnvironmentVariable("VASTREL_EXFAT_DIR"); }
};

namespace {

const QString Program = QStringLiteral(VASTREL_PROGRAM);
// Standard output is a text stream: on Windows its lines end as text files there do.
#ifdef Q_OS_WIN
const QString LineEnd = QStringLiteral("\r\n");
#else
const QString LineEnd = QStringLiteral("\n");
#endif
const char *const TwinReason = "another entry's name differs from this one in case only";

struct Finished {
    int exitCode = -1;
    QString out, err;
};

// This process's environment with no display and the X11 platform asked for, in English.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    return env;
}

std::optional<Finished> runProgram(const QStringList &arguments, const QString &workingDir = {})
{
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(Program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return Finished{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                    QString::fromUtf8(process.readAllStandardError())};
}

// An entry of a case's folder: NAME a file, NAME/ a folder, NAME~ a file without write
// permission, NAME! a file the volume itself refuses to rename (immutable).
bool make(const QString &dir, const QString &item)
{
    const QChar kind = item.back();
    const QString name = QStringLiteral("/./!~").contains(kind) ? item.chopped(1) : item;
    const QString path = dir + QLatin1Char('/') + name;
    if (kind == QLatin1Char('/'))
        return QDir(dir).mkdir(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(name.toUtf8()) < 0)
        return false;
    file.close();
    if (kind == QLatin1Char('~'))
        return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    if (kind == QLatin1Char('!'))
        return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    return true;
}

// A folder of `count` upper-case names, made in `folder`; false when one could not be made.
bool makeMany(const QTemporaryDir &folder, int count)
{
    for (int i = 0; i < count; ++i)
        if (!make(folder.path(), QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'))))
            return false;
    return true;
}

void unmakeImmutable(const QString &dir, const QStringList &entries)
{
    for (const QString &item : entries)
        if (item.endsWith(QLatin1Char('!')))
            for (const QString &name : QDir(dir).entryList(QDir::Files))
                if (name.compare(item.chopped(1), Qt::CaseInsensitive) == 0)
                    QProcess::execute(QStringLiteral("chattr"),
                                      {QStringLiteral("-i"), dir + QLatin1Char('/') + name});
}

QStringList sortedLines(const QString &text)
{
    QStringList lines = text.split(LineEnd);
    lines.sort();
    return lines;
}

} // namespace

void TestConsoleRun::run_data()
{
    QTest::addColumn<bool>("onExfat");
    // The folder's entries, as make() reads them.
    QTest::addColumn<QStringList>("entries");
    // %D stands for the folder, in the program's arguments and in its lines.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out"); // every line, in any order
    QTest::addColumn<QString>("err");     // a text stderr holds; empty: stderr stays empty
    QTest::addColumn<QStringList>("after");

    const QStringList plain{"A.TXT", "b.txt", "Mixed Case.Jpg", "Sub/"};
    const QStringList untouched{"A.TXT", "Mixed Case.Jpg", "Sub", "b.txt"};
    const QStringList dirLower{"--lower", "%D"};
    for (const bool exfat : {false, true}) {
        const QString volume = exfat ? QStringLiteral("exFAT: ") : QStringLiteral("own volume: ");
        auto row = [&](const char *name) {
            return std::ref(QTest::newRow(qPrintable(volume + QLatin1String(name))) << exfat);
        };
        row("directory to lower case")
            << plain << dirLower << 0
            << QStringList{"%D/A.TXT >> %D/a.txt", "%D/b.txt >> %D/b.txt",
                           "%D/Mixed Case.Jpg >> %D/mixed case.jpg"}
            << "" << QStringList{"Sub", "a.txt", "b.txt", "mixed case.jpg"};
        row("directory to upper case")
            << plain << QStringList{"--upper", "%D"} << 0
            << QStringList{"%D/A.TXT >> %D/A.TXT", "%D/b.txt >> %D/B.TXT",
                           "%D/Mixed Case.Jpg >> %D/MIXED CASE.JPG"}
            << "" << QStringList{"A.TXT", "B.TXT", "MIXED CASE.JPG", "Sub"};
        row("a relative directory")
            << QStringList{"X.TXT"} << QStringList{"--lower", "."} << 0
            << QStringList{"%D/X.TXT >> %D/x.txt"} << "" << QStringList{"x.txt"};
        row("an empty directory") << QStringList{} << dirLower << 0 << QStringList{} << ""
                                  << QStringList{};
        row("files") << plain << QStringList{"--lower", "--files", "%D/A.TXT", "%D/Mixed Case.Jpg"}
                     << 0
                     << QStringList{"%D/A.TXT >> %D/a.txt",
                                    "%D/Mixed Case.Jpg >> %D/mixed case.jpg"}
                     << "" << QStringList{"Sub", "a.txt", "b.txt", "mixed case.jpg"};
        row("a read-only entry") << QStringList{"LOCKED.TXT~"} << dirLower << 0
                                 << QStringList{"%D/LOCKED.TXT >> %D/locked.txt"} << ""
                                 << QStringList{"locked.txt"};
        row("a listed file that does not exist")
            << QStringList{"A.TXT"} << QStringList{"--lower", "--files", "%D/GONE.TXT", "%D/A.TXT"}
            << 1 << QStringList{"%D/A.TXT >> %D/a.txt"}
            << "'%D/GONE.TXT' is not a file; it was left out." << QStringList{"a.txt"};
        row("a listed folder") << QStringList{"Sub/"} << QStringList{"--lower", "--files", "%D/Sub"}
                               << 1 << QStringList{} << "'%D/Sub' is not a file; it was left out."
                               << QStringList{"Sub"};
        row("a directory that does not exist")
            << plain << QStringList{"--lower", "%D/missing"} << 2 << QStringList{}
            << "'%D/missing' is not a directory." << untouched;
        row("a file for the directory")
            << plain << QStringList{"--upper", "%D/b.txt"} << 2 << QStringList{}
            << "'%D/b.txt' is not a directory." << untouched;
        row("dry run") << plain << QStringList{"--dry-run", "--lower", "%D"} << 0
                       << QStringList{"%D/A.TXT >> %D/a.txt (not done: dry run)",
                                      "%D/Mixed Case.Jpg >> %D/mixed case.jpg (not done: dry run)"}
                       << "" << untouched;
        row("dry run of files") << plain
                                << QStringList{"-n", "--upper", "--files", "%D/A.TXT", "%D/b.txt"}
                                << 0 << QStringList{"%D/b.txt >> %D/B.TXT (not done: dry run)"}
                                << "" << untouched;
        row("dry run with nothing to change")
            << QStringList{"done.txt"} << QStringList{"-n", "--lower", "%D"} << 0 << QStringList{}
            << "" << QStringList{"done.txt"};
        if (exfat)
            continue;
        // Only a volume that keeps case apart holds these.
        row("a twin pair") << QStringList{"Twin.txt", "twin.txt", "C.TXT"} << dirLower << 1
                           << QStringList{QStringLiteral("%D/Twin.txt >> %D/twin.txt (failed: %1)")
                                              .arg(TwinReason),
                                          // Already as asked: no step, so no refusal.
                                          "%D/twin.txt >> %D/twin.txt", "%D/C.TXT >> %D/c.txt"}
                           << "" << QStringList{"Twin.txt", "c.txt", "twin.txt"};
        row("dry run of a twin pair")
            << QStringList{"Twin.txt", "twin.txt", "C.TXT"} << QStringList{"-n", "--lower", "%D"}
            << 1
            << QStringList{QStringLiteral("%D/Twin.txt >> %D/twin.txt (failed: %1)")
                               .arg(TwinReason),
                           "%D/C.TXT >> %D/c.txt (not done: dry run)"}
            << "" << QStringList{"C.TXT", "Twin.txt", "twin.txt"};
        row("a clash") << QStringList{"NOTE", "note"}
                       << QStringList{"--lower", "--files", "%D/NOTE"} << 1
                       << QStringList{"%D/NOTE >> %D/note (failed: File exists)"} << ""
                       << QStringList{"NOTE", "note"};
        row("an entry the volume refuses to rename")
            << QStringList{"FIXED.TXT!", "FREE.TXT"} << dirLower << 1
            << QStringList{"%D/FIXED.TXT >> %D/fixed.txt (failed: Operation not permitted)",
                           "%D/FREE.TXT >> %D/free.txt"}
            << "" << QStringList{"FIXED.TXT", "free.txt"};
        // Usage errors change nothing and say why.
        const QString tryHelp = QStringLiteral(" --help' for more information.");
        row("both cases") << plain << QStringList{"--lower", "--upper", "%D"} << 2 << QStringList{}
                          << "Only one of --lower and --upper can be asked." << untouched;
        row("no case") << plain << QStringList{"--files", "%D/A.TXT"} << 2 << QStringList{}
                       << "--files and --dry-run need --lower or --upper." << untouched;
        row("dry run without a case")
            << plain << QStringList{"-n", "%D"} << 2 << QStringList{}
            << "--files and --dry-run need --lower or --upper." << untouched;
        row("no directory") << plain << QStringList{"--lower"} << 2 << QStringList{}
                            << "--lower and --upper need one directory" << untouched;
        row("two directories") << plain << QStringList{"--lower", "%D", "%D"} << 2 << QStringList{}
                               << "--lower and --upper need one directory" << untouched;
        row("files without one") << plain << QStringList{"--upper", "--files"} << 2 << QStringList{}
                                 << "--files needs at least one file." << untouched;
        row("unknown option") << plain << QStringList{"--lower", "--recursive", "%D"} << 2
                              << QStringList{} << tryHelp << untouched;
    }
}

void TestConsoleRun::run()
{
    QFETCH(bool, onExfat);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QString, err);
    QFETCH(QStringList, after);

    if (onExfat && (exfatRoot().isEmpty() || !QFileInfo(exfatRoot()).isDir()))
        QSKIP("no test environment: VASTREL_EXFAT_DIR names no mounted exFAT volume "
              "(./dev test mounts one)");
    // One level down on the volume, so ".." is a plain folder rather than the volume's root
    // (which a Windows layer reports as a mount point, a flag that gets it a line like a file).
    QTemporaryDir outer(onExfat ? exfatRoot() + QStringLiteral("/vastrel-cli-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/vastrel-cli-XXXXXX"));
    QVERIFY(outer.isValid());
    QTemporaryDir folder(outer.path() + QStringLiteral("/run-XXXXXX"));
    QVERIFY(folder.isValid());
    const QString dir = folder.path();
    for (const QString &item : entries) {
        if (!make(dir, item)) {
            unmakeImmutable(dir, entries);
            if (item.endsWith(QLatin1Char('!')))
                QSKIP("the volume has no immutable files here (needs chattr and root)");
            QFAIL(qPrintable(QStringLiteral("could not make ") + item));
        }
    }
    // A volume that folds case (Wine's view of this one) cannot hold a twin pair.
    if (QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size()
        != entries.size()) {
        unmakeImmutable(dir, entries);
        QSKIP("this volume folds case here: it holds no two names alike but for case");
    }
    auto filled = [&](QString text) {
        return QDir::toNativeSeparators(text.replace(QStringLiteral("%D"), dir));
    };
    QStringList given;
    for (const QString &argument : arguments)
        given.append(argument == QLatin1String("%D") || argument.startsWith(QLatin1String("%D/"))
                         ? filled(argument)
                         : argument);
    const std::optional<Finished> finished = runProgram(given, dir);
    unmakeImmutable(dir, entries);
    QVERIFY2(finished, "the program did not end");
    QVERIFY2(finished->exitCode == exitCode,
             qPrintable(QStringLiteral("exit code %1; stderr: %2; stdout: %3")
                            .arg(finished->exitCode)
                            .arg(finished->err, finished->out)));
    // Nothing but the lines, each ended.
    QStringList lines;
    for (const QString &line : out)
        lines.append(filled(line));
    const QString expectedOut = lines.isEmpty() ? QString() : lines.join(LineEnd) + LineEnd;
    QCOMPARE(sortedLines(finished->out), sortedLines(expectedOut));
    if (err.isEmpty())
        QCOMPARE(finished->err, QString());
    else
        QVERIFY2(finished->err.contains(filled(err)), qPrintable(finished->err));
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    after.sort();
    QCOMPARE(names, after);
}

void TestConsoleRun::writesEveryLineOfALongRun()
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vastrel-cli-XXXXXX"));
    QVERIFY(folder.isValid());
    constexpr int Count = 3000;
    QVERIFY(makeMany(folder, Count));
    const std::optional<Finished> finished = runProgram({QStringLiteral("--lower"), folder.path()});
    QVERIFY(finished);
    QCOMPARE(finished->exitCode, 0);
    QCOMPARE(finished->out.count(LineEnd), Count);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).filter(QStringLiteral("img_")).size(),
             Count);
}

// Ctrl+C ends the run between two attempts: every line written stands for an entry renamed, every
// other entry keeps its name, and nothing is left under a temporary name. Standard output is a
// pipe nobody reads until the signal is sent, so the run is held in its write, part-way, lines
// written before its end.
void TestConsoleRun::stopsBetweenAttempts()
{
#ifndef Q_OS_LINUX
    QSKIP("the signal is sent the POSIX way, and the held write is found in /proc");
#else
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vastrel-cli-XXXXXX"));
    QVERIFY(folder.isValid());
    constexpr int Count = 5000; // far more lines than a pipe holds
    QVERIFY(makeMany(folder, Count));
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.start(Program, {QStringLiteral("--lower"), folder.path()});
    QVERIFY(process.waitForStarted());
    const QString wchan = QStringLiteral("/proc/%1/wchan").arg(process.processId());
    bool held = false;
    for (int waited = 0; waited < 60000 && !held; waited += 20) {
        QThread::msleep(20);
        QFile file(wchan);
        held = file.open(QIODevice::ReadOnly) && file.readAll().contains("pipe_w");
    }
    QVERIFY2(held, "the run was never held in a write to its pipe");
    QCOMPARE(::kill(pid_t(process.processId()), SIGINT), 0);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("stopped")));
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() > 0 && lines.size() < Count, qPrintable(QString::number(lines.size())));
    const QStringList names =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(names.size(), Count);
    QCOMPARE(names.filter(QStringLiteral("img_")).size(), lines.size());
    QCOMPARE(names.filter(QStringLiteral("IMG_")).size(), Count - lines.size());
    for (const QString &line : lines)
        QVERIFY2(!line.contains(QStringLiteral("(failed")), qPrintable(line));
#endif
}

// A reader that goes away (`| head -1`) does not end the run part-way: it goes to its end, and
// the exit status and standard error say that its lines were lost.
void TestConsoleRun::goesOnWithoutItsReader()
{
#ifdef Q_OS_WIN
    QSKIP("a pipe closed under a writer is a POSIX signal's case");
#else
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vastrel-cli-XXXXXX"));
    QVERIFY(folder.isValid());
    constexpr int Count = 5000;
    QVERIFY(makeMany(folder, Count));
    QProcess process, head;
    process.setProcessEnvironment(withoutDisplay());
    process.setStandardOutputProcess(&head);
    head.start(QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("1")});
    process.start(Program, {QStringLiteral("--lower"), folder.path()});
    QVERIFY(process.waitForStarted());
    QVERIFY(head.waitForFinished(60000));
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QString::fromUtf8(process.readAllStandardError())
                .contains(QStringLiteral("standard output could not be written")));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).filter(QStringLiteral("img_")).size(),
             Count);
#endif
}

// The toolkit's own options stand beside the program's and change nothing of the run.
void TestConsoleRun::toolkitOptionsBeside()
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vastrel-cli-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(make(folder.path(), QStringLiteral("A.TXT")));
    const QString dir = QDir::toNativeSeparators(folder.path());
    const std::optional<Finished> finished = runProgram(
        {QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("-reverse"),
         QStringLiteral("--lower"), QStringLiteral("-platform"), QStringLiteral("xcb"), dir});
    QVERIFY(finished);
    QVERIFY2(finished->exitCode == 0, qPrintable(finished->err));
    QCOMPARE(finished->out, dir + QDir::separator() + QStringLiteral("A.TXT >> ") + dir
                                + QDir::separator() + QStringLiteral("a.txt") + LineEnd);
    QCOMPARE(finished->err, QString());
}

// A folder whose name has a byte that is no UTF-8 (\xff, as another system may write it): the
// toolkit reads such a byte as U+FFFD, so the path it would hand on names another folder, made
// here beside it with that character, or none. The program says plainly that it cannot reach
// the name and touches neither folder, whatever the argument asks for.
void TestConsoleRun::refusesANameThatIsNoText_data()
{
    QTest::addColumn<QStringList>("arguments"); // %X: the folder named with the byte \xff
    QTest::newRow("a directory") << QStringList{"--lower", "%X"};
    QTest::newRow("a dry run") << QStringList{"-n", "--lower", "%X"};
    QTest::newRow("files") << QStringList{"--lower", "--files", "%X/X.TXT"};
    QTest::newRow("the window's folder") << QStringList{"%X"};
}

void TestConsoleRun::refusesANameThatIsNoText()
{
#ifndef Q_OS_LINUX
    QSKIP("Windows hands a program its arguments as UTF-16, which holds every name");
#else
    QFETCH(QStringList, arguments);
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vastrel-cli-XXXXXX"));
    QVERIFY(folder.isValid());
    const QByteArray base = QFile::encodeName(folder.path());
    const QByteArray raw = base + "/a\xff", replaced = base + "/a\xef\xbf\xbd";
    // QTemporaryDir cannot name the one folder, so both are taken away here.
    const auto removeBoth = qScopeGuard([&] {
        for (const QByteArray &dir : {raw, replaced}) {
            for (const char *name : {"/X.TXT", "/x.txt"})
                ::unlink((dir + name).constData());
            ::rmdir(dir.constData());
        }
    });
    for (const QByteArray &dir : {raw, replaced}) {
        QCOMPARE(::mkdir(dir.constData(), 0700), 0);
        const int fd = ::open((dir + "/X.TXT").constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // The shell puts the byte into the arguments (printf makes it), which QProcess would take as
    // text: $1 the folder's name up to the byte, $2 the program, then the arguments.
    const QString script = QStringLiteral(
        "x=\"$1$(printf '\\377')\"; p=\"$2\"; shift 2; for a; do case $a in %X*) set -- \"$@\" "
        "\"$x${a#%X}\";; *) set -- \"$@\" \"$a\";; esac; shift; done; exec \"$p\" \"$@\"");
    QStringList given{QStringLiteral("-c"), script, QStringLiteral("sh"),
                      QFile::decodeName(base) + QStringLiteral("/a"), Program};
    given.append(arguments);
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.start(QStringLiteral("/bin/sh"), given);
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 2, qPrintable(QString::number(process.exitCode()) + ": " + err));
    QVERIFY2(err.contains(QStringLiteral("cannot be reached")), qPrintable(err));
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    for (const QByteArray &dir : {raw, replaced}) {
        QVERIFY2(::access((dir + "/X.TXT").constData(), F_OK) == 0, dir.constData());
        QVERIFY2(::access((dir + "/x.txt").constData(), F_OK) != 0, dir.constData());
    }
#endif
}

QTEST_GUILESS_MAIN(TestConsoleRun)
#include "test_console_run.moc"
