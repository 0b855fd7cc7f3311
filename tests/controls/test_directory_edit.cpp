// SPDX-License-Identifier: MIT
// TDirectoryEdit: the browse button that follows the edit, and the folder chooser behind it,
// answered through the seam with real folders on disk; the sign while the text names no folder,
// and the keys that reach the chooser.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "controls/t_directory_edit.h"

using namespace vastrel;

namespace {

// A key pressed in the field or on its button, and whether it opens the chooser.
struct ChooserKey {
    // True makes the test press Tab first, so the key lands on the button instead of the field.
    bool onButton;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Decides two checks: whether the chooser is asked once or not at all, and whether the field
    // ends up with the chosen path or stays empty.
    bool opens;
};

} // namespace

// Needed so the struct can be a column of a Qt Test table and be read back with QFETCH. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ChooserKey)

class DirectoryEditTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row, also when a check failed and
    // returned early. The chooser is static and most tests install a lambda that captures their
    // locals by reference, so leaving it in place would let the next test call into a dead stack
    // frame.
    void cleanup() { TDirectoryEdit::setFolderChooser({}); }

    void buttonStandsAtRightEnd();
    void buttonFollowsEnabledAndVisible();
    void buttonFollowsNewParent();
    void buttonHasOneGlyph();
    void chooserStartsInNamedFolder_data();
    void chooserStartsInNamedFolder();
    void choosingReplacesTextCancelKeeps();
    void destroyedInEitherOrder();
    void signWhileNoFolder_data();
    void signWhileNoFolder();
    void signFollowsTheDisk();
    void keysReachTheChooser_data();
    void keysReachTheChooser();
};

// The button is a sibling of the edit, not a child, so both geometries are in the window's
// coordinates. Its left is the edit's x plus width (24 + 452 = 476), its top and height are the
// edit's, and its width stays 23.
void DirectoryEditTest::buttonStandsAtRightEnd()
{
    QWidget window;
    window.resize(505, 361);
    auto *edit = new TDirectoryEdit(&window);
    edit->setGeometry(24, 40, 452, 21);
    window.show();
    QToolButton *button = edit->browseButton();
    QCOMPARE(button->parentWidget(), &window);
    QCOMPARE(button->geometry(), QRect(476, 40, 23, 21));
    QVERIFY(button->isVisible());

    edit->resize(457, 21); // the window's layout rule at 505 x 361
    QCOMPARE(button->geometry(), QRect(481, 40, 23, 21));
    edit->setGeometry(10, 70, 100, 30);
    QCOMPARE(button->geometry(), QRect(110, 70, 23, 30));
    // With width 0 the button moves to the edit's own left, 10 + 0 = 10. It keeps its 23 pixels
    // and takes the new height of 21.
    edit->resize(0, 21); // a window too narrow for the edit
    QCOMPARE(button->geometry(), QRect(10, 70, 23, 21));
}

