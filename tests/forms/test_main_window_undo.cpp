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
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <optional>

#include "app/application.h"
#include "controls/t_directory_edit.h"
#include "controls/t_xi_button.h"
#include "form_test_support.h"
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

QStringList native(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        shown << QDir::toNativeSeparators(path);
    return shown;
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
    void fileListFollowsItsFiles();
    void undoFromTheContextMenuAndItsState();
    void nextRunForgetsTheLastOne();
    void copySelectedAndAll();
    void drops_data();
    void drops();
    void dropDuringARunIsTold();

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
    QVERIFY(showActiveMainWindow(frmMain));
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
    // Each item keeps the directory as it was listed; only its name follows the file.
    QCOMPARE(ui().listFiles->items(), (QStringList{dir_->filePath(QStringLiteral("ALPHA.TXT")),
                                                   dir_->filePath(QStringLiteral("BETA.MD"))}));

    pressUndoAndWait();
    QCOMPARE(namesIn(dir_->path()), (QStringList{"Alpha.TXT", "beta.md"}));
    QCOMPARE(ui().listFiles->items(), paths);
    for (const QString &path : paths)
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    // A second Go now renames the listed files again.
    runAndWait();
    QCOMPARE(namesIn(dir_->path()), (QStringList{"ALPHA.TXT", "BETA.MD"}));
}

void TestMainWindowUndo::fileListFollowsItsFiles()
{
    const auto at = [this](const char *name) {
        return QDir::toNativeSeparators(dir_->filePath(QLatin1String(name)));
    };
    for (const char *name : {"Alpha.TXT", "beta.md", "GAMMA.TXT"})
        QVERIFY(makeFile(at(name)));
    QTest::mouseClick(ui().checkFiles, Qt::LeftButton);
    // One file listed twice, one already right for Upper, one that is not there.
    ui().listFiles->addItems(
        {at("Alpha.TXT"), at("beta.md"), at("Alpha.TXT"), at("GAMMA.TXT"), at("gone.txt")});
    ui().listFiles->setSelected(1, true);
    ui().toggleCase->setChecked(true);
    runAndWait();
    QCOMPARE(namesIn(dir_->path()), (QStringList{"ALPHA.TXT", "BETA.MD", "GAMMA.TXT"}));
    // Every item stays, in its place, the renamed ones under their new names.
    QCOMPARE(ui().listFiles->items(), (QStringList{at("ALPHA.TXT"), at("BETA.MD"), at("ALPHA.TXT"),
                                                   at("GAMMA.TXT"), at("gone.txt")}));
    QVERIFY(ui().listFiles->isSelected(1));

    // Lower then renames what the list shows, and the list follows again.
    ui().toggleCase->setChecked(false);
    runAndWait();
    QCOMPARE(namesIn(dir_->path()), (QStringList{"alpha.txt", "beta.md", "gamma.txt"}));
    QCOMPARE(ui().listFiles->items(), (QStringList{at("alpha.txt"), at("beta.md"), at("alpha.txt"),
                                                   at("gamma.txt"), at("gone.txt")}));
    QVERIFY(undoAction()->isEnabled());

    // Runs that attempt nothing (no file listed exists; the folder is missing) leave the last
    // run's undo as it was.
    ui().listFiles->clear();
    ui().listFiles->addItem(at("gone.txt"));
    runAndWait();
    QCOMPARE(ui().listOutput->count(), 0);
    QVERIFY(undoAction()->isEnabled());
    QTest::mouseClick(ui().checkDir, Qt::LeftButton);
    ui().textDir->setText(at("no such folder"));
    runAndWait();
    QVERIFY(undoAction()->isEnabled());
    pressUndoAndWait();
    QCOMPARE(namesIn(dir_->path()), (QStringList{"ALPHA.TXT", "BETA.MD", "GAMMA.TXT"}));
    QCOMPARE(ui().listFiles->items(), QStringList{at("gone.txt")});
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

    // One line selected is copied as shown.
    log->selectionModel()->setCurrentIndex(log->model()->index(1, 0),
                                           QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[1]);
    // Shift+Down and Shift+Up extend the selection from there; the lines go top to bottom.
    QTest::keyClick(log, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.mid(1).join(QLatin1Char('\n')));
    QTest::keyClick(log, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(log, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.mid(0, 2).join(QLatin1Char('\n')));
    // A plain arrow key selects one line again; Ctrl+A selects them all.
    QTest::keyClick(log, Qt::Key_Down);
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[1]);
    QTest::keyClick(log, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(QLatin1Char('\n')));

    // Ctrl+Shift+C copies every line whatever is selected, as "Copy all" does.
    QTest::keyClick(log, Qt::Key_Down);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(QLatin1Char('\n')));
    QCOMPARE(frmMain->logActions()->copyAllAction()->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));

    QMenu menu;
    frmMain->logActions()->fillMenu(menu);
    QVERIFY(frmMain->logActions()->copyAction()->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    frmMain->logActions()->copyAllAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(QLatin1Char('\n')));

    // Shift+F10 opens the log's menu, at its current line, as the menu key does.
    QString opened;
    QTimer::singleShot(0, log, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            opened = popup->objectName();
            popup->close();
        }
    });
    QTest::keyClick(log, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(opened, QStringLiteral("menuLog"));

    log->clear();
    QMenu empty;
    frmMain->logActions()->fillMenu(empty);
    QVERIFY(!frmMain->logActions()->copyAction()->isEnabled());
    QVERIFY(!frmMain->logActions()->copyAllAction()->isEnabled());
}

