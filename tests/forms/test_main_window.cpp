// SPDX-License-Identifier: MIT
// The main window as the user meets it: real widgets on the offscreen platform, real files in a
// temporary directory, the open-file dialog and the error box answered through their seams.

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <string>

#include "app/application.h"
#include "app/qt_text.h"
#include "controls/t_directory_edit.h"
#include "controls/t_list_box.h"
#include "controls/t_open_dialog.h"
#include "controls/t_xi_button.h"
#include "controls/t_xi_panel.h"
#include "form_test_support.h"
#include "forms/t_frm_main.h"
#include "http_test_server.h"
#include "product.h"

namespace {

const QString PressInstructions = QStringLiteral(
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.");

QWidget *control(const QString &name)
{
    if (name == QLatin1String("textDir.browse"))
        return frmMain->textDir->browseButton();
    return frmMain->findChild<QWidget *>(name);
}

void writeFile(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstLayout_data();
    void firstLayout();
    void controlTreeAndSettings();
    void noLayoutRuleBeforeTheFirstShow();
    void resizeFollowsTheRule_data();
    void resizeFollowsTheRule();
    void tabOrder();
    void modeSwitchKeepsContents();
    void toggleCaptionNamesTheCase();
    void fileListSelection();
    void deleteSelected_data();
    void deleteSelected();
    void addThroughTheDialog();
    void fileListKeys_data();
    void fileListKeys();
    void goRenamesADirectory();
    void goOnIndividualFilesKeepsTheWiderExtent();
    void goWithoutADirectoryEmptiesTheLog();
    void errorInAHandlerCarriesOnAfterOk();
    void windowPixels();
    void updateCheck_data();
    void updateCheck();
    void updateCheckThroughTheStartTimer();
    void windowAnswersWhileTheCheckWaits();
    void noticeClickOpensTheMakerAddress();
    void destroyReleasesTheRunTimeControls();
    void closingTheMainWindowEndsRun();

private:
    void resizeClient(int width, int height);
    void clickButton(QAbstractButton *button);
    void clickGo();
};

void TestMainWindow::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No such (slot|signal)")));
    application.createForm(frmMain);
    QVERIFY(frmMain);
    QCOMPARE(application.mainForm(), frmMain);
    // A refused loopback port: the update check, should it fire, fails at once and silently.
    frmMain->setVersionFileUrl("http://127.0.0.1:1/vastrelgui.txt");
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
}

void TestMainWindow::cleanup()
{
    TOpenDialog::setAnswer({});
    Application::setErrorBoxAnswer({});
    application.destroyForms();
    QVERIFY(!frmMain);
}

void TestMainWindow::resizeClient(int width, int height)
{
    frmMain->resize(width, height);
    QTRY_COMPARE(frmMain->size(), QSize(width, height));
}

void TestMainWindow::clickButton(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void TestMainWindow::clickGo()
{
    clickButton(qobject_cast<QAbstractButton *>(control(QStringLiteral("btnGo"))));
    // The run works on a thread of its own; the window's loop goes on meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isRunning(), 60000);
}

void TestMainWindow::firstLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("panelMain") << "panelMain" << QRect(0, 0, 505, 361);
    // Width -1: follows the caption in the font at hand.
    QTest::newRow("checkDir") << "checkDir" << QRect(8, 19, -1, 17);
    QTest::newRow("checkFiles") << "checkFiles" << QRect(8, 72, -1, 17);
    QTest::newRow("textDir") << "textDir" << QRect(24, 40, 457, 21);
    QTest::newRow("textDir browse") << "textDir.browse" << QRect(481, 40, 23, 21);
    QTest::newRow("listFiles") << "listFiles" << QRect(24, 96, 457, 104);
    QTest::newRow("btnAddFile") << "btnAddFile" << QRect(481, 96, 23, 22);
    QTest::newRow("btnDeleteFile") << "btnDeleteFile" << QRect(481, 120, 23, 22);
    QTest::newRow("listOutput") << "listOutput" << QRect(8, 208, 489, 118);
    QTest::newRow("toggleCase") << "toggleCase" << QRect(8, 331, 90, 25);
    QTest::newRow("btnAbout") << "btnAbout" << QRect(474, 7, 23, 22);
    QTest::newRow("btnGo") << "btnGo" << QRect(422, 331, 75, 25);
    QTest::newRow("panelUpdate") << "panelUpdate" << QRect(126, 331, 252, 25);
    QTest::newRow("labelUpdate") << "labelUpdate" << QRect(1, 1, 250, 23);
}

void TestMainWindow::firstLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QCOMPARE(frmMain->size(), QSize(505, 361));
    QWidget *widget = control(name);
    QVERIFY(widget);
    if (geometry.width() == -1)
        geometry.setWidth(widget->sizeHint().width());
    QCOMPARE(widget->geometry(), geometry);
}