// Qt passes enabled and visible states from parent to child only. As the button is a sibling, the
// edit has to hand its own changes on.
void DirectoryEditTest::buttonFollowsEnabledAndVisible()
{
    QWidget window;
    auto *edit = new TDirectoryEdit(&window);
    edit->setGeometry(24, 40, 452, 21);
    window.show();
    QToolButton *button = edit->browseButton();

    edit->setEnabled(false);
    QVERIFY(!button->isEnabled());
    edit->setEnabled(true);
    QVERIFY(button->isEnabled());
    // Here the state reaches both widgets from their common parent. If the button took over the
    // disabled state from the edit meanwhile, it must not keep it once the window is enabled
    // again.
    window.setEnabled(false);
    QVERIFY(!button->isEnabled());
    window.setEnabled(true);
    QVERIFY(button->isEnabled());

    edit->hide();
    QVERIFY(!button->isVisible());
    edit->show();
    QVERIFY(button->isVisible());
    // Showing a window also shows its children, except those hidden explicitly. The button must
    // count as explicitly hidden too, or it would reappear here beside an edit that does not.
    edit->setVisible(false);
    window.hide();
    window.show();
    QVERIFY(!edit->isVisible());
    QVERIFY(!button->isVisible());
    edit->setVisible(true);
    QVERIFY(button->isVisible());

    // Disabled and clicked: no chooser opens.
    edit->setEnabled(false);
    int asked = 0;
    TDirectoryEdit::setFolderChooser([&asked](QWidget *, const QString &) {
        ++asked;
        return QString();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(asked, 0);
}

void DirectoryEditTest::buttonFollowsNewParent()
{
    // The window moves its designed controls onto its background panel before it is shown.
    QWidget window;
    window.resize(505, 361);
    auto *designed = new QWidget(&window);
    auto *panel = new QWidget(&window);
    panel->setGeometry(0, 0, 505, 361);
    auto *edit = new TDirectoryEdit(designed);
    edit->setGeometry(24, 40, 457, 21);
    // Only the edit is moved. The button does not come along by itself, because it is no child of
    // the edit, and would stay behind on the first parent.
    edit->setParent(panel);
    window.show();
    QToolButton *button = edit->browseButton();
    QCOMPARE(button->parentWidget(), panel);
    QVERIFY(edit->isVisible());
    QVERIFY(button->isVisible());
    QCOMPARE(button->geometry(), QRect(481, 40, 23, 21));

    // Without a parent the button waits out of sight.
    TDirectoryEdit alone;
    // The edit is a window of its own here, so there is no parent widget on which a button could
    // stand beside it.
    alone.show();
    QVERIFY(!alone.browseButton()->isVisible());
}

void DirectoryEditTest::buttonHasOneGlyph()
{
    TDirectoryEdit edit;
    const QIcon icon = edit.browseButton()->icon();
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(16, 16).toImage();
    // QIcon may return a pixmap smaller than the one asked for, so the size is checked as well as
    // the icon being there.
    QCOMPARE(image.size(), QSize(16, 16));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(edit.browseButton()->width() == 23 || !edit.browseButton()->isVisible(), true);
}

void DirectoryEditTest::chooserStartsInNamedFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("existing folder") << "folder";
    QTest::newRow("folder that does not exist") << "missing";
    QTest::newRow("empty text") << "empty";
    QTest::newRow("an existing file, not a folder") << "file";
}

void DirectoryEditTest::chooserStartsInNamedFolder()
{
    QFETCH(QString, kind);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = QDir::toNativeSeparators(temp.path());
    const QString file = temp.filePath(QStringLiteral("notes.txt"));
    QFile touch(file);
    QVERIFY(touch.open(QIODevice::WriteOnly));
    touch.close();

    // Rows that leave `expected` unset want an empty start folder. The row "empty" matches no
    // branch and leaves both strings empty.
    QString text, expected;
    if (kind == "folder")
        text = expected = folder;
    else if (kind == "missing")
        text = QDir::toNativeSeparators(temp.filePath(QStringLiteral("gone")));
    else if (kind == "file")
        text = QDir::toNativeSeparators(file);

    QWidget window;
    auto *edit = new TDirectoryEdit(&window);
    edit->setGeometry(24, 40, 452, 21);
    edit->setText(text);
    window.show();
    // A start value no folder can match: three of the four rows expect an empty string, and with
    // an empty initial value they would pass even if the chooser was never asked.
    QString start = QStringLiteral("not asked");
    QWidget *dialogParent = nullptr;
    TDirectoryEdit::setFolderChooser([&](QWidget *parent, const QString &startFolder) {
        start = startFolder;
        dialogParent = parent;
        return QString();
    });
    QTest::mouseClick(edit->browseButton(), Qt::LeftButton);
    QCOMPARE(start, expected);
    QVERIFY(dialogParent != nullptr);
    // Compares the windows rather than the parent itself, so the test accepts whichever widget of
    // this window is handed to the dialog.
    QCOMPARE(dialogParent->window(), &window);
}

void DirectoryEditTest::choosingReplacesTextCancelKeeps()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkpath(QStringLiteral("Photos/2012")));
    const QString chosen = temp.filePath(QStringLiteral("Photos/2012"));

    TDirectoryEdit edit;
    edit.setText(QStringLiteral("typed by hand"));
    // Created after the first setText, so only changes made by browse() are counted.
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    // An empty result stands for a cancelled chooser.
    TDirectoryEdit::setFolderChooser([](QWidget *, const QString &) { return QString(); });
    edit.browse();
    QCOMPARE(edit.text(), QStringLiteral("typed by hand"));
    QCOMPARE(changed.count(), 0);

    TDirectoryEdit::setFolderChooser([&chosen](QWidget *, const QString &) { return chosen; });
    edit.browse();
    // The chooser answers with forward slashes, as Qt does; the field shows the platform's own
    // separators.
    QCOMPARE(edit.text(), QDir::toNativeSeparators(chosen));
    // Exactly one signal: the text is replaced in one step, not cleared and then filled.
    QCOMPARE(changed.count(), 1);

    // The next opening starts in the folder just chosen.
    QString start;
    TDirectoryEdit::setFolderChooser([&start](QWidget *, const QString &startFolder) {
        start = startFolder;
        return QString();
    });
    edit.browse();
    QCOMPARE(start, QDir::toNativeSeparators(chosen));
    QCOMPARE(edit.text(), QDir::toNativeSeparators(chosen));
}

