// SPDX-License-Identifier: MIT
// The two windows as assistive technology and a dark desktop meet them: the accessible role,
// name, state and actions of each control through QAccessible on the real widgets, and the
// contrast of each label against its panel under a dark palette. Offscreen.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QPalette>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "app/application.h"
#include "controls/t_directory_edit.h"
#include "controls/t_xi_panel.h"
#include "form_test_support.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "main_controls.h"

using namespace vastrel;

namespace {

// Turns a name from a data row into a widget. The windows are matched first because findChild()
// searches only below a window and never returns the window itself; "textDir.browse" is no object
// name but a key for the button that the directory field hands out. Both forms must exist, as they
// do once init() has passed. An unknown name gives null.
QWidget *widgetNamed(const QString &name)
{
    if (name == QLatin1String("textDir.browse"))
        return ui().textDir->browseButton();
    if (name == QLatin1String("TfrmMain"))
        return frmMain;
    if (name == QLatin1String("TfrmAbout"))
        return frmAbout;
    // The main window is searched first, so an object name used in both windows would resolve to
    // the main window's widget.
    if (QWidget *w = frmMain->findChild<QWidget *>(name))
        return w;
    return frmAbout->findChild<QWidget *>(name);
}

} // namespace

// Drives the real widgets in two ways: through their accessible interfaces, and by measuring
// contrast in rendered pixels and palettes. Qt Test calls init() and cleanup() around each data
// row, so every row starts with freshly made forms and no state passes from one to the next.
class TestWindowAccess : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void accessibleControls_data();
    void accessibleControls();
    void caseToggleStateNamesTheCase();
    void linksCanBeActivated_data();
    void linksCanBeActivated();
    void labelsReadableOnDarkDesktop_data();
    void labelsReadableOnDarkDesktop();
    void controlsOnPanelsFitThePanel_data();
    void controlsOnPanelsFitThePanel();
};

// Makes both forms but shows only the main window. The About dialog stays hidden, and
// linksCanBeActivated() relies on that when it expects the address to offer no action at first.
void TestWindowAccess::init()
{
    application.createForm(frmMain);
    application.createForm(frmAbout);
    QVERIFY(frmMain && frmAbout);
    // Stopped so that nothing the timer sets off can alter the window while a test is looking at
    // it.
    ui().updatesTimer->stop();
    QVERIFY(showMainWindow(frmMain));
}

// Also runs after a failed check, which returns from the test function early. The palette belongs
// to the whole application, so a dark one left in place would colour the rows that follow.
void TestWindowAccess::cleanup()
{
    QApplication::setPalette(QPalette());
    application.destroyForms();
}

void TestWindowAccess::accessibleControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    using A = QAccessible;
    QTest::newRow("main window") << "TfrmMain" << int(A::Window) << "Vastrel 2.0";
    QTest::newRow("About dialog") << "TfrmAbout" << int(A::Dialog) << "About";
    QTest::newRow("directory") << "textDir" << int(A::EditableText) << "Directory";
    QTest::newRow("browse") << "textDir.browse" << int(A::Button) << "Browse for a directory";
    QTest::newRow("file list") << "listFiles" << int(A::List) << "Files to rename";
    QTest::newRow("add") << "btnAddFile" << int(A::Button) << "Add files";
    QTest::newRow("delete") << "btnDeleteFile" << int(A::Button) << "Remove selected files";
    QTest::newRow("log") << "listOutput" << int(A::List) << "Log";
    QTest::newRow("about") << "btnAbout" << int(A::Button) << "About";
    // The name is fixed, unlike the caption, which changes with the state; read with the checked
    // state it tells which case applies.
    QTest::newRow("case") << "toggleCase" << int(A::Button) << "Upper case";
    QTest::newRow("go") << "btnGo" << int(A::Button) << "Go";
    QTest::newRow("directory mode")
        << "checkDir" << int(A::RadioButton) << "Rename all files in directory";
    QTest::newRow("notice") << "labelUpdate" << int(A::Link) << "A new version is available";
    QTest::newRow("address") << "Label4" << int(A::Link) << "http://vastrel.example";
    QTest::newRow("OK") << "btnOK" << int(A::Button) << "OK";
}

