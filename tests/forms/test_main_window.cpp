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
#include "designed_layout.h"
#include "first_layout.h"
#include "form_test_support.h"
#include "forms/main_control_rows.h"
#include "forms/t_frm_main.h"
#include "http_test_server.h"
#include "main_controls.h"
#include "product.h"

using namespace vastrel;

namespace {

// The fixed tail of the error box's text. errorInAHandlerCarriesOnAfterOk() expects it directly
// after the exception's message and a full stop.
const QString PressInstructions = QStringLiteral(
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.");

// Finds a widget at any depth below the main window by its object name, and gives null when there
// is none. Many callers use the result unchecked, so a renamed control must be renamed in the
// tests as well.
QWidget *control(const QString &name)
{
    // The dotted name is not an object name, so findChild() would not find it. In tabOrder() the
    // same button goes by "browseButton".
    if (name == QLatin1String("textDir.browse"))
        return ui().textDir->browseButton();
    return frmMain->findChild<QWidget *>(name);
}

// False, saying which, when the file cannot be made: the caller's QVERIFY stops the test.
bool writeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot make %s", qPrintable(path));
        return false;
    }
    // One byte is enough, as only the names matter to these tests. The QFile closes when the
    // function returns, so the file is no longer held open when a run renames it.
    return file.write("x") == 1;
}

// The layout rule at one client size: what it sets (the rest comes from the layout file).
struct ResizeCase {
    QSize client;
    // Left and top stay at 8 and 208. The width is the client's less 16 and the height the
    // client's less 243, neither below 0: 1280x1000 gives 1264x757.
    QRect listOutput;
    // The client width less 48, not below 0: 447 gives 399, 30 gives 0.
    int listFilesWidth;
    // 24 more than listFilesWidth, so the buttons stop moving left at 24 once the list has no
    // width.
    int fileButtonsLeft; // both file buttons
    int textDirWidth;
    // The client height less 30, with no lower bound: 300 gives 270, 20 gives -10.
    int bottomRowTop; // toggleCase, btnGo, panelUpdate
    // The client width less 83, negative in a narrow window: 48 gives -35.
    int goLeft;
    // Half the client width, rounded down, less 126: 333 gives 166 - 126 = 40.
    int noticeLeft;
    // The client width less 31: 1280 gives 1249, 30 gives -1.
    int aboutLeft;
};

// The controls FormCreate makes (the others are designed in main.ui); a missing one fails the test.
struct CreatedControls {
    // The lookups run each time a CreatedControls is made, so frmMain must exist by then, and the
    // pointers hold only as long as that form does.
    TXiPanel *panelMain = foundIn<TXiPanel>(*frmMain, "panelMain");
    TXiPanel *panelUpdate = foundIn<TXiPanel>(*frmMain, "panelUpdate");
    TXiButton *btnGo = foundIn<TXiButton>(*frmMain, "btnGo");
};

// Takes its list by value, so the caller's own stays in order. Used where the order of directory
// entries is not part of what is tested.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Lets QTest carry a ResizeCase in a data column. The macro specialises a Qt template, so it
// stands at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(ResizeCase)

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init() before and cleanup() after each test function, and again for each data
    // row, so every case starts with a newly built window.
    void init();
    void cleanup();

    void firstLayout_data();
    void firstLayout();
    void everyControlHasAFirstPlace();
    // The window as FormCreate leaves it.
    void createdControlsOnThePanels();
    void windowAndItsIdentity();
    void initialModeAndCase();
    void initialButtonsListsAndDialog();
    void createdPanelsAndGo();
    void updateNoticeHiddenAndTimerRunning();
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
    // Helpers, kept out of the private slots so that QTest does not run them as tests.
    void resizeClient(int width, int height);
    void clickButton(QAbstractButton *button);
    void clickGo();
};

// Builds and shows a new main window for the case that follows. A check that fails here keeps the
// test function from running, so the tests can use frmMain without testing it first.
void TestMainWindow::init()
{
    // Qt only warns when a connection names a signal or slot that does not exist. This turns the
    // warning into a failure, and it comes before createForm() so that connections made while the
    // form is built are covered.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No such (slot|signal)")));
    application.createForm(frmMain);
    QVERIFY(frmMain);
    QCOMPARE(application.mainForm(), frmMain);
    QVERIFY(showMainWindow(frmMain));
}

// Runs after a failed test too. The answers set by the tests are lambdas that often hold
// references to a test's local variables, so they are cleared before another test could call them.
void TestMainWindow::cleanup()
{
    TOpenDialog::setAnswer({});
    Application::setErrorBoxAnswer({});
    // Two tests have already had the forms destroyed by the time they get here, so this call must
    // also work when no form is left.
    application.destroyForms();
    QVERIFY(!frmMain);
}

// Sets the client size, which is without the window's frame, and waits until the window has it, as
// a platform may apply a resize later. A check that fails in a helper like this leaves the helper
// only; the calling test goes on.
void TestMainWindow::resizeClient(int width, int height)
{
    frmMain->resize(width, height);
    QTRY_COMPARE(frmMain->size(), QSize(width, height));
}

// Clicks the middle of the button, in the button's own coordinates. The click goes through the
// normal mouse events, so a disabled button does nothing, and the handlers connected to the click
// have run by the time this returns.
void TestMainWindow::clickButton(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Starts a run and waits for its end. The wait is over as soon as isRunning() is false, so it
// relies on the click's handler having marked the run as started before it returns.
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
    // One row per place in the table, named after its control, so a failure tells which control is
    // off.
    for (const FirstPlace &place : mainFirstLayout())
        QTest::newRow(place.name) << QString::fromLatin1(place.name) << place.rect;
}