void TestMainWindow::controlTreeAndSettings()
{
    auto *panelMain = frmMain->findChild<TXiPanel *>(QStringLiteral("panelMain"));
    auto *panelUpdate = frmMain->findChild<TXiPanel *>(QStringLiteral("panelUpdate"));
    auto *btnGo = frmMain->findChild<TXiButton *>(QStringLiteral("btnGo"));
    QVERIFY(panelMain && panelUpdate && btnGo);

    QCOMPARE(panelMain->parentWidget(), frmMain);
    for (QWidget *w : std::initializer_list<QWidget *>{
             frmMain->checkDir, frmMain->checkFiles, frmMain->textDir, frmMain->listFiles,
             frmMain->btnAddFile, frmMain->btnDeleteFile, frmMain->listOutput, frmMain->toggleCase,
             frmMain->btnAbout, btnGo, panelUpdate})
        QCOMPARE(w->parentWidget(), panelMain);
    QCOMPARE(frmMain->labelUpdate->parentWidget(), panelUpdate);

    // The window and the identity it shows.
    QCOMPARE(frmMain->windowTitle(), QStringLiteral("Vastrel 2.0"));
    QCOMPARE(application.title(), QStringLiteral("Vastrel"));
    QCOMPARE(frmMain->pos(), QPoint(667, 141));
    QCOMPARE(application.mainForm(), frmMain);
    QCOMPARE(frmMain->minimumSize(), QSize(0, 0));
    QCOMPARE(frmMain->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // Initial state: directory mode, lower case, empty lists, notice hidden, timer running.
    QVERIFY(frmMain->checkDir->isChecked());
    QVERIFY(!frmMain->checkFiles->isChecked());
    QCOMPARE(frmMain->checkDir->text(), QStringLiteral("Rename all files in directory"));
    QCOMPARE(frmMain->checkFiles->text(), QStringLiteral("Rename individual file(s)"));
    QVERIFY(frmMain->textDir->isEnabled());
    QVERIFY(frmMain->textDir->text().isEmpty());
    QVERIFY(!frmMain->listFiles->isEnabled());
    QVERIFY(!frmMain->btnAddFile->isEnabled());
    QVERIFY(!frmMain->btnDeleteFile->isEnabled());
    QVERIFY(frmMain->btnAbout->isEnabled());
    QVERIFY(frmMain->btnAbout->autoRaise());
    QVERIFY(!frmMain->btnAddFile->autoRaise());
    QCOMPARE(frmMain->btnAddFile->iconSize(), QSize(16, 16));
    QVERIFY(!frmMain->btnAddFile->icon().isNull());
    QVERIFY(!frmMain->btnDeleteFile->icon().isNull());
    QVERIFY(!frmMain->btnAbout->icon().isNull());
    QVERIFY(frmMain->toggleCase->isCheckable());
    QVERIFY(!frmMain->toggleCase->isChecked());
    QCOMPARE(frmMain->toggleCase->text(), QStringLiteral("Lowercase"));
    QCOMPARE(frmMain->listFiles->count(), 0);
    QCOMPARE(frmMain->listFiles->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(frmMain->listOutput->count(), 0);
    QCOMPARE(frmMain->listOutput->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(frmMain->listOutput->scrollWidth(), 0);
    QVERIFY(frmMain->listOutput->uniformItemSizes());

    QCOMPARE(panelMain->colorScheme(), ColorScheme::csSky);
    QCOMPARE(panelMain->bevelInner(), BevelCut::bvNone);
    QCOMPARE(panelMain->bevelOuter(), BevelCut::bvNone);
    QCOMPARE(panelMain->borderStyle(), BorderStyle::bsNone);
    QCOMPARE(btnGo->text(), QStringLiteral("Go"));
    QCOMPARE(btnGo->colorScheme(), ColorScheme::csNeoGrass);
    QCOMPARE(panelUpdate->colorScheme(), ColorScheme::csRose);
    QCOMPARE(panelUpdate->bevelOuter(), BevelCut::bvRaised);
    QCOMPARE(panelUpdate->bevelWidth(), 1);
    QVERIFY(panelUpdate->isHidden());

    QCOMPARE(frmMain->labelUpdate->text(), QStringLiteral("A new version is available"));
    QCOMPARE(frmMain->labelUpdate->alignment(), Qt::AlignCenter);
    QVERIFY(frmMain->labelUpdate->font().underline());
    QCOMPARE(frmMain->labelUpdate->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(frmMain->labelUpdate->cursor().shape(), Qt::PointingHandCursor);

    QVERIFY(frmMain->updatesTimer->isActive());
    QCOMPARE(frmMain->updatesTimer->interval(), 6000);
    QCOMPARE(frmMain->OpenDialog1->options(),
             TOpenDialog::ofAllowMultiSelect | TOpenDialog::ofFileMustExist
                 | TOpenDialog::ofEnableSizing | TOpenDialog::ofViewDetail);
}

void TestMainWindow::noLayoutRuleBeforeTheFirstShow()
{
    application.destroyForms();
    application.createForm(frmMain);
    frmMain->setVersionFileUrl("http://127.0.0.1:1/vastrelgui.txt");
    QVERIFY(frmMain->isHidden());
    // Built, not shown: the designed and created places, not the layout rule's.
    QCOMPARE(control(QStringLiteral("btnGo"))->geometry(), QRect(188, 330, 75, 25));
    QCOMPARE(frmMain->toggleCase->geometry(), QRect(8, 330, 90, 25));
    QCOMPARE(frmMain->listOutput->geometry(), QRect(8, 208, 491, 112));
    QCOMPARE(frmMain->listFiles->geometry(), QRect(24, 96, 452, 104));
    QCOMPARE(frmMain->btnAddFile->geometry(), QRect(476, 96, 23, 22));
    QCOMPARE(frmMain->btnAbout->geometry(), QRect(472, 7, 23, 22));
    QCOMPARE(control(QStringLiteral("panelUpdate"))->geometry(), QRect(126, 331, 252, 25));
    QVERIFY(frmMain->updatesTimer->isActive());

    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    QCOMPARE(control(QStringLiteral("btnGo"))->geometry(), QRect(422, 331, 75, 25));
    QCOMPARE(frmMain->listOutput->geometry(), QRect(8, 208, 489, 118));
}

void TestMainWindow::resizeFollowsTheRule_data()
{
    QTest::addColumn<QSize>("client");
    // Expected: listOutput, listFiles, the two file buttons' left, textDir width, toggleCase top,
    // btnGo, panelUpdate's left and top, btnAbout's left.
    QTest::addColumn<QRect>("listOutput");
    QTest::addColumn<int>("listFilesWidth");
    QTest::addColumn<int>("fileButtonsLeft");
    QTest::addColumn<int>("textDirWidth");
    QTest::addColumn<int>("bottomRowTop");
    QTest::addColumn<int>("goLeft");
    QTest::addColumn<int>("noticeLeft");
    QTest::addColumn<int>("aboutLeft");

    QTest::newRow("maximised 1280x1000") << QSize(1280, 1000) << QRect(8, 208, 1264, 757) << 1232
                                         << 1256 << 1232 << 970 << 1197 << 514 << 1249;
    QTest::newRow("447: notice over toggle") << QSize(447, 300) << QRect(8, 208, 431, 57) << 399
                                             << 423 << 399 << 270 << 364 << 97 << 416;
    QTest::newRow("odd width 333") << QSize(333, 361) << QRect(8, 208, 317, 118) << 285 << 309
                                   << 285 << 331 << 250 << 40 << 302;
    QTest::newRow("width 48, height 243")
        << QSize(48, 243) << QRect(8, 208, 32, 0) << 0 << 24 << 0 << 213 << -35 << -102 << 17;
    QTest::newRow("width 30: negative lefts")
        << QSize(30, 238) << QRect(8, 208, 14, 0) << 0 << 24 << 0 << 208 << -53 << -111 << -1;
    QTest::newRow("width 16, height 229")
        << QSize(16, 229) << QRect(8, 208, 0, 0) << 0 << 24 << 0 << 199 << -67 << -118 << -15;
    QTest::newRow("tiny 5x20: negative tops")
        << QSize(5, 20) << QRect(8, 208, 0, 0) << 0 << 24 << 0 << -10 << -78 << -124 << -26;
}

void TestMainWindow::resizeFollowsTheRule()
{
    QFETCH(QSize, client);
    QFETCH(QRect, listOutput);
    QFETCH(int, listFilesWidth);
    QFETCH(int, fileButtonsLeft);
    QFETCH(int, textDirWidth);
    QFETCH(int, bottomRowTop);
    QFETCH(int, goLeft);
    QFETCH(int, noticeLeft);
    QFETCH(int, aboutLeft);

    resizeClient(client.width(), client.height());
    auto *btnGo = control(QStringLiteral("btnGo"));
    auto *panelUpdate = control(QStringLiteral("panelUpdate"));
    QCOMPARE(control(QStringLiteral("panelMain"))->geometry(), QRect(QPoint(0, 0), client));
    QCOMPARE(frmMain->listOutput->geometry(), listOutput);
    QCOMPARE(frmMain->listFiles->geometry(), QRect(24, 96, listFilesWidth, 104));
    QCOMPARE(frmMain->btnAddFile->geometry(), QRect(fileButtonsLeft, 96, 23, 22));
    QCOMPARE(frmMain->btnDeleteFile->geometry(), QRect(fileButtonsLeft, 120, 23, 22));
    QCOMPARE(frmMain->textDir->geometry(), QRect(24, 40, textDirWidth, 21));
    QCOMPARE(frmMain->textDir->browseButton()->geometry().topLeft(), QPoint(24 + textDirWidth, 40));
    QCOMPARE(frmMain->toggleCase->geometry(), QRect(8, bottomRowTop, 90, 25));
    QCOMPARE(btnGo->geometry(), QRect(goLeft, bottomRowTop, 75, 25));
    QCOMPARE(panelUpdate->geometry(), QRect(noticeLeft, bottomRowTop, 252, 25));
    QCOMPARE(frmMain->btnAbout->geometry(), QRect(aboutLeft, 7, 23, 22));
    // Untouched by the rule.
    QCOMPARE(frmMain->checkDir->geometry(),
             QRect(8, 19, frmMain->checkDir->sizeHint().width(), 17));
    QCOMPARE(frmMain->checkFiles->geometry(),
             QRect(8, 72, frmMain->checkFiles->sizeHint().width(), 17));

    // The rule depends on the client size alone: the designed size gives the first layout back.
    resizeClient(505, 361);
    QCOMPARE(frmMain->listOutput->geometry(), QRect(8, 208, 489, 118));
    QCOMPARE(frmMain->listFiles->geometry(), QRect(24, 96, 457, 104));
    QCOMPARE(frmMain->btnAddFile->geometry(), QRect(481, 96, 23, 22));
    QCOMPARE(frmMain->textDir->geometry(), QRect(24, 40, 457, 21));
    QCOMPARE(btnGo->geometry(), QRect(422, 331, 75, 25));
    QCOMPARE(panelUpdate->geometry(), QRect(126, 331, 252, 25));
    QCOMPARE(frmMain->btnAbout->geometry(), QRect(474, 7, 23, 22));
}

void TestMainWindow::tabOrder()
{
    frmMain->activateWindow();
    QTRY_VERIFY(frmMain->isActiveWindow());
    const auto tabThrough = [](QWidget *start, Qt::Key key) {
        start->setFocus(Qt::OtherFocusReason);
        QStringList order;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            order << QApplication::focusWidget()->objectName();
        }
        return order;
    };
    // Of the two radio buttons only the checked one is a stop; disabled controls are none.
    const QStringList directoryMode{"textDir", "browseButton", "listOutput", "toggleCase",
                                    "btnGo",   "btnAbout",     "checkDir",   "textDir"};
    QCOMPARE(tabThrough(frmMain->checkDir, Qt::Key_Tab), directoryMode);
    QCOMPARE(tabThrough(frmMain->textDir, Qt::Key_Backtab),
             (QStringList{"checkDir", "btnAbout", "btnGo", "toggleCase", "listOutput",
                          "browseButton", "textDir", "checkDir"}));

    clickButton(frmMain->checkFiles);
    QCOMPARE(tabThrough(frmMain->checkFiles, Qt::Key_Tab),
             (QStringList{"listFiles", "btnAddFile", "btnDeleteFile", "listOutput", "toggleCase",
                          "btnGo", "btnAbout", "checkFiles"}));
}

void TestMainWindow::modeSwitchKeepsContents()
{
    const auto expectMode = [](bool directory) {
        QCOMPARE(frmMain->checkDir->isChecked(), directory);
        QCOMPARE(frmMain->checkFiles->isChecked(), !directory);
        QCOMPARE(frmMain->textDir->isEnabled(), directory);
        QCOMPARE(frmMain->textDir->browseButton()->isEnabled(), directory);
        QCOMPARE(frmMain->listFiles->isEnabled(), !directory);
        QCOMPARE(frmMain->btnAddFile->isEnabled(), !directory);
        QCOMPARE(frmMain->btnDeleteFile->isEnabled(), !directory);
        for (QWidget *always : std::initializer_list<QWidget *>{
                 frmMain->checkDir, frmMain->checkFiles, frmMain->listOutput, frmMain->toggleCase,
                 frmMain->btnAbout, control(QStringLiteral("btnGo"))})
            QVERIFY(always->isEnabled());
    };
    frmMain->textDir->setText(QStringLiteral("/some/folder"));
    frmMain->listFiles->addItems({"/a/one.txt", "/a/two.txt", "/a/three.txt"});
    frmMain->listFiles->setSelected(1, true);

    clickButton(frmMain->checkFiles);
    expectMode(false);
    clickButton(frmMain->checkFiles); // already selected: nothing changes
    expectMode(false);
    clickButton(frmMain->checkDir);
    expectMode(true);
    clickButton(frmMain->checkDir);
    expectMode(true);

    QCOMPARE(frmMain->textDir->text(), QStringLiteral("/some/folder"));
    QCOMPARE(frmMain->listFiles->items(),
             (QStringList{"/a/one.txt", "/a/two.txt", "/a/three.txt"}));
    QVERIFY(!frmMain->listFiles->isSelected(0));
    QVERIFY(frmMain->listFiles->isSelected(1));
    QVERIFY(!frmMain->listFiles->isSelected(2));
}

void TestMainWindow::toggleCaptionNamesTheCase()
{
    clickButton(frmMain->toggleCase);
    QVERIFY(frmMain->toggleCase->isChecked());
    QCOMPARE(frmMain->toggleCase->text(), QStringLiteral("Uppercase"));
    frmMain->toggleCase->setFocus();
    QTest::keyClick(frmMain->toggleCase, Qt::Key_Space);
    QVERIFY(!frmMain->toggleCase->isChecked());
    QCOMPARE(frmMain->toggleCase->text(), QStringLiteral("Lowercase"));
    frmMain->toggleCase->setChecked(true); // set from code: the caption follows all the same
    QCOMPARE(frmMain->toggleCase->text(), QStringLiteral("Uppercase"));
}

void TestMainWindow::fileListSelection()
{
    clickButton(frmMain->checkFiles);
    frmMain->listFiles->addItems({"one", "two", "three", "four"});
    const auto clickRow = [](int row, Qt::KeyboardModifiers modifiers) {
        TListBox *list = frmMain->listFiles;
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
    };
    const auto selection = [] {
        QList<int> rows;
        for (int i = 0; i < frmMain->listFiles->count(); ++i) {
            if (frmMain->listFiles->isSelected(i))
                rows << i;
        }
        return rows;
    };
    clickRow(0, {});
    clickRow(2, Qt::ShiftModifier); // a range
    QCOMPARE(selection(), (QList<int>{0, 1, 2}));
    clickRow(1, Qt::ControlModifier); // single entries toggled
    clickRow(3, Qt::ControlModifier);
    QCOMPARE(selection(), (QList<int>{0, 2, 3}));
    clickRow(1, {}); // a plain click selects that entry alone
    QCOMPARE(selection(), QList<int>{1});
}

void TestMainWindow::deleteSelected_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("second, fourth, fifth") << QList<int>{1, 3, 4} << QStringList{"one", "three"};
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << QStringList{};
    QTest::newRow("none") << QList<int>{} << QStringList{"one", "two", "three", "four", "five"};
    QTest::newRow("first only") << QList<int>{0} << QStringList{"two", "three", "four", "five"};
}

void TestMainWindow::deleteSelected()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, remaining);
    clickButton(frmMain->checkFiles);
    frmMain->listFiles->addItems({"one", "two", "three", "four", "five"});
    for (int index : selected)
        frmMain->listFiles->setSelected(index, true);
    clickButton(frmMain->btnDeleteFile);
    QCOMPARE(frmMain->listFiles->items(), remaining);
}

