// SPDX-License-Identifier: MIT
// What a Windows user downloads, run under Wine in a real window on the Xvfb display that
// ./dev test provides, driven from this machine with the same X tools as the Linux program:
// the zip unpacked into a fresh folder on Wine's own drive C: renames a folder there through its
// window, and its file dialogs, opened and cancelled, leave nothing in the registry; the
// installer installs silently, its program starts, a second installation takes the first one's
// place, and the uninstaller removes every file it installed; the installer's entry in Explorer's
// context menu of folders starts the program with the folder, and the uninstaller takes it away.
//
// The programs run from C: and without WINEPATH, so they find nothing of the build's Qt: what
// they load comes from their own folder. The Windows build names its zip and installer in
// VASTREL_WINDOWS_ZIP and VASTREL_WINDOWS_INSTALLER.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "real_program.h"
#include "wine_driver.h"

class TestWindowsProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void zipRunsFromAFreshFolder();
    void runsWithoutAWindow_data();
    void runsWithoutAWindow();
    void dialogsLeaveNoSettings_data();
    void dialogsLeaveNoSettings();
    void installerInstallsAndUninstalls();
    void explorerMenuOpensTheFolder();

private:
    // The zip unpacked into a fresh folder on drive C:; its program's folder, or empty.
    QString unpackZip(const QTemporaryDir &fresh) const;

    QString prefix_, zip_, installer_;
};

namespace {

const QString MainCaption = QStringLiteral("^Vastrel 2\\.0$");
// The client area as designed; the sky gradient's bottom, the log's place in it.
const QSize ClientSize(505, 361);
const QRect LogArea(8, 208, 491, 112);
const QColor Sky(193, 224, 255);
// The toolkit's settings, which every Qt program on the system shares.
const QString ToolkitKey = QStringLiteral("HKCU\\Software\\QtProject");

// True while a process of this prefix runs from an uninstaller's copy of itself: the
// uninstaller starts that copy in the temporary folder (~nsu….tmp) and returns at once, and the
// copy goes on writing the registry after the files it removes are gone.
bool uninstallerCopyRuns(const QString &prefix)
{
    const QByteArray ownPrefix = "WINEPREFIX=" + prefix.toLocal8Bit();
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : processes) {
        QFile command("/proc/" + pid + "/cmdline"), environment("/proc/" + pid + "/environ");
        if (pid.toInt() > 0 && command.open(QIODevice::ReadOnly)
            && command.readAll().contains("~nsu") && environment.open(QIODevice::ReadOnly)
            && environment.readAll().split('\0').contains(ownPrefix))
            return true;
    }
    return false;
}

// What the registry holds below key, for a failure's message.
QString registryBelow(const QString &key)
{
    QByteArray listing;
    runWine({"reg", "query", key, "/s"}, &listing);
    return key + ":\n" + QString::fromLocal8Bit(listing);
}

// Every file below dir, as paths relative to it.
QStringList filesBelow(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The lines of text the log shows in a picture of the window: runs of pixel rows that hold dark
// pixels, each a line. The scroll bars' places along the bottom and the right are left out.
int logLines(const QImage &screen, QPoint origin)
{
    int lines = 0;
    bool inLine = false;
    for (int y = LogArea.top() + 2; y < LogArea.bottom() - 20; ++y) {
        bool dark = false;
        for (int x = LogArea.left() + 4; x < LogArea.right() - 20 && !dark; ++x)
            dark = qGray(screen.pixel(origin + QPoint(x, y))) < 160;
        lines += dark && !inLine;
        inLine = dark;
    }
    return lines;
}

// The program started on the display from its own folder, its window found and painted; the
// client area's origin on the screen in *origin.
bool startAndShow(RealProgram &program, const QString &folder, QString *id, QPoint *origin)
{
    program.process().setWorkingDirectory(folder);
    if (!program.start(QStringLiteral("wine"), {folder + "/vastrel.exe"})) {
        qWarning("wine did not start: %s", qPrintable(program.failure()));
        return false;
    }
    *id = program.waitForWindow(MainCaption, true, 60000);
    if (id->isEmpty()) {
        qWarning("the program's window did not appear");
        return false;
    }
    const QString geometry = program.windowGeometry(*id);
    const auto value = [&](const char *name) {
        return QRegularExpression(QStringLiteral("%1=(-?\\d+)").arg(QLatin1String(name)))
            .match(geometry)
            .captured(1)
            .toInt();
    };
    *origin = QPoint(value("X"), value("Y"));
    if (QSize(value("WIDTH"), value("HEIGHT")) != ClientSize) {
        qWarning("the window is not of its designed client size: %s", qPrintable(geometry));
        return false;
    }
    QImage screen;
    const bool painted = program.waitForScreen(
        [&](const QImage &shot) {
            return near(shot.pixelColor(*origin + QPoint(250, 360)), Sky, ScreenTolerance);
        },
        &screen, 30000);
    if (!painted)
        qWarning("the window was not painted: %s",
                 qPrintable(screen.pixelColor(*origin + QPoint(250, 360)).name()));
    return painted;
}

// Closed like a window manager closes it; true when the program then ended with exit code 0.
bool closeAndEnd(RealProgram &program, const QString &id)
{
    if (!program.sendDeleteWindow(id.toULong()))
        return false;
    return program.process().waitForFinished(60000)
           && program.process().exitStatus() == QProcess::NormalExit
           && program.process().exitCode() == 0;
}

} // namespace

