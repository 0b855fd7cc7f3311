// SPDX-License-Identifier: MIT
// The main window's way back: the undo of the last run (Ctrl+Z, or the log's context menu) as a
// run of its own, the log copied to the clipboard, and folders and files dropped on the window.
// Real files in a temporary folder, and on the exFAT volume when ./dev test has mounted one.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>

#include "app/application.h"
#include "controls/t_directory_edit.h"
#include "controls/t_xi_button.h"
#include "forms/log_actions.h"
#include "forms/t_frm_main.h"
#include "forms/window_drops.h"
#include "held_file_services.h"
#include "main_controls.h"

using namespace vastrel;

namespace {

constexpr int RunEndMs = 60000;

TXiButton *goButton() { return frmMain->findChild<TXiButton *>(QStringLiteral("btnGo")); }
QAction *undoAction() { return frmMain->logActions()->undoAction(); }

QStringList namesIn(const QString &dir)
{
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.sort();
    return names;
}

// False, saying which, when the file cannot be made: the caller's QVERIFY stops the test.
bool makeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot make %s", qPrintable(path));
        return false;
    }
    const QByteArray content = path.toUtf8();
    return file.write(content) == content.size();
}

QStringList sortedNames(QStringList names)
{
    names.sort();
    return names;
}

// The folder the exFAT rows work in, or empty when none is mounted.
QString exfatRoot() { return qEnvironmentVariable("VASTREL_EXFAT_DIR"); }

} // namespace

class TestMainWindowUndo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void undoAfterDirectoryRun_data();
    void undoAfterDirectoryRun();
    void undoAfterFilesRunNamesTheListAgain();
    void undoFromTheContextMenuAndItsState();
    void nextRunForgetsTheLastOne();
    void copySelectedAndAll();
    void drops_data();
    void drops();

private:
    void runAndWait();
    void pressUndoAndWait();
    std::optional<QTemporaryDir> dir_;
};

void TestMainWindowUndo::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
    application.createForm(frmMain);
    QVERIFY(frmMain);
    frmMain->setVersionFileUrl("http://127.0.0.1:1/vastrelgui.txt");
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    frmMain->activateWindow();
    QTRY_VERIFY(frmMain->isActiveWindow());
}

void TestMainWindowUndo::cleanup()
{
    application.destroyForms();
    dir_.reset();
}

void TestMainWindowUndo::runAndWait()
{
    QTest::mouseClick(goButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isRunning(), RunEndMs);
}

void TestMainWindowUndo::pressUndoAndWait()
{
    goButton()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(goButton(), Qt::Key_Z, Qt::ControlModifier);
    // The undo is a run: the inputs are locked until it ends.
    QVERIFY(frmMain->isRunning());
    QVERIFY(!ui().checkDir->isEnabled());
    QVERIFY(!undoAction()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isRunning(), RunEndMs);
}

void TestMainWindowUndo::undoAfterDirectoryRun_data()
{
    QTest::addColumn<bool>("onExfat");
    QTest::newRow("temporary folder") << false;
    QTest::newRow("exFAT volume") << true;
}