void TestMainWindow::addThroughTheDialog()
{
    int openings = 0;
    std::optional<QStringList> answer = QStringList{"/d/c.txt", "/d/a.txt", "/d/b.txt"};
    TOpenDialog::setAnswer([&](const TOpenDialog &dialog) {
        ++openings;
        [&] { QCOMPARE(dialog.options(), frmMain->OpenDialog1->options()); }();
        return answer;
    });
    clickButton(frmMain->checkFiles);
    frmMain->listFiles->addItem(QStringLiteral("/d/first.txt"));
    frmMain->listFiles->setSelected(0, true);

    clickButton(frmMain->btnAddFile);
    QCOMPARE(frmMain->listFiles->items(),
             (QStringList{"/d/first.txt", "/d/c.txt", "/d/a.txt", "/d/b.txt"}));
    QVERIFY(frmMain->listFiles->isSelected(0));
    QVERIFY(!frmMain->listFiles->isSelected(1));

    answer = QStringList{"/d/a.txt"}; // already listed: listed again
    clickButton(frmMain->btnAddFile);
    QCOMPARE(frmMain->listFiles->count(), 5);
    QCOMPARE(frmMain->listFiles->item(4), QStringLiteral("/d/a.txt"));

    answer = std::nullopt; // cancelled
    clickButton(frmMain->btnAddFile);
    QCOMPARE(frmMain->listFiles->count(), 5);
    QCOMPARE(openings, 3);
}