void TestMainWindow::firstLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // The places hold for the designed size only, so the window's size is checked first.
    QCOMPARE(frmMain->size(), DesignedLayout(QStringLiteral("main")).size());
    QWidget *widget = control(name);
    QVERIFY(widget);
    // A width of -1 in the table stands for the control's size hint, which depends on the font in
    // use and so cannot be a fixed number. Left, top and height are compared as given.
    if (geometry.width() == -1)
        geometry.setWidth(widget->sizeHint().width());
    QCOMPARE(widget->geometry(), geometry);
}

// The first layout names every control of the window's table, and nothing else but the panel
// they lie on: a control added to the table has its designed place checked too.
void TestMainWindow::everyControlHasAFirstPlace()
{
    QStringList rows{QStringLiteral("panelMain")};
    for (const MainControl &row : mainControls())
        rows << QString::fromLatin1(row.name);
    QStringList places;
    for (const FirstPlace &place : mainFirstLayout())
        places << QString::fromLatin1(place.name);
    // The two tables may list the controls in different orders. They are compared as sorted lists,
    // not as sets, so a name entered twice in one of them fails as well.
    rows.sort();
    places.sort();
    QCOMPARE(places, rows);
}

// A widget's geometry is relative to its parent, so the places the other tests compare depend on
// these parents. The label lies on the notice's panel and is shown and hidden with it.
void TestMainWindow::createdControlsOnThePanels()
{
    const CreatedControls created;
    QCOMPARE(created.panelMain->parentWidget(), frmMain);
    // The list's type is written out because the pointers are of different widget classes, from
    // which braces alone give no common type.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui().checkDir, ui().checkFiles, ui().textDir, ui().listFiles, ui().btnAddFile,
             ui().btnDeleteFile, ui().listOutput, ui().toggleCase, ui().btnAbout, created.btnGo,
             created.panelUpdate})
        QCOMPARE(w->parentWidget(), created.panelMain);
    QCOMPARE(ui().labelUpdate->parentWidget(), created.panelUpdate);
}

