// SPDX-License-Identifier: MIT
// The About dialog as the user meets it: created at start-up beside the real main window, shown
// modally through the About button or ShowModal on the offscreen platform, its link caught with
// QDesktopServices::setUrlHandler, the update check answered by the loopback test server.

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "app/application.h"
#include "app/qt_text.h"
#include "controls/t_xi_button.h"
#include "controls/t_xi_panel.h"
#include "designed_layout.h"
#include "form_test_support.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "http_test_server.h"
#include "main_controls.h"
#include "product.h"

using namespace vastrel;

namespace {

// Tests the About dialog against real application forms. Before each test init() makes the main
// window and then the dialog, and cleanup() destroys both and checks that no error box was asked
// for. Most tests go through showing(), which queues the test's steps, opens the dialog modally
// and hands back the modal result; the steps run inside the dialog's own event loop and must close
// it. Clicks that have to respect modality are sent to the native window rather than to the
// widget.
const QString MakerAddress = toQString(vastrel::MakerUrl);

// Gives null when the dialog has no child of that name and class, where aboutLabel throws.
template <class T = QWidget> T *aboutControl(const char *name)
{
    return frmAbout->findChild<T *>(QString::fromLatin1(name));
}

// One of the dialog's six designed labels (it keeps them to itself): a missing one fails the test.
template <class T = QLabel> T *aboutLabel(const char *name) { return foundIn<T>(*frmAbout, name); }

// A click as the window system delivers it, so that modality applies.
void systemClick(QWidget *widget, QPoint at)
{
    // QTest's widget overload would hand the event to the widget itself and pass a modal dialog
    // by. Sent to the QWindow, it is blocked as a user's click is. The point is therefore mapped
    // to window coordinates, and the window must have been shown to have a handle.
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

void systemClick(QWidget *widget) { systemClick(widget, widget->rect().center()); }

} // namespace

// Qt Test runs the slots in the order declared here, with init() and cleanup() around each data
// row, so each row works on freshly made windows.
class TestAboutDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void existsHiddenAfterStartUp();
    void windowSettings();
    void labels_data();
    void labels();
    void labelFontsAndTheLink();
    void createdControls();
    void growsToShowEveryLineAtALargerFont_data();
    void growsToShowEveryLineAtALargerFont();
    void okAndTheAddressAreTheTabStops();
    void modalResults_data();
    void modalResults();
    void aboutButtonBlocksTheMainWindow_data();
    void aboutButtonBlocksTheMainWindow();
    void centredOnEveryShowing_data();
    void centredOnEveryShowing();
    void sameDialogOnEveryShowing();
    void addressStripOpensTheMakerAddress();
    void grabShowsTheLook();
    void noticeAppearsBehindTheDialog();
    void destroyedFirstAtExit();
    // Last: terminating leaves Qt's loops unable to run again in this process.
    void terminatingEndsTheShowingWithCancel();

private:
    // ShowModal calls the dialog directly; AboutButton clicks the main window's button, so the
    // path a user takes is tested too.
    enum class Opener { ShowModal, AboutButton };
    // Opens the dialog and runs `inside` once its modal loop runs; returns the modal result.
    // Should `inside` leave the dialog open (a failed check), it is closed with -1.
    int showing(const std::function<void()> &inside, Opener opener = Opener::ShowModal);

    QStringList errorBoxes_; // none expected: every handler here must succeed
};

void TestAboutDialog::init()
{
    // Qt only warns when a connection made by name finds no such slot or signal; here that warning
    // fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No such (slot|signal)")));
    errorBoxes_.clear();
    // Answers an error box with OK in the user's place and keeps its text, which cleanup() then
    // reports.
    Application::setErrorBoxAnswer([this](const QString &, const QString &text) {
        errorBoxes_ << text;
        return QMessageBox::Ok;
    });
    // As the program body does: the main window, then the dialog.
    application.createForm(frmMain);
    application.createForm(frmAbout);
    QVERIFY(frmMain && frmAbout);
    // Tests that check the focus or the active window after the dialog closes need the main window
    // to have been active before.
    QVERIFY(showActiveMainWindow(frmMain));
}