void TestMainWindow::fileListKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("listFocused");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"/a/1", "/a/2", "/a/3"};
    QTest::newRow("Delete") << int(Qt::Key_Delete) << true << QStringList{"/a/1", "/a/3"};
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << true << QStringList{"/a/1", "/a/3"};
    QTest::newRow("Insert") << int(Qt::Key_Insert) << true << (all + QStringList{"/b/new"});
    // Elsewhere the keys keep their usual meaning: the list is not touched.
    QTest::newRow("Delete in the log") << int(Qt::Key_Delete) << false << all;
    QTest::newRow("Insert in the log") << int(Qt::Key_Insert) << false << all;
}

void TestMainWindow::fileListKeys()
{
    QFETCH(int, key);
    QFETCH(bool, listFocused);
    QFETCH(QStringList, expected);
    TOpenDialog::setAnswer(
        [](const TOpenDialog &) -> std::optional<QStringList> { return QStringList{"/b/new"}; });
    frmMain->activateWindow();
    QTRY_VERIFY(frmMain->isActiveWindow());
    clickButton(frmMain->checkFiles);
    frmMain->listFiles->addItems({"/a/1", "/a/2", "/a/3"});
    frmMain->listFiles->setSelected(1, true);
    QWidget *target =
        listFocused ? static_cast<QWidget *>(frmMain->listFiles) : frmMain->listOutput;
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(frmMain->listFiles->items(), expected);
}