void TestMainWindow::windowAndItsIdentity()
{
    QCOMPARE(frmMain->windowTitle(), QStringLiteral("Vastrel 2.0"));
    QCOMPARE(application.title(), QStringLiteral("Vastrel"));
    QCOMPARE(frmMain->pos(), DesignedLayout(QStringLiteral("main")).position());
    QCOMPARE(application.mainForm(), frmMain);
    // No limit on the size, in either direction: resizeFollowsTheRule() takes the window down to
    // 5x20 and up to 1280x1000, which a minimum or maximum could prevent.
    QCOMPARE(frmMain->minimumSize(), QSize(0, 0));
    QCOMPARE(frmMain->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void TestMainWindow::initialModeAndCase()
{
    // Directory mode: the folder field takes input, the file list and its buttons do not.
    QVERIFY(ui().checkDir->isChecked());
    QVERIFY(!ui().checkFiles->isChecked());
    QCOMPARE(ui().checkDir->text(), QStringLiteral("Rename all files in directory"));
    QCOMPARE(ui().checkFiles->text(), QStringLiteral("Rename individual file(s)"));
    // Exactly one of the two inputs is enabled at a time. Tests that need the file list or its
    // buttons therefore click checkFiles first.
    QVERIFY(ui().textDir->isEnabled());
    QVERIFY(ui().textDir->text().isEmpty());
    QVERIFY(!ui().listFiles->isEnabled());
    QVERIFY(!ui().btnAddFile->isEnabled());
    QVERIFY(!ui().btnDeleteFile->isEnabled());
    // Lower case.
    QVERIFY(ui().toggleCase->isCheckable());
    // Unchecked means lower case, so a test that presses Go without touching the toggle expects
    // lower-case names.
    QVERIFY(!ui().toggleCase->isChecked());
    QCOMPARE(ui().toggleCase->text(), QStringLiteral("Lowercase"));
}

void TestMainWindow::initialButtonsListsAndDialog()
{
    QVERIFY(ui().btnAbout->isEnabled());
    // Of the buttons checked here only About is flat until the pointer is over it.
    QVERIFY(ui().btnAbout->autoRaise());
    QVERIFY(!ui().btnAddFile->autoRaise());
    QCOMPARE(ui().btnAddFile->iconSize(), QSize(16, 16));
    QVERIFY(!ui().btnAddFile->icon().isNull());
    QVERIFY(!ui().btnDeleteFile->icon().isNull());
    QVERIFY(!ui().btnAbout->icon().isNull());

    // Empty lists; the log's lines all of one height, selected in runs of them to be copied.
    QCOMPARE(ui().listFiles->count(), 0);
    QCOMPARE(ui().listFiles->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(ui().listOutput->count(), 0);
    QCOMPARE(ui().listOutput->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The extent starts at 0 and is widened by a run's lines; a later, narrower run does not take
    // it back, as goOnIndividualFilesKeepsTheWiderExtent() shows.
    QCOMPARE(ui().listOutput->scrollWidth(), 0);
    QVERIFY(ui().listOutput->uniformItemSizes());

    // Compared as a whole, so an option too many fails just as a missing one does.
    QCOMPARE(ui().OpenDialog1->options(),
             TOpenDialog::ofAllowMultiSelect | TOpenDialog::ofFileMustExist
                 | TOpenDialog::ofEnableSizing | TOpenDialog::ofViewDetail);
}

void TestMainWindow::createdPanelsAndGo()
{
    const CreatedControls created;
    // The colour schemes are checked by name here; windowPixels() checks what the sky and grass
    // ones look like when drawn.
    QCOMPARE(created.panelMain->colorScheme(), ColorScheme::csSky);
    QCOMPARE(created.panelMain->bevelInner(), BevelCut::bvNone);
    QCOMPARE(created.panelMain->bevelOuter(), BevelCut::bvNone);
    QCOMPARE(created.panelMain->borderStyle(), BorderStyle::bsNone);
    QCOMPARE(created.btnGo->text(), QStringLiteral("Go"));
    QCOMPARE(created.btnGo->colorScheme(), ColorScheme::csNeoGrass);
    QCOMPARE(created.panelUpdate->colorScheme(), ColorScheme::csRose);
    QCOMPARE(created.panelUpdate->bevelOuter(), BevelCut::bvRaised);
    QCOMPARE(created.panelUpdate->bevelWidth(), 1);
}

void TestMainWindow::updateNoticeHiddenAndTimerRunning()
{
    // isHidden() asks about the panel itself, while isVisible() would also be false because of a
    // hidden parent.
    QVERIFY(CreatedControls().panelUpdate->isHidden());
    QCOMPARE(ui().labelUpdate->text(), QStringLiteral("A new version is available"));
    QCOMPARE(ui().labelUpdate->alignment(), Qt::AlignCenter);
    QVERIFY(ui().labelUpdate->font().underline());
    // WindowText is the palette role in which a label draws its text.
    QCOMPARE(ui().labelUpdate->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(ui().labelUpdate->cursor().shape(), Qt::PointingHandCursor);

    // The timer runs from the start, without any user action. The update tests rely on this: they
    // shorten its interval or wait for it, but never start it.
    QVERIFY(ui().updatesTimer->isActive());
    QCOMPARE(ui().updatesTimer->interval(), 6000);
}

// Shows that the layout rule first acts when the window is shown. init() has already shown its
// window, so that one is destroyed and another is built and left hidden.
void TestMainWindow::noLayoutRuleBeforeTheFirstShow()
{
    application.destroyForms();
    application.createForm(frmMain);
    // This form has not gone through init(), so its version address is set here, before the timer
    // can tick.
    frmMain->setVersionFileUrl(refusedVersionUrl());
    QVERIFY(frmMain->isHidden());
    // Built, not shown: the designed and created places, not the layout rule's.
    const DesignedLayout designed(QStringLiteral("main"));
    // btnGo is created in code, not designed, so the layout file keeps its place in a property of
    // the window instead of in a widget of its own.
    QCOMPARE(control(QStringLiteral("btnGo"))->geometry(),
             designed.windowProperty(QStringLiteral("btnGoGeometry")).toRect());
    for (const char *name : {"toggleCase", "listOutput", "listFiles", "btnAddFile", "btnAbout"})
        QCOMPARE(control(QLatin1String(name))->geometry(), designed.rect(QLatin1String(name)));
    // FormCreate places the notice at the designed size, where the rule puts it too.
    QCOMPARE(control(QStringLiteral("panelUpdate"))->geometry(), firstPlaceOf("panelUpdate"));
    QVERIFY(ui().updatesTimer->isActive());

    // The first show brings the rule in: the button and the log move from their designed places to
    // those of the first layout.
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    QCOMPARE(control(QStringLiteral("btnGo"))->geometry(), firstPlaceOf("btnGo"));
    QCOMPARE(ui().listOutput->geometry(), firstPlaceOf("listOutput"));
}

// The cases cover a large window, odd widths, and the sizes at which a width or height reaches 0
// or a position turns negative. Widths and heights stop at 0; the lefts of Go, the notice and
// About, and the top of the bottom row, go on below it.
void TestMainWindow::resizeFollowsTheRule_data()
{
    QTest::addColumn<ResizeCase>("expected");
    QTest::newRow("maximised 1280x1000") << ResizeCase{.client = {1280, 1000},
                                                       .listOutput = {8, 208, 1264, 757},
                                                       .listFilesWidth = 1232,
                                                       .fileButtonsLeft = 1256,
                                                       .textDirWidth = 1232,
                                                       .bottomRowTop = 970,
                                                       .goLeft = 1197,
                                                       .noticeLeft = 514,
                                                       .aboutLeft = 1249};
    // An odd width: 447 / 2 is 223, and less 126 that puts the notice at 97.
    QTest::newRow("447: notice over toggle") << ResizeCase{.client = {447, 300},
                                                           .listOutput = {8, 208, 431, 57},
                                                           .listFilesWidth = 399,
                                                           .fileButtonsLeft = 423,
                                                           .textDirWidth = 399,
                                                           .bottomRowTop = 270,
                                                           .goLeft = 364,
                                                           .noticeLeft = 97,
                                                           .aboutLeft = 416};
    QTest::newRow("odd width 333") << ResizeCase{.client = {333, 361},
                                                 .listOutput = {8, 208, 317, 118},
                                                 .listFilesWidth = 285,
                                                 .fileButtonsLeft = 309,
                                                 .textDirWidth = 285,
                                                 .bottomRowTop = 331,
                                                 .goLeft = 250,
                                                 .noticeLeft = 40,
                                                 .aboutLeft = 302};
    // Both limits met exactly: 48 - 48 leaves the file list no width, and 243 - 243 leaves the log
    // no height. The log still has 48 - 16 = 32 of width.
    QTest::newRow("width 48, height 243") << ResizeCase{.client = {48, 243},
                                                        .listOutput = {8, 208, 32, 0},
                                                        .listFilesWidth = 0,
                                                        .fileButtonsLeft = 24,
                                                        .textDirWidth = 0,
                                                        .bottomRowTop = 213,
                                                        .goLeft = -35,
                                                        .noticeLeft = -102,
                                                        .aboutLeft = 17};
    // Below those limits: 30 - 48 and 238 - 243 are negative and held at 0, while About moves to
    // 30 - 31 = -1, just past the left edge.
    QTest::newRow("width 30: negative lefts") << ResizeCase{.client = {30, 238},
                                                            .listOutput = {8, 208, 14, 0},
                                                            .listFilesWidth = 0,
                                                            .fileButtonsLeft = 24,
                                                            .textDirWidth = 0,
                                                            .bottomRowTop = 208,
                                                            .goLeft = -53,
                                                            .noticeLeft = -111,
                                                            .aboutLeft = -1};
    // The width at which the log has none left either: 16 - 16 = 0.
    QTest::newRow("width 16, height 229") << ResizeCase{.client = {16, 229},
                                                        .listOutput = {8, 208, 0, 0},
                                                        .listFilesWidth = 0,
                                                        .fileButtonsLeft = 24,
                                                        .textDirWidth = 0,
                                                        .bottomRowTop = 199,
                                                        .goLeft = -67,
                                                        .noticeLeft = -118,
                                                        .aboutLeft = -15};
    // The bottom row's top is 20 - 30 = -10, above the window, while the log keeps its top of 208,
    // far below it.
    QTest::newRow("tiny 5x20: negative tops") << ResizeCase{.client = {5, 20},
                                                            .listOutput = {8, 208, 0, 0},
                                                            .listFilesWidth = 0,
                                                            .fileButtonsLeft = 24,
                                                            .textDirWidth = 0,
                                                            .bottomRowTop = -10,
                                                            .goLeft = -78,
                                                            .noticeLeft = -124,
                                                            .aboutLeft = -26};
}

// Resizes to one case's client size, compares every control with it, then goes back to the
// designed size. Numbers the rule does not set are read from the layout file, so a change of
// design there needs no change here.
void TestMainWindow::resizeFollowsTheRule()
{
    QFETCH(ResizeCase, expected);
    // What the rule leaves alone comes from the layout file: the lefts, tops and heights of the
    // lists and the field, the tops of the buttons, every button's size, the notice's size.
    const DesignedLayout designed(QStringLiteral("main"));
    // Builds the expected rectangle: left and top as given, height as designed, and the designed
    // width unless another is given. The default is -1 and not 0 because 0 is a real width in the
    // narrow cases.
    const auto place = [&designed](const char *name, int left, int top, int width = -1) {
        const QRect rect = designed.rect(QLatin1String(name));
        return QRect(left, top, width < 0 ? rect.width() : width, rect.height());
    };
    const QRect listFiles = designed.rect(QStringLiteral("listFiles"));
    const QRect textDir = designed.rect(QStringLiteral("textDir"));
    const int addTop = designed.rect(QStringLiteral("btnAddFile")).top();
    const int deleteTop = designed.rect(QStringLiteral("btnDeleteFile")).top();
    const int aboutTop = designed.rect(QStringLiteral("btnAbout")).top();
    const int toggleLeft = designed.rect(QStringLiteral("toggleCase")).left();
    const QSize go = designed.windowProperty(QStringLiteral("btnGoGeometry")).toRect().size();
    // The notice is made by FormCreate, not designed, so its size comes from the first layout's
    // table.
    const QSize notice = firstPlaceOf("panelUpdate").size(); // never resized

    resizeClient(expected.client.width(), expected.client.height());
    auto *btnGo = control(QStringLiteral("btnGo"));
    auto *panelUpdate = control(QStringLiteral("panelUpdate"));
    QCOMPARE(control(QStringLiteral("panelMain"))->geometry(),
             QRect(QPoint(0, 0), expected.client));
    QCOMPARE(ui().listOutput->geometry(), expected.listOutput);
    QCOMPARE(ui().listFiles->geometry(),
             place("listFiles", listFiles.left(), listFiles.top(), expected.listFilesWidth));
    QCOMPARE(ui().btnAddFile->geometry(), place("btnAddFile", expected.fileButtonsLeft, addTop));
    QCOMPARE(ui().btnDeleteFile->geometry(),
             place("btnDeleteFile", expected.fileButtonsLeft, deleteTop));
    QCOMPARE(ui().textDir->geometry(),
             place("textDir", textDir.left(), textDir.top(), expected.textDirWidth));
    // The browse button begins where the field ends. With a field width of 0, as at client width
    // 48, it stands at the field's own left.
    QCOMPARE(ui().textDir->browseButton()->geometry().topLeft(),
             QPoint(textDir.left() + expected.textDirWidth, textDir.top()));
    QCOMPARE(ui().toggleCase->geometry(), place("toggleCase", toggleLeft, expected.bottomRowTop));
    QCOMPARE(btnGo->geometry(), QRect(QPoint(expected.goLeft, expected.bottomRowTop), go));
    QCOMPARE(panelUpdate->geometry(),
             QRect(QPoint(expected.noticeLeft, expected.bottomRowTop), notice));
    QCOMPARE(ui().btnAbout->geometry(), place("btnAbout", expected.aboutLeft, aboutTop));
    // Untouched by the rule.
    for (const char *name : {"checkDir", "checkFiles"}) {
        // The radio buttons are as wide as their captions need, which depends on the font, so the
        // width is the size hint and the rest is as designed.
        QWidget *radio = control(QLatin1String(name));
        const QRect rect = designed.rect(QLatin1String(name));
        QCOMPARE(radio->geometry(),
                 QRect(rect.topLeft(), QSize(radio->sizeHint().width(), rect.height())));
    }

    // The rule depends on the client size alone: the designed size gives the first layout back.
    resizeClient(designed.size().width(), designed.size().height());
    // Coming back from sizes where widths were cut to 0 shows that the rule does not work from the
    // previous geometry, which would have lost the difference.
    for (const char *name :
         {"listOutput", "listFiles", "btnAddFile", "textDir", "btnGo", "panelUpdate", "btnAbout"})
        QCOMPARE(control(QLatin1String(name))->geometry(), firstPlaceOf(name));
}

void TestMainWindow::tabOrder()
{
    // Only an active window has a focus widget. Without the wait, QApplication::focusWidget()
    // could be null when the lambda below uses it.
    frmMain->activateWindow();
    QTRY_VERIFY(frmMain->isActiveWindow());
    // Presses the key eight times, each time on the widget that then has the focus, and notes
    // where the focus lands. Directory mode has seven stops, so the eighth press shows the wrap to
    // the first one again.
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
    QCOMPARE(tabThrough(ui().checkDir, Qt::Key_Tab), directoryMode);
    // Backtab from textDir gives the same ring in reverse, again with the first stop repeated at
    // the end.
    QCOMPARE(tabThrough(ui().textDir, Qt::Key_Backtab),
             (QStringList{"checkDir", "btnAbout", "btnGo", "toggleCase", "listOutput",
                          "browseButton", "textDir", "checkDir"}));

    clickButton(ui().checkFiles);
    // This mode has eight stops, since the list and its two buttons replace the field and its
    // button; the eighth press comes back to the start.
    QCOMPARE(tabThrough(ui().checkFiles, Qt::Key_Tab),
             (QStringList{"listFiles", "btnAddFile", "btnDeleteFile", "listOutput", "toggleCase",
                          "btnGo", "btnAbout", "checkFiles"}));
}

// Fills both inputs, switches there and back, and expects text, lines and selection unchanged,
// although each input was disabled for part of the time.
void TestMainWindow::modeSwitchKeepsContents()
{
    const auto expectMode = [](bool directory) {
        QCOMPARE(ui().checkDir->isChecked(), directory);
        QCOMPARE(ui().checkFiles->isChecked(), !directory);
        QCOMPARE(ui().textDir->isEnabled(), directory);
        // The browse button is compared on its own, as it has to follow the field's state.
        QCOMPARE(ui().textDir->browseButton()->isEnabled(), directory);
        QCOMPARE(ui().listFiles->isEnabled(), !directory);
        QCOMPARE(ui().btnAddFile->isEnabled(), !directory);
        QCOMPARE(ui().btnDeleteFile->isEnabled(), !directory);
        for (QWidget *always : std::initializer_list<QWidget *>{
                 ui().checkDir, ui().checkFiles, ui().listOutput, ui().toggleCase, ui().btnAbout,
                 control(QStringLiteral("btnGo"))})
            QVERIFY(always->isEnabled());
    };
    ui().textDir->setText(QStringLiteral("/some/folder"));
    ui().listFiles->addItems({"/a/one.txt", "/a/two.txt", "/a/three.txt"});
    // Set while the list is still disabled; that stops the user, not calls from code.
    ui().listFiles->setSelected(1, true);

    clickButton(ui().checkFiles);
    expectMode(false);
    clickButton(ui().checkFiles); // already selected: nothing changes
    expectMode(false);
    clickButton(ui().checkDir);
    expectMode(true);
    clickButton(ui().checkDir);
    expectMode(true);

    QCOMPARE(ui().textDir->text(), QStringLiteral("/some/folder"));
    QCOMPARE(ui().listFiles->items(), (QStringList{"/a/one.txt", "/a/two.txt", "/a/three.txt"}));
    QVERIFY(!ui().listFiles->isSelected(0));
    QVERIFY(ui().listFiles->isSelected(1));
    QVERIFY(!ui().listFiles->isSelected(2));
}

// Changes the toggle in three ways: by mouse, by Space and from code.
void TestMainWindow::toggleCaptionNamesTheCase()
{
    clickButton(ui().toggleCase);
    QVERIFY(ui().toggleCase->isChecked());
    QCOMPARE(ui().toggleCase->text(), QStringLiteral("Uppercase"));
    ui().toggleCase->setFocus();
    QTest::keyClick(ui().toggleCase, Qt::Key_Space);
    QVERIFY(!ui().toggleCase->isChecked());
    QCOMPARE(ui().toggleCase->text(), QStringLiteral("Lowercase"));
    // setChecked() emits toggled() but not clicked(), so a caption that followed clicks alone
    // would still read "Lowercase" here.
    ui().toggleCase->setChecked(true); // set from code: the caption follows all the same
    QCOMPARE(ui().toggleCase->text(), QStringLiteral("Uppercase"));
}

void TestMainWindow::fileListSelection()
{
    clickButton(ui().checkFiles);
    ui().listFiles->addItems({"one", "two", "three", "four"});
    // Row rectangles are in the coordinates of the list's viewport, so the click is sent there and
    // not to the list itself.
    const auto clickRow = [](int row, Qt::KeyboardModifiers modifiers) {
        TListBox *list = ui().listFiles;
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
    };
    // Collects the selected rows from top to bottom, so the expected lists are in ascending order
    // whatever the order of the clicks.
    const auto selection = [] {
        QList<int> rows;
        for (int i = 0; i < ui().listFiles->count(); ++i) {
            if (ui().listFiles->isSelected(i))
                rows << i;
        }
        return rows;
    };
    clickRow(0, {});
    clickRow(2, Qt::ShiftModifier); // a range
    QCOMPARE(selection(), (QList<int>{0, 1, 2}));
    // Row 1 was in the range and is taken out, row 3 was not and is added: 0, 1, 2 becomes 0, 2,
    // 3.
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
    // Both a gap and two neighbours. Taking out row 1 moves the old rows 3 and 4 to 2 and 3, so a
    // deletion that went upwards with the old numbers would remove the wrong lines.
    QTest::newRow("second, fourth, fifth") << QList<int>{1, 3, 4} << QStringList{"one", "three"};
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << QStringList{};
    // With nothing selected the button still works but leaves the list alone.
    QTest::newRow("none") << QList<int>{} << QStringList{"one", "two", "three", "four", "five"};
    QTest::newRow("first only") << QList<int>{0} << QStringList{"two", "three", "four", "five"};
}

void TestMainWindow::deleteSelected()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, remaining);
    // The Delete button is disabled in directory mode, and a click on it there would do nothing.
    clickButton(ui().checkFiles);
    ui().listFiles->addItems({"one", "two", "three", "four", "five"});
    for (int index : selected)
        ui().listFiles->setSelected(index, true);
    clickButton(ui().btnDeleteFile);
    QCOMPARE(ui().listFiles->items(), remaining);
}

void TestMainWindow::addThroughTheDialog()
{
    int openings = 0;
    // Deliberately not in alphabetical order, to show that the list keeps the dialog's order. The
    // lambda holds this variable by reference, so each new value assigned below is the answer to
    // the next opening.
    std::optional<QStringList> answer = QStringList{"/d/c.txt", "/d/a.txt", "/d/b.txt"};
    TOpenDialog::setAnswer([&](const TOpenDialog &dialog) {
        ++openings;
        // A failing QCOMPARE returns without a value, which this lambda, having a result, could
        // not compile. The inner lambda, called at once, gives it a place to return from.
        [&] { QCOMPARE(dialog.options(), ui().OpenDialog1->options()); }();
        return answer;
    });
    clickButton(ui().checkFiles);
    ui().listFiles->addItem(QStringLiteral("/d/first.txt"));
    ui().listFiles->setSelected(0, true);

    clickButton(ui().btnAddFile);
    QCOMPARE(ui().listFiles->items(),
             (QStringList{"/d/first.txt", "/d/c.txt", "/d/a.txt", "/d/b.txt"}));
    // The new lines go below the old ones, and the selection stays on the line that had it, not on
    // those added.
    QVERIFY(ui().listFiles->isSelected(0));
    QVERIFY(!ui().listFiles->isSelected(1));

    answer = QStringList{"/d/a.txt"}; // already listed: listed again
    clickButton(ui().btnAddFile);
    QCOMPARE(ui().listFiles->count(), 5);
    QCOMPARE(ui().listFiles->item(4), QStringLiteral("/d/a.txt"));

    // No value means the dialog was cancelled, which is not the same as an empty choice. The count
    // of 3 openings below shows that the dialog did open this time.
    answer = std::nullopt; // cancelled
    clickButton(ui().btnAddFile);
    QCOMPARE(ui().listFiles->count(), 5);
    QCOMPARE(openings, 3);
}

void TestMainWindow::fileListKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("listFocused");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"/a/1", "/a/2", "/a/3"};
    // "/a/2" is selected in every row, so it is the line that Delete and Backspace remove.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << true << QStringList{"/a/1", "/a/3"};
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << true << QStringList{"/a/1", "/a/3"};
    QTest::newRow("Insert") << int(Qt::Key_Insert) << true << (all + QStringList{"/b/new"});
    // Elsewhere the keys keep their usual meaning: the list is not touched.
    QTest::newRow("Delete in the log") << int(Qt::Key_Delete) << false << all;
    QTest::newRow("Insert in the log") << int(Qt::Key_Insert) << false << all;
}

// Sends one key either to the file list or to the log. The dialog's answer is set in all rows, so
// an Insert wrongly handled in the log would show up as an extra "/b/new" line.
void TestMainWindow::fileListKeys()
{
    QFETCH(int, key);
    QFETCH(bool, listFocused);
    QFETCH(QStringList, expected);
    TOpenDialog::setAnswer(
        [](const TOpenDialog &) -> std::optional<QStringList> { return QStringList{"/b/new"}; });
    frmMain->activateWindow();
    QTRY_VERIFY(frmMain->isActiveWindow());
    clickButton(ui().checkFiles);
    ui().listFiles->addItems({"/a/1", "/a/2", "/a/3"});
    ui().listFiles->setSelected(1, true);
    // The two lists may differ in class, so one side is cast to give the conditional a common
    // type.
    QWidget *target = listFocused ? static_cast<QWidget *>(ui().listFiles) : ui().listOutput;
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(ui().listFiles->items(), expected);
}

// Renames the files of a real folder to upper case and checks the log, the disk and the log's
// scroll width, in that order.
void TestMainWindow::goRenamesADirectory()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString dir = temp.path() + QStringLiteral("/a_rather_long_folder_name_for_the_log");
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/sub")));
    QVERIFY(writeFile(dir + QStringLiteral("/a.txt")));
    QVERIFY(writeFile(dir + QStringLiteral("/B.TXT")));
    QVERIFY(writeFile(dir + QStringLiteral("/Mixed Case.Jpg")));

    clickButton(ui().toggleCase); // upper case
    ui().textDir->setText(dir);
    // Must be gone afterwards: a run replaces the log instead of adding to it.
    ui().listOutput->addItem(QStringLiteral("left over from an earlier run"));
    clickGo();

    // The run joins the folder and a name with the system's separator.
    const QString p = dir + QDir::separator();
    // B.TXT is in upper case already and still gets a line, with the same name on both sides. The
    // folder "sub" gets none and keeps its name.
    const QStringList expected{p + "a.txt >> " + p + "A.TXT", p + "B.TXT >> " + p + "B.TXT",
                               p + "Mixed Case.Jpg >> " + p + "MIXED CASE.JPG"};
    // Sorted on both sides, as the order in which a folder's entries are read is not fixed.
    QCOMPARE(sorted(ui().listOutput->items()), sorted(expected));
    QCOMPARE(sorted(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)),
             (QStringList{"A.TXT", "B.TXT", "MIXED CASE.JPG", "sub"}));

    // The scroll width is that of the widest line in the log's own font. It started at 0, so
    // nothing earlier can have made it larger.
    const QFontMetrics metrics(ui().listOutput->font());
    int widest = 0;
    for (const QString &line : expected)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    QCOMPARE(ui().listOutput->scrollWidth(), widest);
}