void TestWindowsProgram::initTestCase()
{
    prefix_ = qEnvironmentVariable("WINEPREFIX");
    if (prefix_.isEmpty() || !QFileInfo::exists(prefix_ + "/drive_c"))
        QSKIP("no test environment: WINEPREFIX names no prepared Wine prefix (./dev test "
              "prepares one)");
    if (qEnvironmentVariableIsEmpty("VASTREL_XVFB_DISPLAY"))
        QSKIP(NoXvfbDisplay);
    zip_ = qEnvironmentVariable("VASTREL_WINDOWS_ZIP");
    installer_ = qEnvironmentVariable("VASTREL_WINDOWS_INSTALLER");
    QVERIFY2(QFileInfo::exists(zip_), qPrintable("no zip at VASTREL_WINDOWS_ZIP: " + zip_));
    QVERIFY2(QFileInfo::exists(installer_),
             qPrintable("no installer at VASTREL_WINDOWS_INSTALLER: " + installer_));
}

QString TestWindowsProgram::unpackZip(const QTemporaryDir &fresh) const
{
    return ::unpackZip(zip_, fresh.path());
}

void TestWindowsProgram::zipRunsFromAFreshFolder()
{
    QDir(prefix_ + "/drive_c").mkpath(QStringLiteral("vastrel-tests"));
    QTemporaryDir fresh(prefix_ + "/drive_c/vastrel-tests/zip-XXXXXX");
    QVERIFY(fresh.isValid());
    const QString folder = unpackZip(fresh);
    QVERIFY2(!folder.isEmpty(), "the zip did not unpack");
    const QStringList files = filesBelow(folder);
    for (const char *expected :
         {"vastrel.exe", "vastrel.com", "Qt6Core.dll", "Qt6Widgets.dll", "platforms/qwindows.dll",
          "styles/qwindowsvistastyle.dll", "libstdc++-6.dll", "libwinpthread-1.dll"})
        QVERIFY2(files.contains(QLatin1String(expected)), qPrintable(files.join(' ')));

    // Photos on Wine's own drive, a folder the user names in the directory field.
    const QString photos = fresh.path() + "/Photos";
    QVERIFY(QDir().mkpath(photos));
    const QStringList names{"Holiday PHOTO.JPG", "IMG_0001.JPG", "Notes.TXT"};
    for (const QString &name : names) {
        QFile file(photos + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(name.toUtf8()) > 0);
    }

    RealProgram program;
    QString id;
    QPoint origin;
    QVERIFY(startAndShow(program, folder, &id, &origin));
    program.click(origin + QPoint(200, 50)); // textDir
    program.xdotool({"type", "--delay", "20", onDriveC(prefix_, photos)});
    program.click(origin + QPoint(459, 343)); // btnGo
    const QStringList renamed{"holiday photo.jpg", "img_0001.jpg", "notes.txt"};
    QTRY_COMPARE_WITH_TIMEOUT(QDir(photos).entryList(QDir::Files, QDir::Name), renamed, 30000);
    for (const QString &name : names) { // the same files, each with its own content
        QFile file(photos + "/" + name.toLower());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), name.toUtf8());
    }

    // One log line per file.
    QImage screen;
    const bool logged = program.waitForScreen(
        [&](const QImage &shot) { return logLines(shot, origin) == 3; }, &screen, 15000);
    QVERIFY2(logged, qPrintable(QString::number(logLines(screen, origin))));

    QVERIFY2(closeAndEnd(program, id), "the program did not end with exit code 0 on close");
}