void TestMainWindow::goRenamesADirectory()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString dir = temp.path() + QStringLiteral("/a_rather_long_folder_name_for_the_log");
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/sub")));
    writeFile(dir + QStringLiteral("/a.txt"));
    writeFile(dir + QStringLiteral("/B.TXT"));
    writeFile(dir + QStringLiteral("/Mixed Case.Jpg"));

    clickButton(frmMain->toggleCase); // upper case
    frmMain->textDir->setText(dir);
    frmMain->listOutput->addItem(QStringLiteral("left over from an earlier run"));
    clickGo();

    // The run joins the folder and a name with the system's separator.
    const QString p = dir + QDir::separator();
    const QStringList expected{p + "a.txt >> " + p + "A.TXT", p + "B.TXT >> " + p + "B.TXT",
                               p + "Mixed Case.Jpg >> " + p + "MIXED CASE.JPG"};
    QCOMPARE(sorted(frmMain->listOutput->items()), sorted(expected));
    QCOMPARE(sorted(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)),
             (QStringList{"A.TXT", "B.TXT", "MIXED CASE.JPG", "sub"}));

    const QFontMetrics metrics(frmMain->listOutput->font());
    int widest = 0;
    for (const QString &line : expected)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    QCOMPARE(frmMain->listOutput->scrollWidth(), widest);
}

