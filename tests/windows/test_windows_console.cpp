// SPDX-License-Identifier: MIT
// The Windows program from a console, under Wine: the zip's console twin vastrel.com, which
// cmd.exe starts for `vastrel` and waits for, so a script gets its lines before its own and its
// exit status in ERRORLEVEL; and the run's failed lines while another program on the host makes
// the run's wanted names in a loop: every "left as" names an entry that holds the file.
//
// The Windows build names its zip in VASTREL_WINDOWS_ZIP; WINEPREFIX is the lane's prefix.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "wine_driver.h"

class TestWindowsConsole : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void programsOfBothSubsystems();
    void scriptWaitsForTheRun_data();
    void scriptWaitsForTheRun();
    void failedLinesTrueWhileNamesAreMade();

private:
    QString prefix_, zip_;
    std::optional<QTemporaryDir> fresh_; // a folder on drive C: of each case's own
    QString program_;                    // the zip's folder in it
};

namespace {

// The subsystem a program file is built for (2: a window, 3: a console), or -1.
int subsystemOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.read(4096);
    if (bytes.size() < 0x40 || !bytes.startsWith("MZ"))
        return -1;
    const auto word = [&](qsizetype at, int size) {
        int value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value * 256 + uchar(bytes.at(at + i));
        return value;
    };
    const qsizetype header = word(0x3c, 4);
    // The optional header follows the 4-byte signature and the 20-byte file header.
    const qsizetype subsystem = header + 24 + 68;
    if (subsystem + 2 > bytes.size() || bytes.mid(header, 4) != QByteArray("PE\0\0", 4))
        return -1;
    return word(subsystem, 2);
}