void TestMainWindow::goOnIndividualFilesKeepsTheWiderExtent()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString wide = temp.path() + QStringLiteral("/an_even_longer_folder_name_to_widen_it");
    QVERIFY(QDir().mkpath(wide));
    QVERIFY(writeFile(wide + QStringLiteral("/Report.Final.DOCX")));
    QVERIFY(writeFile(temp.path() + QStringLiteral("/X.txt")));
    // Directory mode, as the window starts: the folder holds one file, so the log gets one long
    // line that sets the extent.
    ui().textDir->setText(wide);
    clickGo();
    QCOMPARE(ui().listOutput->count(), 1);
    const int firstExtent = ui().listOutput->scrollWidth();
    QVERIFY(firstExtent > 0);

    // A narrower run in individual-files mode: the log is replaced, the extent stays.
    clickButton(ui().checkFiles);
    const QString shortPath = temp.path() + QStringLiteral("/X.txt");
    // The second path does not exist. It gives no line in the log and does not stop the first from
    // being renamed.
    ui().listFiles->addItems({shortPath, temp.path() + QStringLiteral("/gone.txt")});
    clickGo();
    const QString line =
        shortPath + QStringLiteral(" >> ") + temp.path() + QStringLiteral("/x.txt");
    QCOMPARE(ui().listOutput->items(), QStringList{line});
    // Makes sure the second line really is narrower; otherwise an unchanged extent would prove
    // nothing.
    QVERIFY(QFontMetrics(ui().listOutput->font()).horizontalAdvance(line) < firstExtent);
    QCOMPARE(ui().listOutput->scrollWidth(), firstExtent);
    QVERIFY(QFile::exists(temp.path() + QStringLiteral("/x.txt")));
    // The file list follows the renamed file and keeps the one that is not there.
    QCOMPARE(ui().listFiles->items(), (QStringList{temp.path() + QStringLiteral("/x.txt"),
                                                   temp.path() + QStringLiteral("/gone.txt")}));
}