void TestMainWindow::goOnIndividualFilesKeepsTheWiderExtent()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString wide = temp.path() + QStringLiteral("/an_even_longer_folder_name_to_widen_it");
    QVERIFY(QDir().mkpath(wide));
    writeFile(wide + QStringLiteral("/Report.Final.DOCX"));
    writeFile(temp.path() + QStringLiteral("/X.txt"));
    frmMain->textDir->setText(wide);
    clickGo();
    QCOMPARE(frmMain->listOutput->count(), 1);
    const int firstExtent = frmMain->listOutput->scrollWidth();
    QVERIFY(firstExtent > 0);

    // A narrower run in individual-files mode: the log is replaced, the extent stays.
    clickButton(frmMain->checkFiles);
    const QString shortPath = temp.path() + QStringLiteral("/X.txt");
    frmMain->listFiles->addItems({shortPath, temp.path() + QStringLiteral("/gone.txt")});
    clickGo();
    const QString line =
        shortPath + QStringLiteral(" >> ") + temp.path() + QStringLiteral("/x.txt");
    QCOMPARE(frmMain->listOutput->items(), QStringList{line});
    QVERIFY(QFontMetrics(frmMain->listOutput->font()).horizontalAdvance(line) < firstExtent);
    QCOMPARE(frmMain->listOutput->scrollWidth(), firstExtent);
    QVERIFY(QFile::exists(temp.path() + QStringLiteral("/x.txt")));
    // The file list still holds the paths as listed.
    QCOMPARE(frmMain->listFiles->item(0), shortPath);
}

void TestMainWindow::goWithoutADirectoryEmptiesTheLog()
{
    frmMain->listOutput->addItem(QStringLiteral("old line"));
    frmMain->listOutput->setScrollWidth(321);
    frmMain->textDir->setText(QStringLiteral("/no/such/folder/anywhere"));
    clickGo();
    QCOMPARE(frmMain->listOutput->count(), 0);
    QCOMPARE(frmMain->listOutput->scrollWidth(), 321);
}