void TestWindowAccess::accessibleControls()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QWidget *widget = widgetNamed(control);
    QVERIFY2(widget, qPrintable(control));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface && iface->isValid());
    QCOMPARE(int(iface->role()), role);
    // The expected name is taken from the label itself, so this row checks that the accessible
    // name agrees with the text shown, whatever address the build carries.
    if (control == QLatin1String("Label4"))
        name = foundIn<QLabel>(*frmAbout, "Label4")->text(); // the build's maker address
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestWindowAccess::caseToggleStateNamesTheCase()
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(ui().toggleCase);
    QVERIFY(iface);
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked); // lower case at start
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Toggled through the accessible action, as a screen reader would do it, with no mouse or key
    // event. The state is then asked for again, since state() returns a value that does not follow
    // the widget.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(ui().toggleCase->isChecked());
    QVERIFY(iface->state().checked);
    QCOMPARE(ui().toggleCase->text(), QStringLiteral("Uppercase"));
    // The name stays while the caption follows the state.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Upper case"));
}

void TestWindowAccess::linksCanBeActivated_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("update notice") << "labelUpdate";
    QTest::newRow("About address") << "Label4";
}

void TestWindowAccess::linksCanBeActivated()
{
    QFETCH(QString, control);
    UrlCatcher catcher;
    // While this handler is set, http addresses go to the catcher's open slot instead of starting
    // a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    widgetNamed(QStringLiteral("panelUpdate"))->show();
    QWidget *link = widgetNamed(control);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(link);
    QVERIFY(iface && iface->state().linked);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    if (control == QLatin1String("Label4")) {
        // Hidden with its dialog, it offers nothing; shown, it does.
        QVERIFY(actions->actionNames().isEmpty());
        frmAbout->show();
    }
    // The whole list is compared, so a second action beside the press would fail as well as a
    // missing one.
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // Exactly one: a link that opened its address twice for one press would fail too.
    QCOMPARE(catcher.opened.size(), 1);
    frmAbout->hide();
}

void TestWindowAccess::labelsReadableOnDarkDesktop_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("least");
    // 4.5:1 for text; the design's red address link is 4:1 on white, so 3:1 (large text's
    // least) there.
    for (const char *name : {"checkDir", "checkFiles", "labelUpdate", "Label1", "Label2", "Label3",
                             "Label5", "Label6"})
        QTest::newRow(name) << name << 4.5;
    QTest::newRow("Label4") << "Label4" << 3.0;
}

void TestWindowAccess::labelsReadableOnDarkDesktop()
{
    QFETCH(QString, control);
    QFETCH(double, least);
    // Set after init() has made the windows, so this covers a palette that changes under a running
    // program. The events processed next let the widgets react before anything is measured.
    QApplication::setPalette(darkPalette());
    QCoreApplication::processEvents();
    widgetNamed(QStringLiteral("panelUpdate"))->show();
    QWidget *label = widgetNamed(control);
    QVERIFY(label);
    // Fields and lists on the light panel take light colours too.
    QCOMPARE(ui().listOutput->palette().color(QPalette::Base), QColor(Qt::white));

    // The label's direct parent must be the panel; a label moved into a container in between stops
    // here.
    auto *panel = qobject_cast<TXiPanel *>(label->parentWidget());
    QVERIFY(panel);
    QWidget *window = label->window();
    window->resize(window->size()); // as shown
    // The panel alone, without its children, and the whole window as it is drawn.
    QImage background(panel->size(), QImage::Format_RGB32);
    panel->render(&background, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // grab() renders a hidden window too, which the address needs because its dialog is not shown
    // here.
    const QImage drawn = window->grab().toImage();

    QRect text = label->rect();
    // A radio button's rectangle includes its round mark. Only the contents part is kept, so that
    // a dark mark cannot pass for readable text.
    if (auto *radio = qobject_cast<QRadioButton *>(label)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        text = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    }
    // One label pixel has a different place in each image. With the label at (10, 20) in a panel
    // at (100, 50) in the window, its pixel (3, 4) is read at (13, 24) in the background and at
    // (113, 74) in the drawn window.
    const QPoint onPanel = label->mapTo(panel, QPoint(0, 0));
    const QPoint onWindow = label->mapTo(window, QPoint(0, 0));
    // 1 is the contrast of a colour with itself, so a label that draws nothing stays at 1 and
    // fails. The maximum is taken because smoothed edges blend into the panel and would pull an
    // average down.
    double best = 1;
    // QRect's bottom() and right() are the last pixels inside it, hence <= here and < in loops
    // over an image's height and width.
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x) {
            const QColor behind = background.pixelColor(onPanel + QPoint(x, y));
            const QColor pixel = drawn.pixelColor(onWindow + QPoint(x, y));
            best = std::max(best, contrast(pixel, behind));
        }
    }
    // The strongest stroke of the text against the panel right behind it.
    QVERIFY2(best >= least, qPrintable(QStringLiteral("%1: %2:1").arg(control).arg(best)));
}