void TestAboutDialog::cleanup()
{
    // A test may leave its handler set, while its UrlCatcher was a local that is already gone by
    // now.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    Application::setErrorBoxAnswer({});
    // Done before the checks below, because a check that fails returns at once and would leave the
    // forms to the next test.
    application.destroyForms();
    QVERIFY(!frmAbout && !frmMain);
    QCOMPARE(errorBoxes_, QStringList{});
}

int TestAboutDialog::showing(const std::function<void()> &inside, Opener opener)
{
    bool ran = false;
    // Queued before the dialog opens, so it fires only once an event loop runs, which is the
    // dialog's own. The calls further down do not return until the dialog closes, so steps written
    // after them would come too late.
    QTimer::singleShot(0, frmAbout, [&] {
        ran = true;
        QVERIFY(frmAbout->isVisible());
        QVERIFY(frmAbout->isShowingModal());
        QCOMPARE(frmAbout->ModalResult(), 0);
        // A failed check inside `inside` returns from that function only. Without this guard the
        // dialog would then stay open and its modal loop would never end. A result that is already
        // set is left alone.
        const auto closeAnyway = qScopeGuard([] {
            if (frmAbout->ModalResult() == TForm::mrNone)
                frmAbout->setModalResult(-1);
        });
        inside();
    });
    int result = 0;
    if (opener == Opener::AboutButton) {
        // The click returns only after the dialog has closed; the result is read from the dialog,
        // which keeps it after hiding.
        QTest::mouseClick(ui().btnAbout, Qt::LeftButton);
        result = frmAbout->ModalResult();
    } else {
        result = frmAbout->ShowModal();
    }
    // If the steps never ran, none of their checks did either, so the test must not pass quietly.
    if (!ran)
        QTest::qFail("the dialog's modal loop never ran", __FILE__, __LINE__);
    return result;
}

void TestAboutDialog::existsHiddenAfterStartUp()
{
    QVERIFY(frmAbout->isHidden());
    QVERIFY(!frmAbout->isShowingModal());
    QCOMPARE(application.mainForm(), frmMain);
    QCOMPARE(frmAbout->ModalResult(), 0);
}

void TestAboutDialog::windowSettings()
{
    QCOMPARE(frmAbout->windowTitle(), QStringLiteral("About"));
    QCOMPARE(frmAbout->size(), QSize(275, 209));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    QCOMPARE(frmAbout->minimumSize(), QSize(275, 209));
    QCOMPARE(frmAbout->maximumSize(), QSize(275, 209));
    const Qt::WindowFlags flags = frmAbout->windowFlags();
    // The window type is a value within a mask rather than a single bit, so it is masked out and
    // compared whole.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QCOMPARE(frmAbout->font(), QApplication::font());
}

void TestAboutDialog::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label1") << "Label1"
                            << "Vastrel";
    QTest::newRow("Label2") << "Label2"
                            << "A simple tool for changing filename cases";
    QTest::newRow("Label3") << "Label3"
                            << "Copyright (C) 2012 The Vastrel Authors";
    QTest::newRow("Label4") << "Label4" << MakerAddress;
    QTest::newRow("Label5") << "Label5"
                            << "For updates and info please visit";
    QTest::newRow("Label6") << "Label6"
                            << "Follow @vastrel on Mastodon";
}

void TestAboutDialog::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Looked up by the row's name; a label that is missing fails here rather than crashing below.
    auto *label = frmAbout->findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), aboutControl("panelAbout"));
    // On the panel, which covers the client area exactly, where the layout file puts it.
    QCOMPARE(label->geometry(), DesignedLayout(QStringLiteral("about")).rect(name));
    QCOMPARE(label->text(), text);
    QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(!label->wordWrap());
    QVERIFY(!label->autoFillBackground());
    // As plain text, no character of a caption can be taken for markup.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(!label->isHidden());
}