void TestMainWindow::goWithoutADirectoryEmptiesTheLog()
{
    ui().listOutput->addItem(QStringLiteral("old line"));
    // Any width the run itself would not produce serves here. It shows that a run with nothing to
    // list removes the old lines but leaves the extent as it was.
    ui().listOutput->setScrollWidth(321);
    ui().textDir->setText(QStringLiteral("/no/such/folder/anywhere"));
    clickGo();
    QCOMPARE(ui().listOutput->count(), 0);
    QCOMPARE(ui().listOutput->scrollWidth(), 321);
}

// An exception thrown while the dialog is open leaves the Add button's handler and is reported in
// the error box. Answered with OK, the program goes on, and the same button then works.
void TestMainWindow::errorInAHandlerCarriesOnAfterOk()
{
    QStringList captions, texts;
    // Stands in for the error box, keeping what it would have shown and pressing OK.
    Application::setErrorBoxAnswer([&](const QString &caption, const QString &text) {
        captions << caption;
        texts << text;
        return QMessageBox::Ok;
    });
    bool fail = true;
    TOpenDialog::setAnswer([&](const TOpenDialog &) -> std::optional<QStringList> {
        // Held by reference, so the second click on Add, after the flag is cleared, gets a file
        // instead of the exception.
        if (fail)
            throw std::runtime_error("The device is not ready");
        return QStringList{"/e/added.txt"};
    });
    clickButton(ui().checkFiles);
    clickButton(ui().btnAddFile);
    QCOMPARE(captions, QStringList{"Vastrel"});
    // The exception's message has no full stop; the box adds one before the instructions.
    QCOMPARE(texts, QStringList{QStringLiteral("The device is not ready.") + PressInstructions});
    QCOMPARE(ui().listFiles->count(), 0);
    QVERIFY(!application.isTerminated());

    // The window still works.
    fail = false;
    clickButton(ui().btnAddFile);
    QCOMPARE(ui().listFiles->items(), QStringList{"/e/added.txt"});
    clickButton(ui().toggleCase);
    QCOMPARE(ui().toggleCase->text(), QStringLiteral("Uppercase"));
    // Still one text in all: neither of the later clicks brought up the box again.
    QCOMPARE(texts.size(), 1);
}