namespace {
enum Where { OnWindow, OnDirectoryField, OnFileList };
enum What {
    AFolder,
    TwoFiles,
    FolderAndFile,
    TwoFolders,
    EmptyFolderAndFile,
    WebAddress,
    WebAddressAndFile,
    MissingFile,
    PlainText
};

// The folders and files a drop row works with, made afresh in `dir`: a folder with a file, a
// hidden file and a subfolder of its own, a second folder with one file, an empty one, and two
// files beside them.
struct DropScene {
    QString folder, other, empty;
    QStringList files;
};

bool makeDropScene(const QTemporaryDir &dir, DropScene &scene)
{
    scene.folder = dir.filePath(QStringLiteral("Dropped Folder"));
    scene.other = dir.filePath(QStringLiteral("Other Folder"));
    scene.empty = dir.filePath(QStringLiteral("Empty Folder"));
    scene.files = QStringList{dir.filePath(QStringLiteral("One.TXT")),
                              dir.filePath(QStringLiteral("two.txt"))};
    for (const QString &folder :
         {scene.folder, scene.other, scene.empty, scene.folder + QStringLiteral("/Deeper")}) {
        if (!QDir().mkdir(folder))
            return false;
    }
    for (const QString &path : scene.files
                                   + QStringList{scene.folder + QStringLiteral("/Inner.TXT"),
                                                 scene.folder + QStringLiteral("/.hidden"),
                                                 scene.folder + QStringLiteral("/Deeper/Deep.TXT"),
                                                 scene.other + QStringLiteral("/b.txt")}) {
        if (!makeFile(path))
            return false;
    }
    return true;
}

// Sends a whole drag and drop where the desktop sends it: to the control under the pointer that
// takes drops, from which the toolkit passes a refusal on to the window. Returns whether the
// drop itself was accepted; every drag is let in.
bool dragAndDrop(int where, QMimeData &data, Qt::DropActions offered)
{
    QWidget *target = where == OnDirectoryField ? static_cast<QWidget *>(ui().textDir)
                                                : static_cast<QWidget *>(frmMain);
    QPoint at(5, 5);
    if (where == OnWindow)
        at = goButton()->mapTo(frmMain, QPoint(2, 2));
    if (where == OnFileList)
        at = ui().listFiles->mapTo(frmMain, ui().listFiles->rect().center());
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        qWarning("the drag was not let in");
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!enter.isAccepted() || !move.isAccepted())
        return false;
    // Only the names are taken: a move on offer would have the source remove the files.
    if (offered != Qt::MoveAction && move.dropAction() == Qt::MoveAction)
        qWarning("a move was accepted where a copy was offered");
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    if (drop.isAccepted() && drop.dropAction() == Qt::MoveAction)
        return false;
    return drop.isAccepted();
}

} // namespace