void TestMainWindow::errorInAHandlerCarriesOnAfterOk()
{
    QStringList captions, texts;
    Application::setErrorBoxAnswer([&](const QString &caption, const QString &text) {
        captions << caption;
        texts << text;
        return QMessageBox::Ok;
    });
    bool fail = true;
    TOpenDialog::setAnswer([&](const TOpenDialog &) -> std::optional<QStringList> {
        if (fail)
            throw std::runtime_error("The device is not ready");
        return QStringList{"/e/added.txt"};
    });
    clickButton(frmMain->checkFiles);
    clickButton(frmMain->btnAddFile);
    QCOMPARE(captions, QStringList{"Vastrel"});
    QCOMPARE(texts, QStringList{QStringLiteral("The device is not ready.") + PressInstructions});
    QCOMPARE(frmMain->listFiles->count(), 0);
    QVERIFY(!application.isTerminated());

    // The window still works.
    fail = false;
    clickButton(frmMain->btnAddFile);
    QCOMPARE(frmMain->listFiles->items(), QStringList{"/e/added.txt"});
    clickButton(frmMain->toggleCase);
    QCOMPARE(frmMain->toggleCase->text(), QStringLiteral("Uppercase"));
    QCOMPARE(texts.size(), 1);
}

void TestMainWindow::windowPixels()
{
    const QImage image = frmMain->grab().toImage();
    QCOMPARE(image.size(), QSize(505, 361));
    // Sky gradient: white at the top edge, pale sky blue at the bottom edge.
    QVERIFY2(near(image.pixelColor(250, 0), QColor(255, 255, 255)),
             qPrintable(image.pixelColor(250, 0).name()));
    QVERIFY2(near(image.pixelColor(250, 360), QColor(193, 224, 255)),
             qPrintable(image.pixelColor(250, 360).name()));
    // A green Go button: near its left edge, in the lower half of its face.
    const QColor go = image.pixelColor(422 + 6, 331 + 18);
    QVERIFY2(go.green() > go.red() + 40 && go.green() > go.blue() + 40, qPrintable(go.name()));
    // The notice is hidden: the middle of the bottom row shows the sky, not rose.
    const QColor notice = image.pixelColor(252, 343);
    QVERIFY2(notice.blue() > notice.red(), qPrintable(notice.name()));
}

void TestMainWindow::updateCheck_data()
{
    QTest::addColumn<bool>("serve");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");
    QTest::newRow("newer build") << true << "HTTP/1.0 200 OK\r\n\r\n20120906\r\n" << true;
    QTest::newRow("same build") << true << "HTTP/1.0 200 OK\r\n\r\n20120905" << false;
    QTest::newRow("404 page") << true << "HTTP/1.0 404 Not Found\r\n\r\n<html>404</html>" << false;
    QTest::newRow("empty body") << true << "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n" << false;
    QTest::newRow("unreachable: closed port") << false << "" << false;
}

// The tick is brought forward by shortening the interval of the timer FormCreate started; the
// case below waits for the real six seconds once.
void TestMainWindow::updateCheck()
{
    QFETCH(bool, serve);
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    vastrel::test::HttpTestServer server(vastrel::test::Answer::whole(answer.toStdString()));
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(vastrel::test::ClosedPort()) + "/vastrelgui.txt";
    frmMain->setVersionFileUrl(serve ? server.url("/vastrelgui.txt") : closed);
    frmMain->setDownloadLimits({5000, 5000});
    QVERIFY(frmMain->updatesTimer->isActive());
    frmMain->updatesTimer->setInterval(1); // instead of six seconds
    QTRY_VERIFY(!frmMain->updatesTimer->isActive());
    QTRY_VERIFY(!frmMain->updateCheckPending()); // the answer is handled on the window's thread
    QCOMPARE(control(QStringLiteral("panelUpdate"))->isVisible(), shown);

    // One request per run: a timer left running would tick again every millisecond.
    QTest::qWait(50);
    QVERIFY(!frmMain->updatesTimer->isActive());
    QCOMPARE(server.connectionCount(), serve ? 1 : 0);
    if (serve) {
        QVERIFY(server.waitForRequests(1, vastrel::test::Milliseconds(5000)));
        const std::string request = server.requests().at(0);
        QVERIFY2(request.starts_with("GET /vastrelgui.txt HTTP/1.0\r\n"), request.c_str());
    }
    QCOMPARE(control(QStringLiteral("panelUpdate"))->isVisible(), shown);
}