void TestMainWindow::windowPixels()
{
    // Draws the window with all its controls into a picture. The size check that follows also
    // makes sure that one pixel of it is one unit of the layout, which the positions used below
    // depend on.
    const QImage image = frmMain->grab().toImage();
    QCOMPARE(image.size(), DesignedLayout(QStringLiteral("main")).size());
    // Sky gradient: white at the top edge, pale sky blue at the bottom edge.
    QVERIFY2(near(image.pixelColor(image.width() / 2, 0), QColor(255, 255, 255)),
             qPrintable(image.pixelColor(image.width() / 2, 0).name()));
    QVERIFY2(near(image.pixelColor(image.width() / 2, image.height() - 1), QColor(193, 224, 255)),
             qPrintable(image.pixelColor(image.width() / 2, image.height() - 1).name()));
    // A green Go button: near its left edge, in the lower half of its face.
    const QColor go =
        image.pixelColor(control(QStringLiteral("btnGo"))->geometry().topLeft() + QPoint(6, 18));
    // Green must lead both other channels by more than 40, which leaves room for the shading of
    // the button's face.
    QVERIFY2(go.green() > go.red() + 40 && go.green() > go.blue() + 40, qPrintable(go.name()));
    // The notice is hidden: the middle of the bottom row shows the sky, not rose.
    const QColor notice =
        image.pixelColor(control(QStringLiteral("panelUpdate"))->geometry().center());
    // The sky's blue is above its red, as in the bottom colour 193, 224, 255.
    QVERIFY2(notice.blue() > notice.red(), qPrintable(notice.name()));
}