void TestMainWindowUndo::undoAfterDirectoryRun()
{
    QFETCH(bool, onExfat);
    std::optional<QTemporaryDir> exfat;
    if (onExfat) {
        if (exfatRoot().isEmpty() || !QFileInfo(exfatRoot()).isDir())
            QSKIP("no test environment: VASTREL_EXFAT_DIR names no mounted exFAT volume "
                  "(./dev test mounts one)");
        exfat.emplace(exfatRoot() + QStringLiteral("/vastrel-undo-XXXXXX"));
        QVERIFY(exfat->isValid());
    }
    const QString dir = onExfat ? exfat->path() : dir_->path();
    const QStringList original{QStringLiteral("My Trip To Paris.JPG"),
                               QStringLiteral("already right.txt"),
                               QString::fromUtf8("\xC3\x84rger \xC3\x9C"
                                                 "ber.Txt")};
    for (const QString &name : original)
        QVERIFY(makeFile(dir + QLatin1Char('/') + name));
    ui().textDir->setText(QDir::toNativeSeparators(dir));
    QVERIFY(!undoAction()->isEnabled());
    runAndWait();
    QCOMPARE(namesIn(dir), sortedNames({QStringLiteral("my trip to paris.jpg"),
                                        QStringLiteral("already right.txt"),
                                        QString::fromUtf8("\xC3\x84rger \xC3\x9C"
                                                          "ber.txt")}));
    const QStringList runLog = ui().listOutput->items();
    QVERIFY(undoAction()->isEnabled());
    const int extentAfterRun = ui().listOutput->scrollWidth();

    pressUndoAndWait();
    QCOMPARE(namesIn(dir), sortedNames(original));
    // One line per entry the run renamed, newest first, each the other way round; the name
    // that was already right is not among them.
    QStringList expected;
    for (const QString &line : runLog) {
        const QStringList sides = line.split(QStringLiteral(" >> "));
        if (sides[0] != sides[1])
            expected.prepend(sides[1] + QStringLiteral(" >> ") + sides[0]);
    }
    QCOMPARE(ui().listOutput->items(), expected);
    QVERIFY(ui().listOutput->scrollWidth() >= extentAfterRun);
    QVERIFY(undoAction()->isEnabled());
    QVERIFY(ui().checkDir->isEnabled());

    // Ctrl+Z after the undo redoes the run.
    pressUndoAndWait();
    QCOMPARE(namesIn(dir), sortedNames({QStringLiteral("my trip to paris.jpg"),
                                        QStringLiteral("already right.txt"),
                                        QString::fromUtf8("\xC3\x84rger \xC3\x9C"
                                                          "ber.txt")}));
    QCOMPARE(ui().listOutput->count(), 2);
}

void TestMainWindowUndo::undoAfterFilesRunNamesTheListAgain()
{
    const QStringList paths{dir_->filePath(QStringLiteral("Alpha.TXT")),
                            dir_->filePath(QStringLiteral("beta.md"))};
    for (const QString &path : paths)
        QVERIFY(makeFile(path));
    QTest::mouseClick(ui().checkFiles, Qt::LeftButton);
    ui().listFiles->addItems(paths);
    ui().toggleCase->setChecked(true);
    runAndWait();
    QCOMPARE(namesIn(dir_->path()), (QStringList{"ALPHA.TXT", "BETA.MD"}));
    QCOMPARE(ui().listFiles->items(), paths);

    pressUndoAndWait();
    QCOMPARE(namesIn(dir_->path()), (QStringList{"Alpha.TXT", "beta.md"}));
    for (const QString &path : paths)
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    // A second Go now renames the listed files again.
    runAndWait();
    QCOMPARE(namesIn(dir_->path()), (QStringList{"ALPHA.TXT", "BETA.MD"}));
}

void TestMainWindowUndo::undoFromTheContextMenuAndItsState()
{
    // Nothing to undo yet: disabled, and the reason goes with it.
    QVERIFY(!undoAction()->isEnabled());
    QCOMPARE(undoAction()->toolTip(), QStringLiteral("Nothing to undo"));
    QCOMPARE(undoAction()->text(), QStringLiteral("Undo this run"));

    QVERIFY(makeFile(dir_->filePath(QStringLiteral("Loud.TXT"))));
    ui().textDir->setText(dir_->path());
    runAndWait();
    QMenu menu;
    frmMain->logActions()->fillMenu(menu);
    QStringList texts;
    for (QAction *action : menu.actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"Undo this run", "", "Copy", "Copy all"}));
    QAction *undo = menu.actions().front();
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QVERIFY(frmMain->isRunning());
    QCOMPARE(undoAction()->toolTip(), QStringLiteral("Not while a run is under way"));
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isRunning(), RunEndMs);
    QCOMPARE(namesIn(dir_->path()), QStringList{"Loud.TXT"});

    // During a run of Go the undo is refused too, whatever the key says.
    HeldFileServices held;
    const QString heldPath = dir_->filePath(QStringLiteral("Loud.TXT"));
    held.holdAt = heldPath.toStdString();
    frmMain->setFileServices(&held);
    QTest::mouseClick(ui().checkFiles, Qt::LeftButton);
    ui().listFiles->addItem(heldPath);
    QTest::mouseClick(goButton(), Qt::LeftButton);
    QTRY_VERIFY(held.isHolding());
    QVERIFY(!undoAction()->isEnabled());
    frmMain->undoLastRun();
    QTest::keyClick(ui().listOutput, Qt::Key_Z, Qt::ControlModifier);
    held.release();
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isRunning(), RunEndMs);
    QCOMPARE(ui().listOutput->items(),
             QStringList{heldPath + " >> " + dir_->filePath(QStringLiteral("loud.txt"))});
    frmMain->setFileServices(nullptr);
}