void TestMainWindowUndo::drops_data()
{
    QTest::addColumn<int>("where");
    QTest::addColumn<bool>("filesMode");
    QTest::addColumn<int>("what");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<bool>("taken");
    // What the sign's tooltip says; empty where the sign stays hidden.
    QTest::addColumn<QString>("signSays");

    const Qt::DropActions any = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const QString none;
    // One folder alone selects directory mode, wherever it lands and whichever mode was on.
    for (const bool filesMode : {false, true}) {
        const char *mode = filesMode ? "files mode" : "directory mode";
        QTest::addRow("folder on the window, %s", mode)
            << int(OnWindow) << filesMode << int(AFolder) << any << true << none;
        QTest::addRow("folder on the field, %s", mode)
            << int(OnDirectoryField) << filesMode << int(AFolder) << any << true << none;
        QTest::addRow("folder on the file list, %s", mode)
            << int(OnFileList) << filesMode << int(AFolder) << any << true << none;
        // Files, or files and folders, select files mode and are added.
        QTest::addRow("files on the window, %s", mode)
            << int(OnWindow) << filesMode << int(TwoFiles) << any << true << none;
        QTest::addRow("files on the field, %s", mode)
            << int(OnDirectoryField) << filesMode << int(TwoFiles) << any << true << none;
        QTest::addRow("files on the file list, %s", mode)
            << int(OnFileList) << filesMode << int(TwoFiles) << any << true << none;
        QTest::addRow("folder and file, %s", mode)
            << int(OnWindow) << filesMode << int(FolderAndFile) << any << true << none;
    }
    QTest::newRow("two folders on the file list")
        << int(OnFileList) << false << int(TwoFolders) << any << true << none;
    QTest::newRow("files offered as a copy only")
        << int(OnFileList) << false << int(TwoFiles) << Qt::DropActions(Qt::CopyAction) << true
        << none;
    // What cannot be taken is told by the sign; the rest of the drop is taken.
    QTest::newRow("empty folder and a file") << int(OnWindow) << false << int(EmptyFolderAndFile)
                                             << any << true << QStringLiteral("holds no files");
    QTest::newRow("web address and a file")
        << int(OnFileList) << false << int(WebAddressAndFile) << any << true
        << QStringLiteral("https://example.org/One.TXT: not a file or folder on this computer");
    QTest::newRow("web address alone") << int(OnWindow) << true << int(WebAddress) << any << false
                                       << QStringLiteral("not a file or folder on this computer");
    QTest::newRow("missing file") << int(OnFileList) << true << int(MissingFile) << any << false
                                  << QStringLiteral("gone.txt: no longer there");
    QTest::newRow("plain text on the window")
        << int(OnWindow) << false << int(PlainText) << any << false
        << QStringLiteral("only files and folders can be dropped here");
    QTest::newRow("only a move offered")
        << int(OnFileList) << true << int(TwoFiles) << Qt::DropActions(Qt::MoveAction) << false
        << QStringLiteral("offered only to move it");
}