// Files made with their own names as their content, so each can be found wherever it ends.
bool makeFiles(const QString &dir, const QStringList &names)
{
    for (const QString &name : names) {
        QFile file(dir + "/" + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(name.toUtf8()) <= 0)
            return false;
    }
    return true;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another program on the host that makes the run's wanted names again and again, each for a
// moment: made new (never over an entry), then taken away only when it is still the file it
// made; an entry of the run's found under the name in its place (Wine's rename, which checks and
// then renames, replaced the host's file) is put back where it was.
class WantedNames {
public:
    WantedNames(const QString &dir, const QString &aside, const QStringList &names)
        : dir_(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          aside_(::open(QFile::encodeName(aside).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        for (const QString &name : names)
            names_.push_back(QFile::encodeName(name).toStdString());
    }
    ~WantedNames()
    {
        stop();
        ::close(dir_);
        ::close(aside_);
    }
    bool valid() const { return dir_ >= 0 && aside_ >= 0; }
    void start()
    {
        thread_ = std::thread([this] { loop(); });
    }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int made() const { return made_; }
    int replaced() const { return replaced_; }
    int unreturned() const { return unreturned_; }

private:
    void loop()
    {
        unsigned long serial = 0;
        while (!stop_) {
            for (const std::string &name : names_) {
                if (stop_)
                    break;
                const int fd =
                    ::openat(dir_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
                if (fd < 0)
                    continue;
                ++made_;
                const bool written = ::write(fd, "host", 4) == 4;
                struct stat mine {};
                const bool known = ::fstat(fd, &mine) == 0;
                ::close(fd);
                if (!written || !known)
                    continue;
                const std::string taken = "taken-" + std::to_string(serial++);
                if (::renameat2(dir_, name.c_str(), aside_, taken.c_str(), RENAME_NOREPLACE) != 0)
                    continue;
                struct stat moved {};
                if (::fstatat(aside_, taken.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0
                    && moved.st_ino == mine.st_ino) {
                    ::unlinkat(aside_, taken.c_str(), 0);
                    continue;
                }
                ++replaced_;
                if (::renameat2(aside_, taken.c_str(), dir_, name.c_str(), RENAME_NOREPLACE) != 0)
                    ++unreturned_;
            }
        }
    }

    const int dir_, aside_;
    std::vector<std::string> names_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::atomic<int> made_{0}, replaced_{0}, unreturned_{0};
};

} // namespace

void TestWindowsConsole::initTestCase()
{
    prefix_ = qEnvironmentVariable("WINEPREFIX");
    if (prefix_.isEmpty() || !QFileInfo::exists(prefix_ + "/drive_c"))
        QSKIP("no test environment: WINEPREFIX names no prepared Wine prefix (./dev test "
              "prepares one)");
    zip_ = qEnvironmentVariable("VASTREL_WINDOWS_ZIP");
    QVERIFY2(QFileInfo::exists(zip_), qPrintable("no zip at VASTREL_WINDOWS_ZIP: " + zip_));
    QVERIFY(QDir(prefix_ + "/drive_c").mkpath(QStringLiteral("vastrel-tests")));
}

void TestWindowsConsole::init()
{
    fresh_.emplace(prefix_ + "/drive_c/vastrel-tests/console-XXXXXX");
    QVERIFY(fresh_->isValid());
    program_ = unpackZip(zip_, fresh_->path());
    QVERIFY2(!program_.isEmpty(), "the zip did not unpack");
}

// The zip holds the program twice: for the window's subsystem, which Explorer starts, and for
// the console's, which a console waits for.
void TestWindowsConsole::programsOfBothSubsystems()
{
    QCOMPARE(subsystemOf(program_ + "/vastrel.exe"), 2);
    QCOMPARE(subsystemOf(program_ + "/vastrel.com"), 3);
}

// A batch file as a user writes one, in the program's folder: `vastrel` and the arguments, then
// the exit status the run left in ERRORLEVEL, which is also the script's. The run's lines come
// before the script's own, so cmd.exe waited for it.
void TestWindowsConsole::scriptWaitsForTheRun_data()
{
    QTest::addColumn<QStringList>("arguments"); // %D: the folder, as a path on drive C:
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out"); // the run's lines, in any order
    QTest::addColumn<QStringList>("after");
    QTest::newRow("a directory") << QStringList{"--lower", "%D"} << 0
                                 << QStringList{"%D\\Holiday PHOTO.JPG >> %D\\holiday photo.jpg",
                                                "%D\\notes.txt >> %D\\notes.txt"}
                                 << QStringList{"holiday photo.jpg", "notes.txt"};
    QTest::newRow("files, one missing")
        << QStringList{"--upper", "--files", "%D\\notes.txt", "%D\\gone.txt"} << 1
        << QStringList{"%D\\notes.txt >> %D\\NOTES.TXT"}
        << QStringList{"Holiday PHOTO.JPG", "NOTES.TXT"};
    QTest::newRow("no directory") << QStringList{"--lower", "%D\\missing"} << 2 << QStringList{}
                                  << QStringList{"Holiday PHOTO.JPG", "notes.txt"};
}

void TestWindowsConsole::scriptWaitsForTheRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QStringList, after);
    const QString photos = fresh_->path() + "/My Photos";
    QVERIFY(QDir().mkpath(photos));
    QVERIFY(makeFiles(photos, {"Holiday PHOTO.JPG", "notes.txt"}));
    {
        QFile script(program_ + "/run.bat");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            "@echo off\r\nvastrel %*\r\necho exit %ERRORLEVEL%\r\nexit /b %ERRORLEVEL%\r\n");
    }
    const QString dir = onDriveC(prefix_, photos);
    QStringList given{QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("run.bat")};
    for (QString argument : arguments)
        given.append(argument.replace(QStringLiteral("%D"), dir));
    QByteArray output;
    QCOMPARE(runWine(given, &output, program_), exitCode);
    QStringList lines = QString::fromUtf8(output).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString()); // the last line ended too, nothing after it
    QVERIFY2(!lines.isEmpty(), "the script wrote nothing");
    QCOMPARE(lines.takeLast(), QStringLiteral("exit %1").arg(exitCode));
    QStringList expected;
    for (QString line : out)
        expected.append(line.replace(QStringLiteral("%D"), dir));
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
    QCOMPARE(QDir(photos).entryList(QDir::Files, QDir::Name), after);
}