void TestMainWindowUndo::nextRunForgetsTheLastOne()
{
    QVERIFY(makeFile(dir_->filePath(QStringLiteral("Upper.TXT"))));
    ui().textDir->setText(dir_->path());
    runAndWait();
    QVERIFY(undoAction()->isEnabled());
    // This run renames nothing: there is nothing to undo any more, not even the one before.
    runAndWait();
    QVERIFY(!undoAction()->isEnabled());
    QTest::keyClick(goButton(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!frmMain->isRunning());
    QCOMPARE(namesIn(dir_->path()), QStringList{"upper.txt"});
}

void TestMainWindowUndo::copySelectedAndAll()
{
    TListBox *log = ui().listOutput;
    const QStringList lines{QStringLiteral("/a/One.TXT >> /a/one.txt"),
                            QString::fromUtf8("/a/\xC3\x84.TXT >> /a/\xC3\x84.txt (failed: x)"),
                            QStringLiteral("/a/Three >> /a/three")};
    log->addItems(lines);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    log->setFocus(Qt::OtherFocusReason);
    // Nothing selected: Ctrl+C leaves the clipboard alone.
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // The designed log selects one line at a time; that line is copied as shown.
    log->setSelected(1, true);
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[1]);

    QMenu menu;
    frmMain->logActions()->fillMenu(menu);
    QVERIFY(frmMain->logActions()->copyAction()->isEnabled());
    frmMain->logActions()->copyAllAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(QLatin1Char('\n')));

    log->clear();
    QMenu empty;
    frmMain->logActions()->fillMenu(empty);
    QVERIFY(!frmMain->logActions()->copyAction()->isEnabled());
    QVERIFY(!frmMain->logActions()->copyAllAction()->isEnabled());
}

namespace {
enum Where { OnWindow, OnDirectoryField, OnFileList };
enum What { AFolder, TwoFiles, FolderAndFile, TwoFolders, WebAddress, MissingFile, PlainText };
} // namespace

void TestMainWindowUndo::drops_data()
{
    QTest::addColumn<int>("where");
    QTest::addColumn<bool>("filesMode");
    QTest::addColumn<int>("what");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<bool>("taken");

    const Qt::DropActions any = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("folder on the window") << int(OnWindow) << true << int(AFolder) << any << true;
    QTest::newRow("folder on the field")
        << int(OnDirectoryField) << false << int(AFolder) << any << true;
    QTest::newRow("folder on the file list")
        << int(OnFileList) << true << int(AFolder) << any << false;
    QTest::newRow("two folders on the window")
        << int(OnWindow) << false << int(TwoFolders) << any << false;
    QTest::newRow("files on the file list")
        << int(OnFileList) << true << int(TwoFiles) << any << true;
    QTest::newRow("files on the window, files mode")
        << int(OnWindow) << true << int(TwoFiles) << any << true;
    QTest::newRow("files on the window, directory mode")
        << int(OnWindow) << false << int(TwoFiles) << any << false;
    QTest::newRow("files on the field")
        << int(OnDirectoryField) << false << int(TwoFiles) << any << false;
    QTest::newRow("folder and file") << int(OnWindow) << true << int(FolderAndFile) << any << false;
    QTest::newRow("web address on the list")
        << int(OnFileList) << true << int(WebAddress) << any << false;
    QTest::newRow("web address on the window")
        << int(OnWindow) << false << int(WebAddress) << any << false;
    QTest::newRow("missing file") << int(OnFileList) << true << int(MissingFile) << any << false;
    QTest::newRow("plain text on the window")
        << int(OnWindow) << false << int(PlainText) << any << false;
    QTest::newRow("only a move offered")
        << int(OnFileList) << true << int(TwoFiles) << Qt::DropActions(Qt::MoveAction) << false;
}