// The zip's program run from a command line, with no window: its lines on standard output, one
// per attempt, each ended as a Windows text file's line is; its exit status.
void TestWindowsProgram::runsWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments"); // %D: the folder, as a path on drive C:
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out"); // every line, in any order
    QTest::addColumn<QStringList>("after");
    QTest::newRow("a directory") << QStringList{"--lower", "%D"} << 0
                                 << QStringList{"%D\\Holiday PHOTO.JPG >> %D\\holiday photo.jpg",
                                                "%D\\notes.txt >> %D\\notes.txt"}
                                 << QStringList{"holiday photo.jpg", "notes.txt"};
    QTest::newRow("files, one missing")
        << QStringList{"--upper", "--files", "%D\\notes.txt", "%D\\gone.txt"} << 1
        << QStringList{"%D\\notes.txt >> %D\\NOTES.TXT"}
        << QStringList{"Holiday PHOTO.JPG", "NOTES.TXT"};
    QTest::newRow("dry run") << QStringList{"-n", "--lower", "%D"} << 0
                             << QStringList{"%D\\Holiday PHOTO.JPG >> %D\\holiday photo.jpg (not "
                                            "done: dry run)"}
                             << QStringList{"Holiday PHOTO.JPG", "notes.txt"};
    QTest::newRow("no directory") << QStringList{"--lower", "%D\\missing"} << 2 << QStringList{}
                                  << QStringList{"Holiday PHOTO.JPG", "notes.txt"};
}

void TestWindowsProgram::runsWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QStringList, after);
    QDir(prefix_ + "/drive_c").mkpath(QStringLiteral("vastrel-tests"));
    QTemporaryDir fresh(prefix_ + "/drive_c/vastrel-tests/cli-XXXXXX");
    QVERIFY(fresh.isValid());
    const QString folder = unpackZip(fresh);
    QVERIFY2(!folder.isEmpty(), "the zip did not unpack");
    const QString photos = fresh.path() + "/Photos";
    QVERIFY(QDir().mkpath(photos));
    for (const QString &name : {QStringLiteral("Holiday PHOTO.JPG"), QStringLiteral("notes.txt")}) {
        QFile file(photos + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString dir = onDriveC(prefix_, photos);
    QStringList given{onDriveC(prefix_, folder + "/vastrel.exe")};
    for (QString argument : arguments)
        given.append(argument.replace(QStringLiteral("%D"), dir));
    QByteArray output;
    QCOMPARE(runWine(given, &output), exitCode);
    QStringList lines = QString::fromUtf8(output).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString()); // the last line ended too, nothing after it
    QStringList expected;
    for (QString line : out)
        expected.append(line.replace(QStringLiteral("%D"), dir));
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
    QCOMPARE(QDir(photos).entryList(QDir::Files, QDir::Name), after);
}

// The toolkit's file dialog saves its history as it closes, on Windows in the registry under
// the toolkit's own key, which every Qt program shares, and merely opening the toolkit's
// settings makes that key; the program leaves it as it was: absent on a fresh system, another
// program's history and settings unchanged.
void TestWindowsProgram::dialogsLeaveNoSettings_data()
{
    QTest::addColumn<QList<QStringList>>("setUp");
    const QString dialogKey = ToolkitKey + "\\OrganizationDefaults\\FileDialog";
    QTest::newRow("fresh system") << QList<QStringList>{};
    QTest::newRow("another program's history") << QList<QStringList>{
        {"reg", "add", dialogKey, "/v", "viewMode", "/t", "REG_SZ", "/d", "List", "/f"},
        {"reg", "add", dialogKey, "/v", "history", "/t", "REG_MULTI_SZ", "/d",
         "file:///C:/elsewhere", "/f"},
        {"reg", "add", ToolkitKey + "\\OrganizationDefaults\\Qt\\customColors", "/v", "0", "/t",
         "REG_DWORD", "/d", "16744448", "/f"},
    };
}