void TestMainWindowUndo::drops()
{
    QFETCH(int, where);
    QFETCH(bool, filesMode);
    QFETCH(int, what);
    QFETCH(Qt::DropActions, offered);
    QFETCH(bool, taken);
    QFETCH(QString, signSays);

    DropScene scene;
    QVERIFY(makeDropScene(*dir_, scene));
    QMimeData data;
    QList<QUrl> urls;
    // What the file list should hold after the drop, when files are taken.
    QStringList added;
    const QStringList folderFiles{scene.folder + QStringLiteral("/.hidden"),
                                  scene.folder + QStringLiteral("/Inner.TXT")};
    switch (what) {
    case AFolder:
        urls << QUrl::fromLocalFile(scene.folder);
        break;
    case TwoFiles:
        urls << QUrl::fromLocalFile(scene.files[0]) << QUrl::fromLocalFile(scene.files[1]);
        added = scene.files;
        break;
    case FolderAndFile:
        // The folder's own files, hidden ones included; its subfolder's are not.
        urls << QUrl::fromLocalFile(scene.folder) << QUrl::fromLocalFile(scene.files[0]);
        added = QStringList{scene.files[0]} + folderFiles;
        break;
    case TwoFolders:
        urls << QUrl::fromLocalFile(scene.folder) << QUrl::fromLocalFile(scene.other);
        added = folderFiles + QStringList{scene.other + QStringLiteral("/b.txt")};
        break;
    case EmptyFolderAndFile:
        urls << QUrl::fromLocalFile(scene.empty) << QUrl::fromLocalFile(scene.files[1]);
        added = QStringList{scene.files[1]};
        break;
    case WebAddress:
        urls << QUrl(QStringLiteral("https://example.org/One.TXT"));
        break;
    case WebAddressAndFile:
        urls << QUrl(QStringLiteral("https://example.org/One.TXT"))
             << QUrl::fromLocalFile(scene.files[0]);
        added = QStringList{scene.files[0]};
        break;
    case MissingFile:
        urls << QUrl::fromLocalFile(dir_->filePath(QStringLiteral("gone.txt")));
        break;
    }
    if (what == PlainText)
        data.setText(scene.folder);
    else
        data.setUrls(urls);

    QTest::mouseClick(filesMode ? ui().checkFiles : ui().checkDir, Qt::LeftButton);
    ui().textDir->setText(QStringLiteral("typed before"));
    QCOMPARE(dragAndDrop(where, data, offered), taken);

    const bool folderTaken = taken && what == AFolder;
    const bool filesTaken = taken && !folderTaken;
    QCOMPARE(ui().textDir->text(),
             folderTaken ? QDir::toNativeSeparators(scene.folder) : QStringLiteral("typed before"));
    QCOMPARE(ui().checkDir->isChecked(), folderTaken || (!filesTaken && !filesMode));
    QCOMPARE(ui().textDir->isEnabled(), ui().checkDir->isChecked());
    QCOMPARE(ui().listFiles->isEnabled(), !ui().checkDir->isChecked());
    QCOMPARE(ui().listFiles->items(), filesTaken ? native(added) : QStringList());

    // Whatever was left out is told quietly, beside the file list, until the next drop.
    QToolButton *sign = frmMain->drops()->sign();
    QCOMPARE(sign->isVisible(), !signSays.isEmpty());
    if (!signSays.isEmpty()) {
        QVERIFY2(sign->toolTip().contains(signSays), qPrintable(sign->toolTip()));
        QCOMPARE(sign->accessibleDescription(), sign->toolTip());
        QVERIFY(sign->isEnabled());
        const QRect list = ui().listFiles->geometry();
        QVERIFY(list.contains(sign->geometry()));
        // A drop that is taken whole puts the sign away.
        QMimeData whole;
        whole.setUrls({QUrl::fromLocalFile(scene.other)});
        QVERIFY(dragAndDrop(OnWindow, whole, Qt::CopyAction | Qt::LinkAction));
        QVERIFY(!sign->isVisible());
    }

    // Nothing is renamed by a drop.
    QVERIFY(!frmMain->isRunning());
    QCOMPARE(namesIn(dir_->path()),
             (QStringList{"Dropped Folder", "Empty Folder", "One.TXT", "Other Folder", "two.txt"}));
    QCOMPARE(ui().listOutput->count(), 0);
}

// While a run works, the inputs are locked: a drop is let in and told, and nothing of it is taken.
void TestMainWindowUndo::dropDuringARunIsTold()
{
    const QString heldPath = dir_->filePath(QStringLiteral("Held.TXT"));
    const QString dropped = dir_->filePath(QStringLiteral("Dropped.TXT"));
    QVERIFY(makeFile(heldPath));
    QVERIFY(makeFile(dropped));
    HeldFileServices held;
    held.holdAt = heldPath.toStdString();
    frmMain->setFileServices(&held);
    QTest::mouseClick(ui().checkFiles, Qt::LeftButton);
    ui().listFiles->addItem(heldPath);
    QTest::mouseClick(goButton(), Qt::LeftButton);
    QTRY_VERIFY(held.isHolding());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    const bool taken = dragAndDrop(OnFileList, data, Qt::CopyAction);
    held.release();
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isRunning(), RunEndMs);
    frmMain->setFileServices(nullptr);
    QVERIFY(!taken);
    // The list holds what it held, its file under the name the run gave it.
    QCOMPARE(ui().listFiles->items(), QStringList{dir_->filePath(QStringLiteral("held.txt"))});
    QToolButton *sign = frmMain->drops()->sign();
    QVERIFY(sign->isVisible());
    QVERIFY2(sign->toolTip().contains(QStringLiteral("a run is under way")),
             qPrintable(sign->toolTip()));
    QCOMPARE(namesIn(dir_->path()), (QStringList{"Dropped.TXT", "held.txt"}));
}

QTEST_MAIN(TestMainWindowUndo)
#include "test_main_window_undo.moc"
