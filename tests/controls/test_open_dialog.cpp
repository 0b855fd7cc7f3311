// SPDX-License-Identifier: MIT
// TOpenDialog: the seam that tests answer, and the real Qt file dialog it configures, driven
// on real files.
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "controls/t_directory_edit.h"
#include "controls/t_open_dialog.h"

using namespace vastrel;

namespace {

// The options set on our dialog, and the modes the toolkit's dialog must then be in.
struct DialogCase {
    TOpenDialog::Options options;
    QFileDialog::FileMode fileMode;
    QFileDialog::ViewMode viewMode;
};

} // namespace

Q_DECLARE_METATYPE(DialogCase)

class OpenDialogTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TOpenDialog::setAnswer({}); }

    void seamAnswersInOrder();
    void filesEmptyAtEachOpening();
    void dialogSettings_data();
    void dialogSettings();
    void realDialogListsEveryFile();
    void realDialogReturnsPickedFiles();
    void toolkitDialogSettingsAreLeftAsTheyWere_data();
    void toolkitDialogSettingsAreLeftAsTheyWere();
};

namespace {

// Runs `act` on the modal dialog as soon as execute() has opened it.
void whenDialogOpens(std::function<void(QDialog *)> act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            act(dialog);
        }
    });
    poll->start(5);
}

const TOpenDialog::Options designed = TOpenDialog::ofAllowMultiSelect | TOpenDialog::ofFileMustExist
                                      | TOpenDialog::ofEnableSizing | TOpenDialog::ofViewDetail;

// Whether every one of the empty files could be made.
bool makeFiles(const QTemporaryDir &dir, const QStringList &names)
{
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) {
            qWarning() << file.fileName() << file.errorString();
            return false;
        }
    }
    return true;
}

const QString Toolkit = QStringLiteral("QtProject");

// Every group (every key, on Windows, empty ones too) and value below settings' current group.
void describe(QSettings &settings, const QString &path, QStringList &lines)
{
    lines << path + "/";
    for (const QString &key : settings.childKeys()) {
        QString value;
        QDebug(&value) << settings.value(key);
        lines << path + "/" + key + " = " + value;
    }
    for (const QString &group : settings.childGroups()) {
        settings.beginGroup(group);
        describe(settings, path + "/" + group, lines);
        settings.endGroup();
    }
}

// The toolkit's whole store as text, looked at without making it: on Windows the key
// HKCU\Software\QtProject, elsewhere its settings file; empty where there is none.
QStringList toolkitStore()
{
    QStringList lines;
#ifdef Q_OS_WIN
    QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
    if (!software.childGroups().contains(Toolkit, Qt::CaseInsensitive))
        return lines;
    software.beginGroup(Toolkit);
    describe(software, Toolkit, lines);
#else
    const QString file = QSettings(QSettings::UserScope, Toolkit).fileName();
    if (!QFileInfo::exists(file))
        return lines;
    QSettings settings(file, QSettings::NativeFormat);
    describe(settings, file, lines);
#endif
    return lines;
}

// The toolkit's store removed, as a fresh system has it.
void removeToolkitStore()
{
#ifdef Q_OS_WIN
    QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat)
        .remove(Toolkit);
#else
    QFile::remove(QSettings(QSettings::UserScope, Toolkit).fileName());
#endif
}

} // namespace

void OpenDialogTest::seamAnswersInOrder()
{
    TOpenDialog dialog;
    dialog.setOptions(designed);
    TOpenDialog::Options seen;
    TOpenDialog::setAnswer([&seen](const TOpenDialog &asked) -> std::optional<QStringList> {
        seen = asked.options();
        return QStringList{"/d/c.txt", "/d/a.txt", "/d/b.txt"};
    });
    QVERIFY(dialog.execute(nullptr));
    QCOMPARE(seen, designed);
    QCOMPARE(dialog.files(), QStringList({"/d/c.txt", "/d/a.txt", "/d/b.txt"}));
}

void OpenDialogTest::filesEmptyAtEachOpening()
{
    TOpenDialog dialog;
    QStringList filesWhenAsked = {"not asked"};
    std::optional<QStringList> answer = QStringList{"/x/one"};
    TOpenDialog::setAnswer([&](const TOpenDialog &asked) {
        filesWhenAsked = asked.files();
        return answer;
    });
    QVERIFY(dialog.execute(nullptr));
    QCOMPARE(dialog.files(), QStringList({"/x/one"}));

    answer = std::nullopt; // cancel
    QVERIFY(!dialog.execute(nullptr));
    QCOMPARE(filesWhenAsked, QStringList());
    QCOMPARE(dialog.files(), QStringList());
}

void OpenDialogTest::dialogSettings_data()
{
    QTest::addColumn<DialogCase>("c");
    QTest::newRow("the window's options") << DialogCase{.options = designed,
                                                        .fileMode = QFileDialog::ExistingFiles,
                                                        .viewMode = QFileDialog::Detail};
    QTest::newRow("one existing file, list view")
        << DialogCase{.options = TOpenDialog::ofFileMustExist,
                      .fileMode = QFileDialog::ExistingFile,
                      .viewMode = QFileDialog::List};
    QTest::newRow("no options") << DialogCase{
        .options = {}, .fileMode = QFileDialog::AnyFile, .viewMode = QFileDialog::List};
}