void TestAboutDialog::labelFontsAndTheLink()
{
    const QFont dialogFont = frmAbout->font();
    // The title's size is fixed in pixels, while the labels compared below carry the dialog's font
    // unchanged.
    QCOMPARE(aboutLabel("Label1")->font().pixelSize(), 19);
    QCOMPARE(aboutLabel("Label1")->font().family(), dialogFont.family());
    QVERIFY(!aboutLabel("Label1")->font().bold());
    for (QLabel *plain :
         {aboutLabel("Label2"), aboutLabel("Label3"), aboutLabel("Label5"), aboutLabel("Label6")})
        QCOMPARE(plain->font(), dialogFont);

    TLabel *link = aboutLabel<TLabel>("Label4");
    QVERIFY(link->font().underline());
    // Only the size is compared, since the underline already makes this font differ from the
    // dialog's.
    QCOMPARE(link->font().pointSizeF(), dialogFont.pointSizeF());
    // Both colour groups are checked, so the address stays red when the dialog is not the active
    // window.
    QCOMPARE(link->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(link->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    // The other labels keep the arrow.
    QVERIFY(!aboutLabel("Label5")->testAttribute(Qt::WA_SetCursor));
}

void TestAboutDialog::createdControls()
{
    auto *panelAbout = aboutControl<TXiPanel>("panelAbout");
    auto *btnOK = aboutControl<TXiButton>("btnOK");
    QVERIFY(panelAbout && btnOK);

    // The panel is the dialog's only child control, covering it at the back.
    QCOMPARE(frmAbout->findChildren<QWidget *>(Qt::FindDirectChildrenOnly),
             QList<QWidget *>{panelAbout});
    QCOMPARE(panelAbout->geometry(), QRect(0, 0, 275, 209));
    QCOMPARE(panelAbout->colorScheme(), ColorScheme::csSky);
    QCOMPARE(panelAbout->borderStyle(), BorderStyle::bsNone);
    QCOMPARE(panelAbout->bevelInner(), BevelCut::bvNone);
    QCOMPARE(panelAbout->bevelOuter(), BevelCut::bvNone);
    QCOMPARE(panelAbout->frameWidth(), 0);

    // On the panel: the labels in their order, then the button in front of them.
    QCOMPARE(panelAbout->findChildren<QWidget *>(Qt::FindDirectChildrenOnly),
             (QList<QWidget *>{aboutLabel("Label1"), aboutLabel("Label2"), aboutLabel("Label3"),
                               aboutLabel("Label4"), aboutLabel("Label5"), aboutLabel("Label6"),
                               btnOK}));
    // The button is not among the layout file's controls; its designed place is kept there as a
    // property of the window.
    QCOMPARE(btnOK->geometry(), DesignedLayout(QStringLiteral("about"))
                                    .windowProperty(QStringLiteral("btnOKGeometry"))
                                    .toRect());
    QCOMPARE(btnOK->text(), QStringLiteral("OK"));
    QCOMPARE(btnOK->colorScheme(), ColorScheme::csNeoSky);
    QVERIFY(!btnOK->isHidden());
    QVERIFY(btnOK->isEnabled());
}

void TestAboutDialog::growsToShowEveryLineAtALargerFont_data()
{
    QTest::addColumn<qreal>("points");
    // As a user's desktop sets it (qt6ct with DejaVu Sans 11 cut two lines), and larger.
    QTest::newRow("11 pt") << qreal(11);
    QTest::newRow("14 pt") << qreal(14);
    QTest::newRow("20 pt") << qreal(20);
}

void TestAboutDialog::growsToShowEveryLineAtALargerFont()
{
    QFETCH(qreal, points);
    // The forms init() made go first; new ones are made once the larger font is in force.
    application.destroyForms();
    const QFont designed = QApplication::font();
    // Puts the font back even when a check fails, since the other tests expect the designed 275 by
    // 209 dialog.
    const auto restore = qScopeGuard([designed] { QApplication::setFont(designed); });
    QFont larger = designed;
    larger.setPointSizeF(points);
    QApplication::setFont(larger);
    application.createForm(frmMain);
    application.createForm(frmAbout);
    QVERIFY(frmMain && frmAbout);
    // init() gave the refusing address only to the window just destroyed, so the new one needs it
    // too.
    frmMain->setVersionFileUrl(refusedVersionUrl());

    QImage image;
    showing([&image] {
        // Lets pending layout and paint events run before the picture is taken.
        QTest::qWait(0);
        image = frmAbout->grab().toImage();
        systemClick(aboutControl("btnOK"));
    });
    // Growth is required at each of these sizes, so a dialog that ignored the font would fail even
    // if its lines happened to fit.
    QVERIFY(frmAbout->width() > 275);
    QCOMPARE(frmAbout->minimumSize(), frmAbout->maximumSize()); // still a fixed dialog
    QCOMPARE(image.size(), frmAbout->size());
    QCOMPARE(aboutControl("panelAbout")->size(), frmAbout->size());

    // Each line whole, inside the dialog with a margin, and none over the next.
    const auto *btnOK = aboutControl<TXiButton>("btnOK");
    // The space right of the button. QRect::right() is the last column inside, hence the extra 1:
    // at the designed size 275 - 266 - 1 = 8.
    const int margin = frmAbout->width() - btnOK->geometry().right() - 1;
    QCOMPARE(margin, 8);
    QList<QLabel *> lines;
    // In order from top to bottom, which the loop relies on: Label4, the address, stands below
    // Label5, the line that leads to it.
    for (const char *name : {"Label1", "Label2", "Label3", "Label5", "Label4", "Label6"})
        lines << aboutLabel(name);
    // The first row free below the line before; it starts at 0, so the first line may not begin
    // above the dialog.
    int below = 0;
    for (const QLabel *line : lines) {
        const QFontMetrics metrics(line->font());
        const QRect text = metrics.boundingRect(line->text());
        QVERIFY2(text.width() + 2 * margin <= frmAbout->width(), qPrintable(line->text()));
        // The labels reach from edge to edge, give or take a few pixels on the right, so their
        // centred text is centred in the dialog too.
        QVERIFY2(line->geometry().left() <= 0 && line->geometry().right() >= frmAbout->width() - 4,
                 qPrintable(line->objectName()));
        QVERIFY2(metrics.height() <= line->height(), qPrintable(line->objectName()));
        QVERIFY2(line->y() >= below, qPrintable(line->objectName()));
        below = line->geometry().bottom() + 1;
    }
    QVERIFY(btnOK->y() >= below);
    QVERIFY(frmAbout->rect().contains(btnOK->geometry()));
    const QFontMetrics metrics(btnOK->font());
    // Strictly smaller in both directions, so the caption does not fill the button right up to its
    // edges.
    QVERIFY(metrics.horizontalAdvance(btnOK->text()) < btnOK->width());
    QVERIFY(metrics.height() < btnOK->height());
}

void TestAboutDialog::okAndTheAddressAreTheTabStops()
{
    auto *btnOK = aboutControl<TXiButton>("btnOK");
    TLabel *link = aboutLabel<TLabel>("Label4");
    QList<QWidget *> tabStops;
    // Lists the children in the order the panel holds them, which is why the link comes before the
    // button below.
    for (QWidget *w : frmAbout->findChildren<QWidget *>()) {
        if (w->focusPolicy() & Qt::TabFocus)
            tabStops << w;
    }
    QCOMPARE(tabStops, (QList<QWidget *>{link, btnOK}));

    UrlCatcher catcher;
    // The slot is given by name. While this is set, http addresses go to the catcher and no
    // browser opens.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    const int result = showing([btnOK, link, &catcher] {
        // Waited for, as the focus arrives with the window's activation, which may come after the
        // loop has started.
        QTRY_COMPARE(QApplication::focusWidget(), btnOK);
        QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
        // Enter and Space open the address; the dialog stays open.
        QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Return);
        // The keypad's Enter is a key code of its own, so it needs its own press.
        QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Space);
        QCOMPARE(catcher.opened, QList<QUrl>(3, QUrl(MakerAddress)));
        QCOMPARE(frmAbout->ModalResult(), 0);
        // With only two stops, Tab and Backtab both go round: from the link to OK, and from OK
        // back to the link.
        QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), btnOK);
        QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), link);
        QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), btnOK);
        QCOMPARE(frmAbout->ModalResult(), 0);
        QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Return);
    });
    QCOMPARE(result, 1);
    // Still three: the Return that closed the dialog went to OK and did not open the address
    // again.
    QCOMPARE(catcher.opened.size(), 3);
}