void DirectoryEditTest::destroyedInEitherOrder()
{
    {
        QWidget window;
        auto *edit = new TDirectoryEdit(&window);
        // QPointer turns null when its object is destroyed, so the check after the delete never
        // touches freed memory.
        QPointer<QToolButton> button = edit->browseButton();
        delete edit; // the button goes with it
        QVERIFY(button.isNull());
    }
    {
        auto *window = new QWidget;
        auto *edit = new TDirectoryEdit(window);
        QPointer<TDirectoryEdit> watch = edit;
        // Whichever of the two goes first, the button must be deleted just once.
        delete window; // the parent deletes both, in its own order
        QVERIFY(watch.isNull());
    }
    {
        QWidget window;
        auto *edit = new TDirectoryEdit(&window);
        delete edit->browseButton(); // someone else deleted it: the edit carries on
        TDirectoryEdit::setFolderChooser(
            [](QWidget *, const QString &) { return QStringLiteral("/tmp"); });
        // The accessor returns null from now on, so code using the button has to allow for that.
        QVERIFY(edit->browseButton() == nullptr);
        // Resizing and disabling are changes the edit normally passes on to its button. Nothing is
        // compared after these calls; the test is that they get through without a button.
        edit->resize(100, 20);
        edit->setEnabled(false);
        edit->browse();
    }
}

void DirectoryEditTest::signWhileNoFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("sign");
    QTest::newRow("existing folder") << "folder" << false;
    QTest::newRow("empty text: nothing named yet") << "empty" << false;
    QTest::newRow("folder that does not exist") << "missing" << true;
    QTest::newRow("an existing file, not a folder") << "file" << true;
    // The path continues past notes.txt as if that were a folder, so it can never name one.
    QTest::newRow("below a file") << "below file" << true;
}

void DirectoryEditTest::signWhileNoFolder()
{
    QFETCH(QString, kind);
    QFETCH(bool, sign);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString file = temp.filePath(QStringLiteral("notes.txt"));
    QFile touch(file);
    QVERIFY(touch.open(QIODevice::WriteOnly));
    touch.close();
    QString text;
    if (kind == "folder")
        text = temp.path();
    else if (kind == "missing")
        text = temp.filePath(QStringLiteral("gone"));
    else if (kind == "file")
        text = file;
    else if (kind == "below file")
        text = file + QStringLiteral("/sub");

    QWidget window;
    auto *edit = new TDirectoryEdit(&window);
    edit->setGeometry(24, 40, 452, 21);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction *signAction = edit->missingFolderSign();
    QVERIFY(signAction);
    QVERIFY(!signAction->isVisible()); // empty at first
    edit->setText(text);
    // Checked right after setText with no waiting, so the lookup has to be finished by the time
    // setText returns.
    QCOMPARE(signAction->isVisible(), sign);
    // The tooltip is fixed and is there even while the sign is hidden; the accessible description
    // below comes and goes with the sign.
    QCOMPARE(signAction->toolTip(), TDirectoryEdit::missingFolderText());
    QVERIFY(!signAction->icon().isNull());
    // Assistive technology hears the same as the tooltip says, and nothing while all is well.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Description),
             sign ? TDirectoryEdit::missingFolderText() : QString());
    // The sign is drawn inside the field's right end, where the text does not run under it.
    const QImage shot = edit->grab().toImage();
    // Counts amber pixels in the last 24 columns. Each comparison adds 0 or 1: a pixel of (240,
    // 160, 40) counts, a white one does not, as its green of 255 is over the limit.
    int amber = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = shot.width() - 24; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            amber += c.red() > 200 && c.green() > 110 && c.green() < 190 && c.blue() < 90;
        }
    }
    // The threshold of 10 lets a few stray pixels of similar colour pass without being taken for
    // the sign.
    QVERIFY2((amber > 10) == sign, qPrintable(QString::number(amber)));
}