void TestWindowAccess::controlsOnPanelsFitThePanel_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
}

void TestWindowAccess::controlsOnPanelsFitThePanel()
{
    QFETCH(bool, dark);
    if (dark)
        QApplication::setPalette(darkPalette());
    QCoreApplication::processEvents();
    const QPalette desktop = QApplication::palette();
    // The field, the lists and the toggle on the light panel: light faces under a dark desktop,
    // the desktop's own under a light one.
    for (QWidget *control : std::initializer_list<QWidget *>{ui().textDir, ui().listOutput,
                                                             ui().listFiles, ui().toggleCase}) {
        const QPalette p = control->palette();
        const auto colour = [&p](QPalette::ColorRole role) {
            return p.color(QPalette::Active, role); // the file list is disabled at start
        };
        for (const auto role : {QPalette::Base, QPalette::Button}) {
            // Lightness runs from 0 to 255. The dark desktop's window grey of 53 would fail
            // clearly, while an exact light colour is left open.
            if (dark)
                QVERIFY2(colour(role).lightness() > 200, qPrintable(control->objectName()));
            else
                QCOMPARE(colour(role), desktop.color(QPalette::Active, role));
        }
        QVERIFY2(contrast(colour(QPalette::Text), colour(QPalette::Base)) >= 4.5,
                 qPrintable(control->objectName()));
    }
    // Checked and unchecked radio buttons look apart: the marks differ clearly.
    const auto mark = [](QRadioButton *radio) {
        QStyleOptionButton option;
        option.initFrom(radio);
        const QRect indicator =
            radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        return radio->grab(indicator).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Relies on the state of a fresh form, with the directory mode chosen; nothing is clicked
    // before this.
    const QImage checked = mark(ui().checkDir);
    const QImage unchecked = mark(ui().checkFiles);
    // The loops below use one set of coordinates for both images, so the sizes must match.
    QCOMPARE(checked.size(), unchecked.size());
    int apart = 0;
    double strongest = 1;
    for (int y = 0; y < checked.height(); ++y) {
        for (int x = 0; x < checked.width(); ++x) {
            const double c = contrast(checked.pixelColor(x, y), unchecked.pixelColor(x, y));
            apart += c >= 3;
            strongest = std::max(strongest, c);
        }
    }
    // Both conditions are needed. Three pixels at 6:1 fail for being too few, and ten pixels at
    // 4:1 fail because none reaches 4.5:1.
    QVERIFY2(apart >= 4 && strongest >= 4.5,
             qPrintable(QStringLiteral("%1 pixels apart, at most %2:1").arg(apart).arg(strongest)));
    // The dark desktop's windows elsewhere keep their colours.
    if (dark)
        QCOMPARE(frmMain->palette().color(QPalette::Window), QColor(53, 53, 53));
}

// Written out instead of using QTEST_MAIN because the program's own application object must be
// initialized after QApplication exists and before init() makes the first form.
int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    TestWindowAccess test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_access.moc"