void TestAboutDialog::modalResults_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result"); // 0: stays open (then OK closes it with 1)
    QTest::newRow("OK clicked") << "click OK" << 1;
    QTest::newRow("Enter on OK") << "Enter" << 1;
    QTest::newRow("Space on OK") << "Space" << 1;
    QTest::newRow("close box, Alt+F4") << "window system close" << 2;
    QTest::newRow("close()") << "close" << 2;
    QTest::newRow("Escape cancels") << "Escape" << 2;
    QTest::newRow("click on a label") << "click Label2" << 0;
}

void TestAboutDialog::modalResults()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    auto *btnOK = aboutControl<TXiButton>("btnOK");
    // Turns null if the dialog is ever destroyed, which the comparison after the showing would
    // catch.
    const QPointer<QWidget> dialog = frmAbout;

    bool stayedOpen = false;
    const int returned = showing([&] {
        // The rows for Enter and Space depend on OK having the focus, so nothing is sent before it
        // has.
        QTRY_COMPARE(QApplication::focusWidget(), btnOK);
        QWindow *window = frmAbout->windowHandle();
        if (action == QLatin1String("click OK"))
            systemClick(btnOK);
        else if (action == QLatin1String("Enter"))
            QTest::keyClick(window, Qt::Key_Return);
        else if (action == QLatin1String("Space"))
            QTest::keyClick(window, Qt::Key_Space);
        else if (action == QLatin1String("window system close"))
            window->close(); // what the platform does for the close box, its menu and Alt+F4
        else if (action == QLatin1String("close"))
            frmAbout->close();
        else if (action == QLatin1String("Escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (action == QLatin1String("click Label2"))
            systemClick(aboutLabel("Label2"));
        // Lets events the action has posted take effect before the result is looked at.
        QCoreApplication::processEvents();
        // The action left the dialog open. That is noted, and OK then ends the showing, so the row
        // for the label returns 1 with stayedOpen true.
        if (frmAbout->ModalResult() == 0) {
            stayedOpen = frmAbout->isVisible();
            systemClick(btnOK);
        }
    });
    // Catches an action that should have closed the dialog but did not: its row wants 1 or 2,
    // while stayedOpen is true.
    QCOMPARE(stayedOpen, result == 0);
    QCOMPARE(returned, result == 0 ? 1 : result);
    QCOMPARE(frmAbout->ModalResult(), returned);
    // Closed means hidden, never destroyed, and the program goes on.
    QCOMPARE(frmAbout, dialog.data());
    QVERIFY(frmAbout->isHidden());
    QVERIFY(!frmAbout->isShowingModal());
    QVERIFY(!application.isTerminated());
    // Activation comes back through the event loop, so it is waited for.
    QTRY_VERIFY(frmMain->isActiveWindow());
}

void TestAboutDialog::aboutButtonBlocksTheMainWindow_data()
{
    QTest::addColumn<bool>("filesMode");
    QTest::addColumn<bool>("afterARun");
    QTest::addColumn<bool>("noticeShown");
    // The last column shows the update notice directly, without a server;
    // noticeAppearsBehindTheDialog covers its arrival by download.
    QTest::newRow("directory mode") << false << false << false;
    QTest::newRow("individual files") << true << false << false;
    QTest::newRow("after a rename run") << false << true << false;
    QTest::newRow("notice shown") << true << true << true;
}

void TestAboutDialog::aboutButtonBlocksTheMainWindow()
{
    QFETCH(bool, filesMode);
    QFETCH(bool, afterARun);
    QFETCH(bool, noticeShown);
    if (filesMode)
        QTest::mouseClick(ui().checkFiles, Qt::LeftButton);
    if (afterARun) {
        // A folder that does not exist gives a complete run with no file to rename.
        ui().textDir->setText(QStringLiteral("/no/such/folder"));
        QTest::mouseClick(frmMain->findChild<TXiButton *>(QStringLiteral("btnGo")), Qt::LeftButton);
        QTRY_VERIFY(!frmMain->isRunning()); // on its own thread; About waits for its end
    }
    if (noticeShown)
        frmMain->findChild<QWidget *>(QStringLiteral("panelUpdate"))->show();
    QVERIFY(ui().btnAbout->isEnabled());
    // Puts the focus on a control that is neither the button nor the first one, so its return
    // after the dialog can be told from a reset.
    ui().listOutput->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), ui().listOutput);

    const int result = showing(
        [] {
            QTRY_VERIFY(frmAbout->isActiveWindow());
            // Neither the toggle nor the About button reacts while the dialog is up.
            systemClick(ui().toggleCase);
            systemClick(ui().btnAbout);
            // A click that was wrongly let through would act here, before the checks.
            QCoreApplication::processEvents();
            QVERIFY(!ui().toggleCase->isChecked());
            QVERIFY(frmAbout->isShowingModal());
            // The dialog's own button still takes the same kind of click, which ends the showing.
            systemClick(aboutControl("btnOK"));
        },
        Opener::AboutButton);
    QCOMPARE(result, 1);
    QVERIFY(frmAbout->isHidden());

    // The main window is active again, with its focus where it was, and takes input.
    QTRY_VERIFY(frmMain->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), ui().listOutput);
    // The same click that had no effect during the showing now works, so it was modality that
    // stopped it and not a missed target.
    systemClick(ui().toggleCase);
    QTRY_VERIFY(ui().toggleCase->isChecked());
    QCOMPARE(ui().checkFiles->isChecked(), filesMode);
}