void OpenDialogTest::dialogSettings()
{
    QFETCH(DialogCase, c);
    TOpenDialog open;
    open.setOptions(c.options);
    QFileDialog dialog;
    open.prepare(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Open existing file"));
    QCOMPARE(dialog.fileMode(), c.fileMode);
    QCOMPARE(dialog.viewMode(), c.viewMode);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog.nameFilters().size(), 1);
    QVERIFY(dialog.nameFilters().first().startsWith(QStringLiteral("All File Types")));
    QCOMPARE(dialog.isSizeGripEnabled(), c.options.testFlag(TOpenDialog::ofEnableSizing));
}

void OpenDialogTest::realDialogListsEveryFile()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows the system's own dialog takes \"*.*\" for every name; Qt's own, the only "
          "dialog on the offscreen platform, would take it literally");
#endif
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(makeFiles(temp, {"README", "photo.JPG", ".hidden.txt", "two.dots.tar.gz"}));
    TOpenDialog open;
    open.setOptions(designed);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    open.prepare(dialog);
    // The filter's own patterns, as the dialog applies them to every name it lists.
    const QStringList patterns = dialog.nameFilters().first().section('(', 1).chopped(1).split(' ');
    const QStringList listed = QDir(temp.path()).entryList(patterns, QDir::Files);
    for (const char *name : {"README", "photo.JPG", "two.dots.tar.gz"})
        QVERIFY2(listed.contains(name), qPrintable(name));
}

void OpenDialogTest::realDialogReturnsPickedFiles()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(makeFiles(temp, {"a.txt", "b", "c.doc"}));
    TOpenDialog open;
    open.setOptions(designed);

    bool sawDialog = false;
    // Picks two files in the dialog that execute() opens, then accepts it.
    whenDialogOpens([&](QDialog *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        sawDialog = dialog != nullptr;
        if (!dialog) {
            modal->reject();
            return;
        }
        sawDialog = dialog->windowTitle() == QStringLiteral("Open existing file");
        dialog->setDirectory(temp.path());
        dialog->selectFile(QStringLiteral("\"c.doc\" \"b\""));
        modal->accept();
    });
    const bool accepted = open.execute(nullptr);
    QVERIFY(sawDialog);
    QVERIFY(accepted);
    QStringList expected = {QDir::toNativeSeparators(temp.filePath("c.doc")),
                            QDir::toNativeSeparators(temp.filePath("b"))};
    QStringList got = open.files();
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(got, expected);

    // Rejected: nothing chosen, and the old list is gone.
    whenDialogOpens([](QDialog *dialog) { dialog->reject(); });
    QVERIFY(!open.execute(nullptr));
    QCOMPARE(open.files(), QStringList());
}

// Qt's dialogs save their history under the toolkit's own key, on Windows in the registry every
// Qt program shares, and merely opening the toolkit's settings there makes the key. After either
// of ours closes, the toolkit's store is as it was: on a fresh system there is still none, and
// another program's history and settings stay as they were.
void OpenDialogTest::toolkitDialogSettingsAreLeftAsTheyWere_data()
{
    QTest::addColumn<bool>("directoryDialog");
    QTest::addColumn<bool>("otherProgramsHistory");
    QTest::newRow("file dialog, no store before") << false << false;
    QTest::newRow("file dialog, another program's history") << false << true;
    QTest::newRow("folder dialog, no store before") << true << false;
    QTest::newRow("folder dialog, another program's history") << true << true;
}

void OpenDialogTest::toolkitDialogSettingsAreLeftAsTheyWere()
{
    QFETCH(bool, directoryDialog);
    QFETCH(bool, otherProgramsHistory);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    removeToolkitStore();
    QVERIFY(toolkitStore().isEmpty());
    if (otherProgramsHistory) {
        QSettings settings(QSettings::UserScope, Toolkit);
        settings.setValue(QStringLiteral("FileDialog/history"),
                          QStringList{QStringLiteral("file:///elsewhere")});
        settings.setValue(QStringLiteral("FileDialog/lastVisited"),
                          QStringLiteral("file:///elsewhere"));
        settings.setValue(QStringLiteral("FileDialog/viewMode"), QStringLiteral("List"));
        settings.setValue(QStringLiteral("Qt/customColors/0"), 0xff8000);
    }
    const QStringList before = toolkitStore();
    QCOMPARE(before.isEmpty(), !otherProgramsHistory);

    // The dialog is shown in the temporary folder and cancelled, as a user would.
    bool sawDialog = false;
    whenDialogOpens([&](QDialog *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            sawDialog = true;
            dialog->setDirectory(temp.path());
        }
        modal->reject();
    });
    if (directoryDialog) {
        TDirectoryEdit edit;
        edit.setText(temp.path());
        edit.browse();
    } else {
        TOpenDialog open;
        open.setOptions(designed);
        QVERIFY(!open.execute(nullptr));
    }
    QVERIFY(sawDialog);
    QCOMPARE(toolkitStore(), before);
    removeToolkitStore();
}

QTEST_MAIN(OpenDialogTest)
#include "test_open_dialog.moc"