void TestMainWindow::updateCheck_data()
{
    QTest::addColumn<bool>("serve");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");
    // One above the number in the "same build" row, and so just enough to count as newer.
    QTest::newRow("newer build") << true << "HTTP/1.0 200 OK\r\n\r\n20120906\r\n" << true;
    QTest::newRow("same build") << true << "HTTP/1.0 200 OK\r\n\r\n20120905" << false;
    QTest::newRow("404 page") << true << "HTTP/1.0 404 Not Found\r\n\r\n<html>404</html>" << false;
    QTest::newRow("empty body") << true << "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n" << false;
    // No answer is ever sent: the request goes to a closed port, and the failure must leave the
    // notice hidden.
    QTest::newRow("unreachable: closed port") << false << "" << false;
}

// The tick is brought forward by shortening the interval of the timer FormCreate started; the
// case below waits for the real six seconds once.
void TestMainWindow::updateCheck()
{
    // Runs one check against a local server or a closed port. The server is started in both cases,
    // so that the closed-port row can show that nothing connected to it.
    QFETCH(bool, serve);
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    vastrel::test::HttpTestServer server(vastrel::test::Answer::whole(answer.toStdString()));
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(vastrel::test::ClosedPort()) + "/vastrelgui.txt";
    frmMain->setVersionFileUrl(serve ? server.url("/vastrelgui.txt") : closed);
    frmMain->setDownloadLimits({5000, 5000});
    QVERIFY(ui().updatesTimer->isActive());
    // Changing the interval of a running timer restarts it with the new one, so the tick comes as
    // soon as the event loop runs.
    ui().updatesTimer->setInterval(1); // instead of six seconds
    // The tick has to be awaited first: before it no check is pending, and the next wait would end
    // at once, ahead of any answer.
    QTRY_VERIFY(!ui().updatesTimer->isActive());
    QTRY_VERIFY(!frmMain->updateCheckPending()); // the answer is handled on the window's thread
    QCOMPARE(control(QStringLiteral("panelUpdate"))->isVisible(), shown);

    // One request per run: a timer left running would tick again every millisecond.
    QTest::qWait(50);
    QVERIFY(!ui().updatesTimer->isActive());
    QCOMPARE(server.connectionCount(), serve ? 1 : 0);
    if (serve) {
        // The request's text is read only after the server reports it as received.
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
    QCOMPARE(ui().updatesTimer->interval(), 6000);
    QVERIFY(ui().updatesTimer->isActive());
    QVERIFY(!panelUpdate->isVisible());

    // Six seconds for the timer and then the answer; the limit of 30 leaves room for a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(panelUpdate->isVisible(), 30000);
    QVERIFY(!ui().updatesTimer->isActive());
    QCOMPARE(server.connectionCount(), 1);
}

// A server that accepts and then takes its time: the window goes on answering its user, and the
// newer build it names at last still shows the notice.
void TestMainWindow::windowAnswersWhileTheCheckWaits()
{
    using vastrel::test::Milliseconds;
    vastrel::test::Answer late;
    // An empty piece tied to a 5000 ms delay, then the whole answer, which keeps the check waiting
    // while the steps below run.
    late.pieces = {{"", Milliseconds(5000)}, {"HTTP/1.0 200 OK\r\n\r\n20120906\r\n", {}}};
    vastrel::test::HttpTestServer server(late);
    frmMain->setVersionFileUrl(server.url("/vastrelgui.txt"));
    // Well above the server's 5000 ms delay, so the check does not give up before the answer
    // comes.
    frmMain->setDownloadLimits({20000, 20000});
    ui().updatesTimer->setInterval(1);
    QTRY_VERIFY(!ui().updatesTimer->isActive());
    // From here on the server has the request and is holding back its answer.
    QVERIFY(server.waitForRequests(1, Milliseconds(5000)));

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(writeFile(temp.path() + QStringLiteral("/Holiday PHOTO.JPG")));
    clickButton(ui().checkFiles);
    QVERIFY(ui().listFiles->isEnabled());
    clickButton(ui().checkDir);
    // Typed key by key, as a user would, which needs the field enabled again by the click on
    // checkDir.
    QTest::keyClicks(ui().textDir, temp.path());
    QCOMPARE(ui().textDir->text(), temp.path());
    clickGo();
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{"holiday photo.jpg"});
    QCOMPARE(ui().listOutput->count(), 1);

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
    // Takes over every http address opened through QDesktopServices, so the test starts no
    // browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    // Shown by hand, since no check has run; a click needs only the label.
    control(QStringLiteral("panelUpdate"))->show();
    QTest::mouseClick(ui().labelUpdate, Qt::LeftButton);
    QTest::mouseClick(ui().labelUpdate, Qt::LeftButton);
    // Removed before the comparisons, which may leave the function early, because the handler must
    // not outlive the catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // Two clicks, two openings: the notice neither hides nor stops answering after the first.
    const QUrl maker(toQString(vastrel::MakerUrl));
    QCOMPARE(catcher.opened, (QList<QUrl>{maker, maker}));
    QVERIFY(control(QStringLiteral("panelUpdate"))->isVisible());
}