void TestAboutDialog::centredOnEveryShowing_data()
{
    QTest::addColumn<QRect>("mainWindow");
    QTest::addColumn<QPoint>("expected");
    // 300 + (600 - 275) / 2 = 300 + 162 and 400 + (300 - 209) / 2 = 400 + 45; the halves are
    // dropped.
    QTest::newRow("moved and resized") << QRect(300, 400, 600, 300) << QPoint(462, 445);
    QTest::newRow("odd differences") << QRect(10, 20, 506, 362) << QPoint(125, 96);
    // Halving towards zero: (200 - 275) / 2 is -37, (100 - 209) / 2 is -54.
    QTest::newRow("smaller than the dialog") << QRect(500, 500, 200, 100) << QPoint(463, 446);
    // -100 + (505 - 275) / 2 = -100 + 115 = 15 and -50 + (361 - 209) / 2 = -50 + 76 = 26.
    QTest::newRow("negative position") << QRect(-100, -50, 505, 361) << QPoint(15, 26);
}

void TestAboutDialog::centredOnEveryShowing()
{
    QFETCH(QRect, mainWindow);
    QFETCH(QPoint, expected);
    // Shows the dialog, notes where it stands while open and closes it through its modal result,
    // without needing a click.
    const auto placedAt = [this] {
        QPoint at;
        showing([&at] {
            at = frmAbout->pos();
            QCOMPARE(frmAbout->size(), QSize(275, 209));
            frmAbout->setModalResult(1);
        });
        return at;
    };
    // Positions are the frames' (pos()), sizes the client areas', as the window settings are.
    // The designed main window first: 667 + (505 - 275) / 2, 141 + (361 - 209) / 2.
    const DesignedLayout main(QStringLiteral("main"));
    QCOMPARE(QRect(frmMain->pos(), frmMain->size()), QRect(main.position(), main.size()));
    QCOMPARE(placedAt(), QPoint(782, 217));

    frmMain->move(mainWindow.topLeft());
    frmMain->resize(mainWindow.size());
    // A move and a resize may take effect later, and the dialog is centred on the geometry the
    // window then has.
    QTRY_COMPARE(QRect(frmMain->pos(), frmMain->size()), mainWindow);
    // The second showing of the same dialog: it must be placed anew and not come back where it
    // stood the first time.
    QCOMPARE(placedAt(), expected);
}