void DirectoryEditTest::signFollowsTheDisk()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("later"));
    QWidget window;
    auto *edit = new TDirectoryEdit(&window);
    // Holds the focus at first, so that giving it to the edit later is a real change and raises a
    // focus event.
    auto *other = new QLineEdit(&window);
    edit->setGeometry(24, 40, 452, 21);
    other->setGeometry(24, 80, 100, 21);
    window.show();
    window.activateWindow();
    // Focus events reach only widgets of the active window, so the test cannot go on before it is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus(Qt::TabFocusReason);
    edit->setText(folder);
    QVERIFY(edit->missingFolderSign()->isVisible());
    // Made meanwhile: the sign goes when the field is next looked at (it takes the focus).
    QVERIFY(QDir().mkdir(folder));
    // The folder was made without touching the text, so no text change can trigger a lookup;
    // taking the focus has to do it.
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!edit->missingFolderSign()->isVisible());
    // Typing on: each change is looked up.
    QTest::keyClick(edit, Qt::Key_X);
    QVERIFY(edit->missingFolderSign()->isVisible());
    // A QLineEdit that gets the focus by Tab selects its text, so the letter replaces the path
    // instead of extending it. Backspace then leaves an empty field, which shows no sign either.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!edit->missingFolderSign()->isVisible());
}

void DirectoryEditTest::keysReachTheChooser_data()
{
    QTest::addColumn<ChooserKey>("c");
    QTest::newRow("Alt+Down in the field") << ChooserKey{
        .onButton = false, .key = Qt::Key_Down, .modifiers = Qt::AltModifier, .opens = true};
    // The counterpart to Alt+Down: without the modifier the key must leave both chooser and text
    // alone.
    QTest::newRow("Down alone in the field") << ChooserKey{
        .onButton = false, .key = Qt::Key_Down, .modifiers = Qt::NoModifier, .opens = false};
    QTest::newRow("Space on the button") << ChooserKey{
        .onButton = true, .key = Qt::Key_Space, .modifiers = Qt::NoModifier, .opens = true};
}

void DirectoryEditTest::keysReachTheChooser()
{
    QFETCH(ChooserKey, c);
    QWidget window;
    auto *edit = new TDirectoryEdit(&window);
    edit->setGeometry(24, 40, 452, 21);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    int asked = 0;
    // Answers with a path instead of cancelling, so an opened chooser shows in the text as well as
    // in the counter. The folder need not exist.
    TDirectoryEdit::setFolderChooser([&](QWidget *, const QString &) {
        ++asked;
        return QStringLiteral("/chosen");
    });
    // Tab goes from the field to its button.
    edit->setFocus(Qt::TabFocusReason);
    // Waits, since the focus may arrive only after events have been processed.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    if (c.onButton) {
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit->browseButton());
    }
    // Sent to whichever widget holds the focus, as a real key press would be. keyClick presses and
    // releases, which Space needs: a button clicks on the release.
    QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
    QCOMPARE(asked, c.opens ? 1 : 0);
    QCOMPARE(edit->text(),
             c.opens ? QDir::toNativeSeparators(QStringLiteral("/chosen")) : QString());
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is there
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(DirectoryEditTest)
#include "test_directory_edit.moc"
