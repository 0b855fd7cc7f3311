// SPDX-License-Identifier: MIT
// The main window by keyboard alone, offscreen: Up and Down between the two modes, Space on each
// button doing its work (the dialogs answered through their seams, the About dialog closed with
// Escape), the focus drawn visibly on every stop, and each stop telling assistive technology
// what its keys do.

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "controls/t_directory_edit.h"
#include "controls/t_open_dialog.h"
#include "controls/t_xi_button.h"
#include "form_test_support.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "main_controls.h"

using namespace vastrel;

class TestMainKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void upAndDownSwitchTheMode();
    void spaceDoesEachButtonsWork_data();
    void spaceDoesEachButtonsWork();
    void focusIsDrawn_data();
    void focusIsDrawn();
    void stopsDescribeTheirKeys();

private:
    void focus(QWidget *widget);
};

namespace {

QWidget *stop(const QString &name)
{
    if (name == QLatin1String("browseButton"))
        return ui().textDir->browseButton();
    return frmMain->findChild<QWidget *>(name);
}

// Pixels that differ between two pictures of the same size.
int changedPixels(const QImage &a, const QImage &b)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    }
    return changed;
}

} // namespace

void TestMainKeyboard::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No such (slot|signal)")));
    application.createForm(frmMain);
    application.createForm(frmAbout);
    QVERIFY(frmMain && frmAbout);
    ui().updatesTimer->stop();
    QVERIFY(showActiveMainWindow(frmMain));
}

void TestMainKeyboard::cleanup()
{
    TOpenDialog::setAnswer({});
    TDirectoryEdit::setFolderChooser({});
    application.destroyForms();
}

void TestMainKeyboard::focus(QWidget *widget)
{
    widget->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);
}

void TestMainKeyboard::upAndDownSwitchTheMode()
{
    focus(ui().checkDir);
    QTest::keyClick(ui().checkDir, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), ui().checkFiles);
    QVERIFY(ui().checkFiles->isChecked());
    QVERIFY(ui().listFiles->isEnabled());
    QVERIFY(!ui().textDir->isEnabled());
    // Now the stop of the group is the checked one.
    QCOMPARE(frmMain->tabOrder().indexOf(ui().checkFiles), 1);
    QVERIFY(ui().checkFiles->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(ui().checkDir->focusPolicy() & Qt::TabFocus));

    QTest::keyClick(ui().checkFiles, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), ui().checkDir);
    QVERIFY(ui().checkDir->isChecked());
    QVERIFY(ui().textDir->isEnabled());
    QVERIFY(!ui().listFiles->isEnabled());
}

void TestMainKeyboard::spaceDoesEachButtonsWork_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Browse") << "browseButton";
    QTest::newRow("Add") << "btnAddFile";
    QTest::newRow("Delete") << "btnDeleteFile";
    QTest::newRow("case toggle") << "toggleCase";
    QTest::newRow("About, closed with Escape") << "btnAbout";
}

void TestMainKeyboard::spaceDoesEachButtonsWork()
{
    QFETCH(QString, button);
    int asked = 0;
    TDirectoryEdit::setFolderChooser([&](QWidget *, const QString &) {
        ++asked;
        return QStringLiteral("/chosen");
    });
    TOpenDialog::setAnswer([&](const TOpenDialog &) -> std::optional<QStringList> {
        ++asked;
        return QStringList{"/b/new"};
    });
    if (button.startsWith(QLatin1String("btnAdd")) || button.startsWith(QLatin1String("btnDel"))) {
        QTest::keyClick(ui().checkDir, Qt::Key_Down); // the file list's mode
        ui().listFiles->addItems({"/a/1", "/a/2"});
        ui().listFiles->setSelected(0, true);
    }
    QWidget *target = stop(button);
    QVERIFY(target);
    focus(target);

    if (button == QLatin1String("btnAbout")) {
        QTimer::singleShot(0, frmAbout, [&] {
            QTRY_VERIFY(frmAbout->isShowingModal());
            QTRY_VERIFY(frmAbout->isActiveWindow()); // where the window's keys go
            QTRY_VERIFY(QApplication::focusWidget()
                        && QApplication::focusWidget()->window() == frmAbout);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            if (frmAbout->ModalResult() == TForm::mrNone) // Escape failed: end the showing anyway
                frmAbout->setModalResult(-1);
        });
    }
    QTest::keyClick(target, Qt::Key_Space);

    if (button == QLatin1String("browseButton")) {
        QCOMPARE(asked, 1);
        QCOMPARE(ui().textDir->text(), QDir::toNativeSeparators(QStringLiteral("/chosen")));
    } else if (button == QLatin1String("btnAddFile")) {
        QCOMPARE(asked, 1);
        QCOMPARE(ui().listFiles->items(), (QStringList{"/a/1", "/a/2", "/b/new"}));
    } else if (button == QLatin1String("btnDeleteFile")) {
        QCOMPARE(ui().listFiles->items(), QStringList{"/a/2"});
    } else if (button == QLatin1String("toggleCase")) {
        QVERIFY(ui().toggleCase->isChecked());
        QCOMPARE(ui().toggleCase->text(), QStringLiteral("Uppercase"));
    } else {
        QCOMPARE(frmAbout->ModalResult(), int(TForm::mrCancel));
        QVERIFY(frmAbout->isHidden());
        // The focus comes back to the button that opened it.
        QTRY_COMPARE(QApplication::focusWidget(), target);
    }
}

void TestMainKeyboard::focusIsDrawn_data()
{
    QTest::addColumn<QString>("control");
    // The log and the file list empty: no current line shows the focus for them.
    for (const char *name : {"textDir", "browseButton", "listFiles", "btnAddFile", "btnDeleteFile",
                             "listOutput", "toggleCase", "btnGo", "btnAbout", "checkDir"})
        QTest::newRow(name) << name;
}

void TestMainKeyboard::focusIsDrawn()
{
    QFETCH(QString, control);
    QWidget *widget = stop(control);
    QVERIFY(widget);
    if (!widget->isEnabled())
        QTest::keyClick(ui().checkDir, Qt::Key_Down); // the file list's mode
    QVERIFY(widget->isEnabled());
    const QSize before = widget->size();
    focus(ui().checkDir == widget ? static_cast<QWidget *>(ui().listOutput) : ui().checkDir);
    const QImage unfocused = widget->grab().toImage();
    focus(widget);
    const QImage focused = widget->grab().toImage();
    QCOMPARE(widget->size(), before); // the look changes, not the place
    // A clear mark: at least a one-pixel line around most of the control's edge.
    const int least = widget->width() + widget->height();
    const int changed = changedPixels(unfocused, focused);
    QVERIFY2(changed >= least, qPrintable(QStringLiteral("%1 pixels changed").arg(changed)));
}

void TestMainKeyboard::stopsDescribeTheirKeys()
{
    for (QWidget *widget : frmMain->tabOrder()) {
        if (widget == ui().textDir)
            continue; // typing needs no word; its description names a missing folder
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QVERIFY2(!iface->text(QAccessible::Description).isEmpty(),
                 qPrintable(widget->objectName()));
        QVERIFY2(widget->focusPolicy() & Qt::TabFocus || widget == ui().checkFiles,
                 qPrintable(widget->objectName()));
    }
    QAccessibleInterface *ok =
        QAccessible::queryAccessibleInterface(frmAbout->findChild<TXiButton *>("btnOK"));
    QVERIFY(ok && ok->text(QAccessible::Description).contains(QStringLiteral("Escape")));
}

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    TestMainKeyboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_keyboard.moc"