void TestAboutDialog::sameDialogOnEveryShowing()
{
    // These pointers turn null when their object is destroyed, so even a new object at the same
    // address would fail the comparisons.
    const QPointer<TfrmAbout> dialog = frmAbout;
    const QPointer<QWidget> panel = aboutControl("panelAbout");
    const QPointer<QWidget> button = aboutControl("btnOK");
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(showing([] { systemClick(aboutControl("btnOK")); }, Opener::AboutButton), 1);
        QCOMPARE(frmAbout, dialog.data());
        // The counts catch controls that a later showing adds a second time, which the pointers
        // alone could miss.
        QCOMPARE(frmAbout->findChildren<TXiPanel *>().size(), 1);
        QCOMPARE(frmAbout->findChildren<TXiButton *>().size(), 1);
        QCOMPARE(aboutControl("panelAbout"), panel.data());
        QCOMPARE(aboutControl("btnOK"), button.data());
        QCOMPARE(frmAbout->findChildren<QLabel *>().size(), 6);
    }
}

void TestAboutDialog::addressStripOpensTheMakerAddress()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    // Declared after the catcher, so it runs first and the handler is gone before the object it
    // points to.
    const auto unset =
        qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
    // Its ends, beyond the text, its corners, its middle; then the gap just above the strip.
    const QList<QPoint> onTheStrip{{0, 0}, {274, 21}, {3, 11}, {271, 11}, {137, 11}};
    const int result = showing([&] {
        // The points are the label's own coordinates; 274, 21 is the far corner of a strip 275
        // wide and 22 high.
        for (const QPoint &at : onTheStrip)
            systemClick(aboutLabel("Label4"), at);
        // A point of the panel, one row above the strip: it must open nothing.
        systemClick(aboutControl("panelAbout"), QPoint(137, 119));
        QCOMPARE(frmAbout->ModalResult(), 0); // the dialog stays open
        systemClick(aboutControl("btnOK"));
    });
    QCOMPARE(result, 1);
    // Exactly one opening for each of the five clicks on the strip, and none for the click above
    // it.
    QCOMPARE(catcher.opened, QList<QUrl>(onTheStrip.size(), QUrl(MakerAddress)));
}