void TestMainWindowUndo::drops()
{
    QFETCH(int, where);
    QFETCH(bool, filesMode);
    QFETCH(int, what);
    QFETCH(Qt::DropActions, offered);
    QFETCH(bool, taken);

    const QString folder = dir_->filePath(QStringLiteral("Dropped Folder"));
    QVERIFY(QDir().mkdir(folder));
    const QStringList files{dir_->filePath(QStringLiteral("One.TXT")),
                            dir_->filePath(QStringLiteral("two.txt"))};
    for (const QString &path : files)
        QVERIFY(makeFile(path));
    QMimeData data;
    QList<QUrl> urls;
    switch (what) {
    case AFolder:
        urls << QUrl::fromLocalFile(folder);
        break;
    case TwoFiles:
        urls << QUrl::fromLocalFile(files[0]) << QUrl::fromLocalFile(files[1]);
        break;
    case FolderAndFile:
        urls << QUrl::fromLocalFile(folder) << QUrl::fromLocalFile(files[0]);
        break;
    case TwoFolders:
        urls << QUrl::fromLocalFile(folder) << QUrl::fromLocalFile(dir_->path());
        break;
    case WebAddress:
        urls << QUrl(QStringLiteral("https://example.org/One.TXT"));
        break;
    case MissingFile:
        urls << QUrl::fromLocalFile(dir_->filePath(QStringLiteral("gone.txt")));
        break;
    }
    if (what == PlainText)
        data.setText(folder);
    else
        data.setUrls(urls);

    QTest::mouseClick(filesMode ? ui().checkFiles : ui().checkDir, Qt::LeftButton);
    ui().textDir->setText(QStringLiteral("typed before"));
    // Sent where the desktop sends it: to the control under the pointer that takes drops, from
    // which the toolkit passes a refusal on to the window.
    QWidget *target = where == OnDirectoryField ? static_cast<QWidget *>(ui().textDir)
                                                : static_cast<QWidget *>(frmMain);
    QPoint at(5, 5);
    if (where == OnWindow)
        at = goButton()->mapTo(frmMain, QPoint(2, 2));
    if (where == OnFileList)
        at = ui().listFiles->mapTo(frmMain, ui().listFiles->rect().center());
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QCOMPARE(enter.isAccepted(), taken);
    if (taken)
        QVERIFY(enter.dropAction() != Qt::MoveAction);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QCOMPARE(move.isAccepted(), taken);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(drop.isAccepted(), taken);

    const bool folderTaken = taken && what == AFolder;
    const bool filesTaken = taken && what == TwoFiles;
    QCOMPARE(ui().textDir->text(),
             folderTaken ? QDir::toNativeSeparators(folder) : QStringLiteral("typed before"));
    QCOMPARE(ui().checkDir->isChecked(), folderTaken || !filesMode);
    QCOMPARE(ui().textDir->isEnabled(), ui().checkDir->isChecked());
    QStringList expectedList;
    if (filesTaken) {
        for (const QString &path : files)
            expectedList << QDir::toNativeSeparators(path);
    }
    QCOMPARE(ui().listFiles->items(), expectedList);
    // Nothing is renamed by a drop.
    QVERIFY(!frmMain->isRunning());
    QCOMPARE(namesIn(dir_->path()), (QStringList{"Dropped Folder", "One.TXT", "two.txt"}));
    QCOMPARE(ui().listOutput->count(), 0);
}

QTEST_MAIN(TestMainWindowUndo)
#include "test_main_window_undo.moc"