// Wine's own no-replace move looks the target up and then renames, so a host program that makes
// the wanted name in that gap has its file replaced: an exposure of Wine's, counted here, not
// asserted. What the run says stays true all the same: a success line's new name holds the
// file, a failed line's "left as" names an entry that holds it, or its old name still does, or
// the line says the place cannot be told; no file of the run's is lost.
void TestWindowsConsole::failedLinesTrueWhileNamesAreMade()
{
    // Not on the exFAT volume: under this race its FUSE daemon itself ends (the mount is left
    // "not connected"), which would take the volume from every later test of the lane.
    const QString base = fresh_->path(), windowsBase = onDriveC(prefix_, base);
    constexpr int Runs = 6, Files = 150;
    QStringList names, wanted;
    for (int i = 0; i < Files; ++i) {
        names << QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        wanted << names.back().toLower();
    }
    int lines = 0, failed = 0, leftAs = 0, made = 0, replaced = 0;
    QMap<QString, int> reasons; // how often each failure's reason came
    const QRegularExpression shape(QStringLiteral(
        R"(^(.*)\\([^\\]+) >> (.*)\\([^\\]+?)(?: \(failed: (.*?)(?:; (?:also )?left as (.+))?\))?$)"));
    for (int run = 0; run < Runs; ++run) {
        const QString name = QStringLiteral("run-%1").arg(run);
        const QString dir = base + "/" + name;
        const QString aside = base + QStringLiteral("/aside-%1").arg(run);
        QVERIFY(QDir().mkpath(dir) && QDir().mkpath(aside));
        QVERIFY(makeFiles(dir, names));
        WantedNames host(dir, aside, wanted);
        QVERIFY(host.valid());
        host.start();
        QByteArray output;
        const int exitCode = runWine(
            {onDriveC(prefix_, program_ + "/vastrel.com"), "--lower", windowsBase + "\\" + name},
            &output);
        host.stop();
        made += host.made();
        replaced += host.replaced();
        QCOMPARE(host.unreturned(), 0);
        QVERIFY2(exitCode == 0 || exitCode == 1, qPrintable(QString::number(exitCode)));

        const QStringList entries =
            QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        QSet<QString> seen;
        for (const QString &line :
             QString::fromUtf8(output).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            ++lines;
            const QRegularExpressionMatch match = shape.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            const QString oldName = match.captured(2), newName = match.captured(4);
            if (!names.contains(oldName)) {
                // A host file the listing caught, already as asked: no step, no change.
                QVERIFY2(wanted.contains(oldName) && oldName == newName, qPrintable(line));
                continue;
            }
            seen.insert(oldName);
            const QByteArray content = oldName.toUtf8();
            if (!match.hasCaptured(5)) {
                QVERIFY2(contentOf(dir + "/" + newName) == content, qPrintable(line));
                continue;
            }
            ++failed;
            const QString reason = match.captured(5);
            ++reasons[reason.section(QLatin1Char(';'), 0, 0)];
            if (match.hasCaptured(6)) {
                ++leftAs;
                const QString place = match.captured(6).section(QLatin1Char('\\'), -1);
                QVERIFY2(entries.contains(place), qPrintable(line + " / " + entries.join(' ')));
                QVERIFY2(contentOf(dir + "/" + place) == content, qPrintable(line));
            } else if (!reason.contains(QStringLiteral("cannot be told"))) {
                QVERIFY2(contentOf(dir + "/" + oldName) == content, qPrintable(line));
            }
        }
        QCOMPARE(seen.size(), Files); // a line for every entry: the run did its job
        // Nothing of the run's lost: every file's content is in the folder still.
        QSet<QByteArray> contents;
        for (const QString &entry : entries)
            contents.insert(contentOf(dir + "/" + entry));
        for (const QString &name : names)
            QVERIFY2(contents.contains(name.toUtf8()), qPrintable(name + " is lost"));
    }
    QStringList tally;
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        tally << QStringLiteral("%1 x %2").arg(it.value()).arg(it.key());
    qInfo("%d runs of %d files: %d lines, %d failed, %d naming a place left as; the host made "
          "%d wanted names, %d of them replaced by Wine's rename; reasons: %s",
          Runs, Files, lines, failed, leftAs, made, replaced, qPrintable(tally.join("; ")));
}

QTEST_GUILESS_MAIN(TestWindowsConsole)
#include "test_windows_console.moc"