void TestMainWindow::updateCheckThroughTheStartTimer()
{
    vastrel::test::HttpTestServer server(vastrel::test::Answer::ok("20120906\r\n"));
    // The seam is set before the event loop runs again, so the timer's one tick still lies ahead.
    frmMain->setVersionFileUrl(server.url("/vastrelgui.txt"));
    frmMain->setDownloadLimits({5000, 5000});
    QWidget *panelUpdate = control(QStringLiteral("panelUpdate"));
    QCOMPARE(frmMain->updatesTimer->interval(), 6000);
    QVERIFY(frmMain->updatesTimer->isActive());
    QVERIFY(!panelUpdate->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(panelUpdate->isVisible(), 30000);
    QVERIFY(!frmMain->updatesTimer->isActive());
    QCOMPARE(server.connectionCount(), 1);
}

// A server that accepts and then takes its time: the window goes on answering its user, and the
// newer build it names at last still shows the notice.
void TestMainWindow::windowAnswersWhileTheCheckWaits()
{
    using vastrel::test::Milliseconds;
    vastrel::test::Answer late;
    late.pieces = {{"", Milliseconds(5000)}, {"HTTP/1.0 200 OK\r\n\r\n20120906\r\n", {}}};
    vastrel::test::HttpTestServer server(late);
    frmMain->setVersionFileUrl(server.url("/vastrelgui.txt"));
    frmMain->setDownloadLimits({20000, 20000});
    frmMain->updatesTimer->setInterval(1);
    QTRY_VERIFY(!frmMain->updatesTimer->isActive());
    QVERIFY(server.waitForRequests(1, Milliseconds(5000)));

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    writeFile(temp.path() + QStringLiteral("/Holiday PHOTO.JPG"));
    clickButton(frmMain->checkFiles);
    QVERIFY(frmMain->listFiles->isEnabled());
    clickButton(frmMain->checkDir);
    QTest::keyClicks(frmMain->textDir, temp.path());
    QCOMPARE(frmMain->textDir->text(), temp.path());
    clickGo();
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{"holiday photo.jpg"});
    QCOMPARE(frmMain->listOutput->count(), 1);

    // All of that while the server had not answered yet.
    QVERIFY(frmMain->updateCheckPending());
    QWidget *panelUpdate = control(QStringLiteral("panelUpdate"));
    QVERIFY(!panelUpdate->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(panelUpdate->isVisible(), 20000);
    QVERIFY(!frmMain->updateCheckPending());
    QCOMPARE(server.connectionCount(), 1);
}

void TestMainWindow::noticeClickOpensTheMakerAddress()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    control(QStringLiteral("panelUpdate"))->show();
    QTest::mouseClick(frmMain->labelUpdate, Qt::LeftButton);
    QTest::mouseClick(frmMain->labelUpdate, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    const QUrl maker(toQString(vastrel::MakerUrl));
    QCOMPARE(catcher.opened, (QList<QUrl>{maker, maker}));
    QVERIFY(control(QStringLiteral("panelUpdate"))->isVisible());
}

void TestMainWindow::destroyReleasesTheRunTimeControls()
{
    QPointer<QWidget> panelMain = control(QStringLiteral("panelMain"));
    QPointer<QWidget> panelUpdate = control(QStringLiteral("panelUpdate"));
    QPointer<QWidget> btnGo = control(QStringLiteral("btnGo"));
    QPointer<QWidget> checkDir = frmMain->checkDir;
    QPointer<QWidget> labelUpdate = frmMain->labelUpdate;
    bool ranAfterFormDestroy = false;
    // Connected after the layout's binding, so it runs right after FormDestroy.
    connect(frmMain, &TForm::OnDestroy, this, [&] {
        ranAfterFormDestroy = true;
        QVERIFY(frmMain->isDestroying());
        QVERIFY(!panelMain && !panelUpdate && !btnGo);
        // The designed controls were taken off the panels, not released with them.
        QVERIFY(checkDir && labelUpdate);
        QCOMPARE(checkDir->parentWidget(), frmMain);
        QCOMPARE(labelUpdate->parentWidget(), frmMain);
        // A size change now reaches no layout rule.
        frmMain->resize(300, 200);
    });
    application.destroyForms();
    QVERIFY(ranAfterFormDestroy);
    QVERIFY(!frmMain);
    QVERIFY(!checkDir);
}

void TestMainWindow::closingTheMainWindowEndsRun()
{
    QSignalSpy destroyed(frmMain, &TForm::OnDestroy);
    QTimer::singleShot(0, frmMain, [] { frmMain->close(); });
    QCOMPARE(application.run(), 0);
    QCOMPARE(destroyed.count(), 1);
    QVERIFY(!frmMain);
}

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