void TestAboutDialog::grabShowsTheLook()
{
    QImage image;
    showing([&image] {
        // Gives the newly shown dialog a turn of the event loop before its picture is taken.
        QTest::qWait(0);
        image = frmAbout->grab().toImage();
        systemClick(aboutControl("btnOK"));
    });
    QCOMPARE(image.size(), QSize(275, 209));
    // The sky gradient: white at the top edge, pale sky blue at the bottom edge.
    QVERIFY2(near(image.pixelColor(5, 0), QColor(255, 255, 255)),
             qPrintable(image.pixelColor(5, 0).name()));
    // Row 208 is the last of the 209; near() allows each channel to be off by 2.
    QVERIFY2(near(image.pixelColor(5, 208), QColor(193, 224, 255)),
             qPrintable(image.pixelColor(5, 208).name()));
    // The OK button: dark-blue border, light-blue face.
    QCOMPARE(image.pixelColor(192, 188), QColor(0, 89, 179));
    QCOMPARE(image.pixelColor(266, 188), QColor(0, 89, 179));
    // A point 6 across and 18 down from the button's corner. Its colour is held to a range rather
    // than an exact value: strongly blue, and clearly more blue than red.
    const QColor face = image.pixelColor(192 + 6, 176 + 18);
    QVERIFY2(face.blue() > 230 && face.blue() > face.red() + 40, qPrintable(face.name()));
    // The address is drawn in red.
    int redPixels = 0;
    // Goes over the 22 rows of the address strip. Smoothing blends the edges of letters with the
    // background, so only clearly red pixels count, and more than 20 are enough whatever the font
    // draws exactly.
    for (int y = 120; y < 142; ++y) {
        for (int x = 0; x < 275; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++redPixels;
        }
    }
    QVERIFY2(redPixels > 20, qPrintable(QString::number(redPixels)));
}