void TestWindowsProgram::dialogsLeaveNoSettings()
{
    QFETCH(QList<QStringList>, setUp);
    runWine({"reg", "delete", ToolkitKey, "/f"});
    for (const QStringList &command : setUp)
        QCOMPARE(runWine(command), 0);
    const QStringList toolkitKey{"reg", "query", ToolkitKey, "/s"};
    QByteArray before, after;
    const int found = runWine(toolkitKey, &before);
    QCOMPARE(found != 0, setUp.isEmpty());
    QDir(prefix_ + "/drive_c").mkpath(QStringLiteral("vastrel-tests"));
    QTemporaryDir fresh(prefix_ + "/drive_c/vastrel-tests/dialogs-XXXXXX");
    QVERIFY(fresh.isValid());
    const QString folder = unpackZip(fresh);
    QVERIFY2(!folder.isEmpty(), "the zip did not unpack");

    RealProgram program;
    QString id;
    QPoint origin;
    QVERIFY(startAndShow(program, folder, &id, &origin));
    // The system's folder chooser under Wine keeps a title of its own, where Windows shows the
    // program's.
    const QString failed = program.openAndCancelDialogs(
        origin, QStringLiteral("^(Find Directory|Select Folder)$"), 30000);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(closeAndEnd(program, id), "the program did not end with exit code 0 on close");

    QCOMPARE(runWine(toolkitKey, &after), found);
    QCOMPARE(after, before);
    runWine({"reg", "delete", ToolkitKey, "/f"});
}