void TestMainWindow::destroyReleasesTheRunTimeControls()
{
    // A QPointer turns null when its widget is deleted, so it can be asked afterwards without
    // touching freed memory.
    QPointer<QWidget> panelMain = control(QStringLiteral("panelMain"));
    QPointer<QWidget> panelUpdate = control(QStringLiteral("panelUpdate"));
    QPointer<QWidget> btnGo = control(QStringLiteral("btnGo"));
    QPointer<QWidget> checkDir = ui().checkDir;
    QPointer<QWidget> labelUpdate = ui().labelUpdate;
    bool ranAfterFormDestroy = false;
    // Connected after the layout's binding, so it runs right after FormDestroy.
    connect(frmMain, &TForm::OnDestroy, this, [&] {
        // Checked after the destruction. If the signal never came, the checks in this lambda would
        // not run, and the test would pass without them.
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
    // Back on the form, the designed controls are deleted along with it.
    QVERIFY(!checkDir);
}

void TestMainWindow::closingTheMainWindowEndsRun()
{
    QSignalSpy destroyed(frmMain, &TForm::OnDestroy);
    // A zero timer fires once run() has entered the event loop, so the window is closed from
    // inside the loop, as a user would do it.
    QTimer::singleShot(0, frmMain, [] { frmMain->close(); });
    QCOMPARE(application.run(), 0);
    QCOMPARE(destroyed.count(), 1);
    // run() itself has destroyed the form; cleanup() has not been reached yet.
    QVERIFY(!frmMain);
}

// Written out instead of using QTEST_MAIN because the application object has to be initialised
// between the making of QApplication and the first test.
int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    // Set before any form is created, so that it applies to every form the tests build.
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