void TestAboutDialog::noticeAppearsBehindTheDialog()
{
    vastrel::test::HttpTestServer server(vastrel::test::Answer::ok("20120906\r\n"));
    // Replaces the refusing address from init(), which has to happen before the timer fires.
    frmMain->setVersionFileUrl(server.url("/vastrelgui.txt"));
    frmMain->setDownloadLimits({5000, 5000});
    auto *panelUpdate = frmMain->findChild<QWidget *>(QStringLiteral("panelUpdate"));
    // The check must still lie ahead, or the showing below would prove nothing about a notice that
    // arrives during it.
    QVERIFY(ui().updatesTimer->isActive());
    QVERIFY(!panelUpdate->isVisible());

    const int result = showing(
        [&] {
            ui().updatesTimer->setInterval(1); // instead of six seconds; restarts it
            // The main window's timer and download keep working inside the dialog's modal loop;
            // only its input is blocked.
            QTRY_VERIFY(panelUpdate->isVisible());
            QVERIFY(frmAbout->isShowingModal());
            QCOMPARE(server.connectionCount(), 1);
            systemClick(aboutControl("btnOK"));
        },
        Opener::AboutButton);
    QCOMPARE(result, 1);
    // The notice outlasts the dialog, and the timer has stopped, so the check does not repeat.
    QVERIFY(panelUpdate->isVisible());
    QVERIFY(!ui().updatesTimer->isActive());
}

void TestAboutDialog::destroyedFirstAtExit()
{
    QStringList order;
    // Each signal adds its line as it happens, so the list records the order itself and not just
    // that both forms went.
    connect(frmAbout, &QObject::destroyed, this, [&order] { order << "about destroyed"; });
    connect(frmMain, &TForm::OnDestroy, this, [&order] { order << "main FormDestroy"; });
    connect(frmMain, &QObject::destroyed, this, [&order] { order << "main destroyed"; });
    application.destroyForms();
    // The reverse of their creation in init(); the main window's OnDestroy comes while it is still
    // being taken down, before destroyed.
    QCOMPARE(order, (QStringList{"about destroyed", "main FormDestroy", "main destroyed"}));
    QVERIFY(!frmAbout && !frmMain);
}

void TestAboutDialog::terminatingEndsTheShowingWithCancel()
{
    // No button, key or close request is used: terminate() alone must end the modal loop, or
    // showing() would end it with -1.
    const int result = showing([] {
        application.terminate();
        QVERIFY(application.isTerminated());
    });
    // 2 is the same result that Escape and closing the window give.
    QCOMPARE(result, 2);
    QVERIFY(frmAbout->isHidden());
    QVERIFY(!frmAbout->isShowingModal());
}

int main(int argc, char *argv[])
{
    // Made first, since widgets need it: the forms come only later, in init(). It also outlives
    // the test object declared below it.
    QApplication qapp(argc, argv);
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    TestAboutDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_about_dialog.moc"