void TestWindowsProgram::installerInstallsAndUninstalls()
{
    const QString installed = prefix_ + "/drive_c/Program Files/Vastrel";
    const QString menu =
        prefix_ + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vastrel";
    const QStringList uninstallKey{
        "reg",
        "query",
        "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vastrel",
    };
    QVERIFY2(!QFileInfo::exists(installed), "installed before the test: a prefix left over");

    QCOMPARE(runWine({installer_, "/S"}), 0);
    const QStringList files = filesBelow(installed);
    for (const char *expected :
         {"vastrel.exe", "vastrel.com", "Qt6Core.dll", "platforms/qwindows.dll",
          "styles/qwindowsvistastyle.dll", "Uninstall.exe"})
        QVERIFY2(files.contains(QLatin1String(expected)), qPrintable(files.join(' ')));
    QVERIFY2(QFileInfo::exists(menu + "/Vastrel.lnk"), qPrintable(filesBelow(menu).join(' ')));
    QCOMPARE(runWine(uninstallKey), 0);

    {
        RealProgram program;
        QString id;
        QPoint origin;
        QVERIFY(startAndShow(program, installed, &id, &origin));
        QVERIFY2(closeAndEnd(program, id), "the program did not end with exit code 0 on close");
    }

    // Installed again, as a new version would be: the same key, the same files, one entry.
    QCOMPARE(runWine({installer_, "/S"}), 0);
    QCOMPARE(filesBelow(installed), files);
    QCOMPARE(runWine(uninstallKey), 0);

    // The uninstaller runs from a copy of itself and returns at once: wait for all of its work,
    // which removes the Start menu entry after the program's folder.
    QCOMPARE(runWine({onDriveC(prefix_, installed + "/Uninstall.exe"), "/S"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(installed), 60000);
    QTRY_VERIFY2_WITH_TIMEOUT(!QFileInfo::exists(menu), qPrintable(filesBelow(menu).join(' ')),
                              60000);
    QTRY_VERIFY_WITH_TIMEOUT(runWine(uninstallKey) != 0, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!uninstallerCopyRuns(prefix_), 60000);
}

// Explorer's classic context menu: the folder's own and its background's, each a verb under the
// machine's classes whose command names the installed program and the folder.
void TestWindowsProgram::explorerMenuOpensTheFolder()
{
    const QString installed = prefix_ + "/drive_c/Program Files/Vastrel";
    const QString classes = QStringLiteral("HKLM\\Software\\Classes\\Directory\\");
    const struct {
        QString key, placeholder;
    } verbs[] = {{classes + "shell\\Vastrel", "%1"},
                 {classes + "Background\\shell\\Vastrel", "%V"}};
    QVERIFY2(!QFileInfo::exists(installed), "installed before the test: a prefix left over");
    // The parents of the verbs: the folder's own as the prefix has it (a fresh one lacks it), and
    // the background's holding another program's verb, which must outlast the uninstaller.
    const QString folderShell = classes + "shell";
    const QString backgroundShell = classes + "Background\\shell";
    const QString otherVerb = backgroundShell + "\\VastrelTestOtherTool";
    const bool folderShellBefore = runWine({"reg", "query", folderShell}) == 0;
    const bool backgroundShellBefore = runWine({"reg", "query", backgroundShell}) == 0;
    QCOMPARE(runWine({"reg", "add", otherVerb, "/ve", "/d", "Other tool", "/f"}), 0);
    const auto removeOther = qScopeGuard([&] { runWine({"reg", "delete", otherVerb, "/f"}); });
    QCOMPARE(runWine({installer_, "/S"}), 0);

    QDir(prefix_ + "/drive_c").mkpath(QStringLiteral("vastrel-tests"));
    QTemporaryDir fresh(prefix_ + "/drive_c/vastrel-tests/explorer-XXXXXX");
    QVERIFY(fresh.isValid());
    for (const auto &verb : verbs) {
        QByteArray caption, command;
        QCOMPARE(runWine({"reg", "query", verb.key, "/ve"}, &caption), 0);
        QVERIFY2(caption.contains("Change case with Vastrel"), caption.constData());
        // Asked again for a while: once, on a loaded machine, the command was missing just after
        // the install. Should it stay missing, the message shows what the verb holds.
        QTRY_VERIFY2_WITH_TIMEOUT(runWine({"reg", "query", verb.key + "\\command", "/ve"}, &command)
                                      == 0,
                                  qPrintable(registryBelow(verb.key)), 15000);
        // The quoted program, then the quoted folder.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("REG_SZ\\s+\"([^\"]+)\" \"(%[1V])\"\\s*$"),
                               QRegularExpression::MultilineOption)
                .match(QString::fromLocal8Bit(command));
        QVERIFY2(match.hasMatch(), command.constData());
        QCOMPARE(match.captured(2), verb.placeholder);
        const QString program = match.captured(1);
        QCOMPARE(program.toLower(), QStringLiteral("c:\\program files\\vastrel\\vastrel.exe"));

        // What Explorer runs for a folder with a space in its name: the folder is in the
        // directory field, so Go alone renames its file.
        const QString folder = fresh.path() + "/" + verb.placeholder.mid(1) + " Photos";
        QVERIFY(QDir().mkpath(folder));
        {
            QFile file(folder + "/Holiday PHOTO.JPG");
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        RealProgram real;
        real.process().setWorkingDirectory(installed);
        QVERIFY2(real.start(QStringLiteral("wine"), {program, onDriveC(prefix_, folder)}),
                 qPrintable(real.failure()));
        const QString id = real.waitForWindow(MainCaption, true, 60000);
        QVERIFY2(!id.isEmpty(), "the program's window did not appear");
        const QString geometry = real.windowGeometry(id);
        const auto value = [&](const char *name) {
            return QRegularExpression(QStringLiteral("%1=(-?\\d+)").arg(QLatin1String(name)))
                .match(geometry)
                .captured(1)
                .toInt();
        };
        const QPoint origin(value("X"), value("Y"));
        QImage screen;
        QVERIFY(real.waitForScreen(
            [&](const QImage &shot) {
                return near(shot.pixelColor(origin + QPoint(250, 360)), Sky, ScreenTolerance);
            },
            &screen, 30000));
        real.click(origin + QPoint(459, 343)); // btnGo
        QTRY_COMPARE_WITH_TIMEOUT(QDir(folder).entryList(QDir::Files),
                                  QStringList{"holiday photo.jpg"}, 30000);
        QVERIFY2(closeAndEnd(real, id), "the program did not end with exit code 0 on close");
    }

    QCOMPARE(runWine({onDriveC(prefix_, installed + "/Uninstall.exe"), "/S"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(installed), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!uninstallerCopyRuns(prefix_), 60000);
    for (const auto &verb : verbs)
        QVERIFY2(runWine({"reg", "query", verb.key}) != 0, qPrintable(verb.key + " is left"));
    // A parent the installer made is gone once empty; one that holds another verb stays.
    QCOMPARE(runWine({"reg", "query", folderShell}) == 0, folderShellBefore);
    QCOMPARE(runWine({"reg", "query", otherVerb, "/ve"}), 0);
    QCOMPARE(runWine({"reg", "delete", otherVerb, "/f"}), 0);
    if (!backgroundShellBefore)
        runWine({"reg", "delete", backgroundShell, "/f"}); // made for the other verb alone
}

QTEST_GUILESS_MAIN(TestWindowsProgram)
#include "test_windows_program.moc"
