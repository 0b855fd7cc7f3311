// SPDX-License-Identifier: MIT
// TXiPanel and TXiButton as the user sees them: pixels of real widgets grabbed offscreen.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "controls/gradient_fill.h"
#include "controls/t_xi_button.h"
#include "controls/t_xi_panel.h"

using namespace vastrel;

namespace {

// A panel shown at one size, then resized, and the colours its first and last rows must have.
struct GradientCase {
    ColorScheme scheme;
    // Both sizes are applied in turn to one panel, so the second grab also shows that a resize
    // gives a fresh gradient and not a stretched or cut one.
    QSize first, second;
    QColor top, bottom;
};

// The panel's frame and the contents margin it must give.
struct FrameCase {
    BevelCut outer, inner;
    int bevelWidth;
    BorderStyle border;
    // Expected on all four sides: bevelWidth for each bevel that is not bvNone, plus 1 for
    // bsSingle.
    int margin;
};

// A key pressed and released on the button, and the clicks counted after each.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Both are running totals, so 1 and 1 means that the press clicked and the release added
    // nothing.
    int clicksOnPress, clicksAfterRelease;
};

// grab() paints the widget even when it was never shown, which several tests rely on. Widget
// coordinates match image pixels only at a device pixel ratio of 1.
QImage shot(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour built from a QRgb is fully opaque, so it compares equal to an expected QColor(r, g,
// b), whose alpha is 255 too.
QColor at(const QImage &image, int x, int y) { return QColor(image.pixel(x, y)); }

} // namespace

// Needed to use these types as test data columns. The macro specialises a Qt template and so has
// to stand outside the unnamed namespace, after the types are defined.
Q_DECLARE_METATYPE(BevelCut)
Q_DECLARE_METATYPE(FillDirection)
Q_DECLARE_METATYPE(GradientCase)
Q_DECLARE_METATYPE(FrameCase)
Q_DECLARE_METATYPE(KeyCase)

class XiControlsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests. A slot ending in _data fills the table first, and
    // the slot of the same name without the suffix then runs once for each row.
    void gradientRunsTopToBottom_data();
    void gradientRunsTopToBottom();
    void horizontalFillRunsLeftToRight();
    void fillPaintsEachLineItsColour_data();
    void fillPaintsEachLineItsColour();
    void roseBevelEdges_data();
    void roseBevelEdges();
    void contentsMarginsFollowFrame_data();
    void contentsMarginsFollowFrame();
    void alignClientFillsAndFollows();
    void alignClientFollowsNewParent();

    void buttonFaceByState_data();
    void buttonFaceByState();
    void hoverEndsWhileDisabled();
    void disabledCaptionIsGrey();
    void focusRectangleInSchemeColour();
    void keysClick_data();
    void keysClick();
    void buttonIsTabStop();
};

void XiControlsTest::gradientRunsTopToBottom_data()
{
    QTest::addColumn<GradientCase>("c");
    const QColor white(255, 255, 255);
    QTest::newRow("sky, window size then taller") << GradientCase{.scheme = ColorScheme::csSky,
                                                                  .first = QSize(505, 361),
                                                                  .second = QSize(505, 700),
                                                                  .top = white,
                                                                  .bottom = QColor(193, 224, 255)};
    // With 3 rows the ends are rows 0 and 2 and a single row lies between them, so both end
    // colours must still be exact when there is hardly room for a gradient.
    QTest::newRow("sky, shrunk to 3 rows") << GradientCase{.scheme = ColorScheme::csSky,
                                                           .first = QSize(200, 100),
                                                           .second = QSize(200, 3),
                                                           .top = white,
                                                           .bottom = QColor(193, 224, 255)};
    QTest::newRow("rose") << GradientCase{.scheme = ColorScheme::csRose,
                                          .first = QSize(252, 25),
                                          .second = QSize(400, 80),
                                          .top = white,
                                          .bottom = QColor(255, 204, 204)};
    // Here the gradient does not start at white, so the top colour has to come from the scheme as
    // well.
    QTest::newRow("neo grass") << GradientCase{.scheme = ColorScheme::csNeoGrass,
                                               .first = QSize(50, 40),
                                               .second = QSize(60, 361),
                                               .top = QColor(232, 249, 221),
                                               .bottom = QColor(142, 223, 94)};
}

void XiControlsTest::gradientRunsTopToBottom()
{
    QFETCH(GradientCase, c);
    const QColor &top = c.top, &bottom = c.bottom;

    TXiPanel panel;
    panel.setColorScheme(c.scheme);
    // Without a bevel the gradient reaches the outermost rows, so row 0 and the last row can be
    // compared with the end colours.
    panel.setBevelOuter(BevelCut::bvNone);
    for (const QSize &size : {c.first, c.second}) {
        panel.resize(size);
        const QImage image = shot(panel);
        QCOMPARE(image.size(), size);
        for (int x : {0, size.width() / 2, size.width() - 1}) {
            QCOMPARE(at(image, x, 0), top);
            QCOMPARE(at(image, x, size.height() - 1), bottom);
        }
        // Every row lies between the two ends and no row goes back.
        int previous = at(image, 0, 0).green();
        for (int y = 1; y < size.height(); ++y) {
            const int green = at(image, 0, y).green();
            // Equal neighbours are allowed, because a tall panel has more rows than colour steps:
            // sky green falls from 255 to 224, 31 steps, over 361 rows. Green serves as the
            // measure because it differs between top and bottom in each of the data rows.
            QVERIFY2(top.green() >= bottom.green() ? green <= previous : green >= previous,
                     qPrintable(QString("row %1").arg(y)));
            // Left and right ends of a row must match, or the fill would not be purely vertical.
            QCOMPARE(at(image, size.width() - 1, y), at(image, 0, y));
            previous = green;
        }
    }
}

// No scheme is set, so this also pins the default one: its ends are the same white and light blue
// that the csSky rows expect.
void XiControlsTest::horizontalFillRunsLeftToRight()
{
    TXiPanel panel;
    panel.setBevelOuter(BevelCut::bvNone);
    panel.setFillDirection(FillDirection::fdHorizontal);
    panel.resize(120, 30);
    const QImage image = shot(panel);
    // The first, a middle and the last row of the 30 pixel height must agree, which shows that the
    // colour depends on x alone.
    for (int y : {0, 15, 29}) {
        QCOMPARE(at(image, 0, y), QColor(255, 255, 255));
        QCOMPARE(at(image, 119, y), QColor(193, 224, 255));
    }
}

void XiControlsTest::fillPaintsEachLineItsColour_data()
{
    QTest::addColumn<FillDirection>("direction");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    const QColor white(255, 255, 255), sky(193, 224, 255), rose(255, 204, 204);
    // Each case is added once per direction, with the direction word in its name to keep the row
    // names distinct.
    for (const FillDirection direction : {FillDirection::fdVertical, FillDirection::fdHorizontal}) {
        const char *way = direction == FillDirection::fdVertical ? "down" : "across";
        QTest::addRow("%s, whole", way)
            << direction << QRect(0, 0, 90, 361) << QRect(0, 0, 90, 361) << white << sky;
        QTest::addRow("%s, offset, clipped mid-band", way)
            << direction << QRect(5, 7, 200, 150) << QRect(20, 31, 40, 77) << white << rose;
        QTest::addRow("%s, one line", way)
            << direction << QRect(0, 0, 60, 60) << QRect(30, 30, 1, 1) << sky << white;
        // The channels differ by 2, 3 and 1 over 300 lines, so long runs of lines share a colour
        // and the changes must fall on the right lines.
        QTest::addRow("%s, more lines than colours apart", way)
            << direction << QRect(0, 0, 300, 300) << QRect(0, 0, 300, 300) << QColor(10, 10, 10)
            << QColor(12, 13, 11);
        // Area and clip do not overlap, so the expected image is the untouched one.
        QTest::addRow("%s, clip outside", way)
            << direction << QRect(0, 0, 40, 40) << QRect(50, 50, 10, 10) << white << sky;
    }
}

// Each line inside the clip has its own colour of the gradient, and nothing outside is touched.
void XiControlsTest::fillPaintsEachLineItsColour()
{
    QFETCH(FillDirection, direction);
    QFETCH(QRect, area);
    QFETCH(QRect, clip);
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    // None of the gradients in the table passes through this colour, so a pixel painted by mistake
    // cannot pass for an untouched one.
    const QColor untouched(1, 2, 3);
    // right() is left + width - 1, so the image reaches 19 pixels past the area: for a width of 90
    // from 0, right() is 89 and the last column is 108. Painting beyond the area's right or bottom
    // edge would show there.
    QImage image(area.right() + 20, area.bottom() + 20, QImage::Format_ARGB32);
    image.fill(untouched);
    {
        // The inner block ends the painter before the pixels are read back from the image it
        // paints on.
        QPainter painter(&image);
        // The clip is passed as an argument and is not set on the painter, so fillGradient itself
        // has to keep within it.
        fillGradient(painter, area, from, to, direction, clip);
    }
    const bool vertical = direction == FillDirection::fdVertical;
    const QRect painted = area.intersected(clip);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The expected colour comes from gradientColor, so this checks that the fill agrees
            // with that function line by line. The literal end colours are checked by the panel
            // tests.
            const QColor expected =
                painted.contains(x, y)
                    ? gradientColor(from, to, vertical ? y - area.top() : x - area.left(),
                                    vertical ? area.height() : area.width())
                    : untouched;
            // QFAIL returns from the test, so the message names the first wrong pixel in row
            // order.
            if (image.pixelColor(x, y) != expected)
                QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void XiControlsTest::roseBevelEdges_data()
{
    QTest::addColumn<BevelCut>("cut");
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("bottomRight");
    const QColor orange(204, 81, 6), darkRed(157, 0, 0);
    // Raised has the light colour on the top and left edges and the dark one on the bottom and
    // right; lowered swaps the two.
    QTest::newRow("raised (the notice's default)") << BevelCut::bvRaised << orange << darkRed;
    QTest::newRow("lowered") << BevelCut::bvLowered << darkRed << orange;
}

void XiControlsTest::roseBevelEdges()
{
    QFETCH(BevelCut, cut);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottomRight);

    TXiPanel panel;
    panel.setColorScheme(ColorScheme::csRose);
    panel.setBevelOuter(cut);
    panel.resize(252, 25);
    const QImage image = shot(panel);
    // The loops are shifted by one pixel to leave out the corners 251,0 and 0,24, where a light
    // and a dark edge meet. The top is checked for x 0 to 250, the bottom for x 1 to 251.
    for (int x = 0; x < 251; ++x) {
        QCOMPARE(at(image, x, 0), topLeft);
        QCOMPARE(at(image, x + 1, 24), bottomRight);
    }
    // The same shift for the sides: the left edge is checked for y 0 to 23 and the right edge for
    // y 1 to 24.
    for (int y = 0; y < 24; ++y) {
        QCOMPARE(at(image, 0, y), topLeft);
        QCOMPARE(at(image, 251, y + 1), bottomRight);
    }
    // Inside the frame the gradient still starts and ends exactly.
    QCOMPARE(at(image, 126, 1), QColor(255, 255, 255));
    // The panel is 25 high with a bevel of 1, so the gradient must span rows 1 to 23 and end
    // there, not under the frame.
    QCOMPARE(at(image, 126, 23), QColor(255, 204, 204));
}

void XiControlsTest::contentsMarginsFollowFrame_data()
{
    QTest::addColumn<FrameCase>("c");
    QTest::newRow("default: raised outer, 1 pixel") << FrameCase{.outer = BevelCut::bvRaised,
                                                                 .inner = BevelCut::bvNone,
                                                                 .bevelWidth = 1,
                                                                 .border = BorderStyle::bsNone,
                                                                 .margin = 1};
    QTest::newRow("no frame (the background panel)") << FrameCase{.outer = BevelCut::bvNone,
                                                                  .inner = BevelCut::bvNone,
                                                                  .bevelWidth = 1,
                                                                  .border = BorderStyle::bsNone,
                                                                  .margin = 0};
    // Both bevels count with the full width and the border adds one: 2 + 2 + 1 = 5.
    QTest::newRow("two bevels of 2 and a border") << FrameCase{.outer = BevelCut::bvRaised,
                                                               .inner = BevelCut::bvLowered,
                                                               .bevelWidth = 2,
                                                               .border = BorderStyle::bsSingle,
                                                               .margin = 5};
    // With both bevels off the width of 3 must not count, which leaves only the border's 1.
    QTest::newRow("border only") << FrameCase{.outer = BevelCut::bvNone,
                                              .inner = BevelCut::bvNone,
                                              .bevelWidth = 3,
                                              .border = BorderStyle::bsSingle,
                                              .margin = 1};
    QTest::newRow("inner bevel only, 3 wide") << FrameCase{.outer = BevelCut::bvNone,
                                                           .inner = BevelCut::bvRaised,
                                                           .bevelWidth = 3,
                                                           .border = BorderStyle::bsNone,
                                                           .margin = 3};
}

void XiControlsTest::contentsMarginsFollowFrame()
{
    QFETCH(FrameCase, c);
    const int margin = c.margin;

    TXiPanel panel;
    panel.setBevelOuter(c.outer);
    panel.setBevelInner(c.inner);
    panel.setBevelWidth(c.bevelWidth);
    panel.setBorderStyle(c.border);
    // Checked before the resize, so the margins must come from the setters alone.
    QCOMPARE(panel.contentsMargins(), QMargins(margin, margin, margin, margin));
    panel.resize(60, 40);
    // The margin is taken off on both sides: a margin of 5 leaves 50 by 30 at 5,5.
    QCOMPARE(panel.contentsRect(), QRect(margin, margin, 60 - 2 * margin, 40 - 2 * margin));
}

void XiControlsTest::alignClientFillsAndFollows()
{
    QWidget window;
    window.resize(505, 361);
    auto *background = new TXiPanel(&window);
    // No bevel means a margin of 0, so the background must cover the window completely, as the
    // geometry checks below expect.
    background->setBevelOuter(BevelCut::bvNone);
    alignClient(background);
    auto *notice = new TXiPanel(background);
    notice->setColorScheme(ColorScheme::csRose);
    // The notice itself is not aligned. It keeps this geometry while the window changes, so later
    // label moves come only from changes to the notice.
    notice->setGeometry(126, 331, 252, 25);
    auto *label = new QLabel(QStringLiteral("A new version is available"), notice);
    alignClient(label);
    alignClient(label); // a second call changes nothing
    window.show();

    QCOMPARE(background->geometry(), QRect(0, 0, 505, 361));
    // The default bevel takes 1 pixel on each side of the notice: 252 - 2 = 250 and 25 - 2 = 23.
    QCOMPARE(label->geometry(), QRect(1, 1, 250, 23));

    window.resize(800, 600);
    // Read straight after the resize with no event loop in between, so the alignment must follow
    // within the resize call.
    QCOMPARE(background->geometry(), QRect(0, 0, 800, 600));
    notice->resize(300, 30);
    QCOMPARE(label->geometry(), QRect(1, 1, 298, 28));
    // The notice keeps its size and only its margin changes, so following resizes alone is not
    // enough: 300 - 6 = 294 and 30 - 6 = 24.
    notice->setBevelWidth(3);
    QCOMPARE(label->geometry(), QRect(3, 3, 294, 24));
    // Shrinking must work as well; the aligned widget may not hold on to its earlier, larger size.
    window.resize(10, 5);
    QCOMPARE(background->geometry(), QRect(0, 0, 10, 5));
}

void XiControlsTest::alignClientFollowsNewParent()
{
    QWidget window;
    window.resize(400, 300);
    auto *first = new TXiPanel(&window);
    first->setGeometry(0, 0, 100, 50);
    auto *second = new TXiPanel(&window);
    second->setBevelOuter(BevelCut::bvNone);
    second->setGeometry(0, 100, 300, 20);
    window.show();
    auto *label = new QLabel(first);
    // The window is already shown and no resize follows, so alignClient must place the label at
    // once.
    alignClient(label);
    QCOMPARE(label->geometry(), QRect(1, 1, 98, 48));
    // Changing the parent must both place the label in the new one and move the tracking there.
    // The new parent has no bevel, so the label gets its full 300 by 20.
    label->setParent(second);
    QCOMPARE(label->geometry(), QRect(0, 0, 300, 20));
    first->resize(200, 200); // the old parent no longer moves it
    QCOMPARE(label->geometry(), QRect(0, 0, 300, 20));
    second->resize(40, 40);
    QCOMPARE(label->geometry(), QRect(0, 0, 40, 40));
}

enum class ButtonState { Normal, Hover, Down, Disabled };

// A button of a scheme brought into a state, and the colours its face and border must show.
struct FaceCase {
    ColorScheme scheme;
    ButtonState state;
    // top and bottom are the face colours just inside the border, at rows 1 and 23 of the 25 pixel
    // button.
    QColor top, bottom, border;
};
Q_DECLARE_METATYPE(FaceCase)

namespace {

// A window with the button at its designed size and, below it, a widget to move the mouse onto.
struct ButtonWindow {
    // Must stay the first member: the two pointers below are initialised with its address as
    // parent. Through that parentage the window also deletes both widgets.
    QWidget window;
    QWidget *other = new QWidget(&window);
    TXiButton *button = new TXiButton(&window);

    ButtonWindow()
    {
        window.resize(200, 100);
        // Covers rows 50 to 99 while the button covers 10 to 34, so a pointer moved here has
        // surely left the button.
        other->setGeometry(0, 50, 200, 50);
        button->setGeometry(10, 10, 75, 25);
        window.show();
    }
};

// Brings the shown button from rest into the state; false when it does not get there.
bool bringInto(ButtonState state, ButtonWindow &w)
{
    TXiButton &button = *w.button;
    // Parks the pointer off the button first, so that a later move onto it is a real entry,
    // wherever an earlier test left the pointer.
    QTest::mouseMove(w.other);
    switch (state) {
    case ButtonState::Normal:
        return true;
    case ButtonState::Hover:
        QTest::mouseMove(&button, QPoint(20, 12));
        // Hover depends on events being delivered, so this processes them until the flag is set or
        // the wait times out.
        return QTest::qWaitFor([&button] { return button.isHovered(); });
    case ButtonState::Down:
        // The button is left pressed on return; the caller has to release it if it wants the
        // click.
        QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        return button.isDown();
    case ButtonState::Disabled:
        button.setEnabled(false);
        return true;
    }
    // Each enumerator returns inside the switch, so this is reached only for a value outside the
    // enum.
    return false;
}

} // namespace

void XiControlsTest::buttonFaceByState_data()
{
    QTest::addColumn<FaceCase>("c");
    // Hover and down colours are taken from buttonColors, so those rows check which set is shown
    // and not its values. The normal grass face and both border colours are fixed numbers.
    const ButtonColors grass = buttonColors(ColorScheme::csNeoGrass);
    const ButtonColors sky = buttonColors(ColorScheme::csNeoSky);
    // Takes no scheme: the disabled rows of both schemes expect the same face and border.
    const ButtonColors grey = disabledButtonColors();
    const QColor grassBorder(55, 111, 21), skyBorder(0, 89, 179);
    QTest::newRow("grass normal") << FaceCase{.scheme = ColorScheme::csNeoGrass,
                                              .state = ButtonState::Normal,
                                              .top = QColor(232, 249, 221),
                                              .bottom = QColor(142, 223, 94),
                                              .border = grassBorder};
    QTest::newRow("grass hover") << FaceCase{.scheme = ColorScheme::csNeoGrass,
                                             .state = ButtonState::Hover,
                                             .top = grass.hoverTop,
                                             .bottom = grass.hoverBottom,
                                             .border = grassBorder};
    QTest::newRow("grass down") << FaceCase{.scheme = ColorScheme::csNeoGrass,
                                            .state = ButtonState::Down,
                                            .top = grass.downTop,
                                            .bottom = grass.downBottom,
                                            .border = grassBorder};
    QTest::newRow("grass disabled") << FaceCase{.scheme = ColorScheme::csNeoGrass,
                                                .state = ButtonState::Disabled,
                                                .top = grey.top,
                                                .bottom = grey.bottom,
                                                .border = grey.border};
    QTest::newRow("neo sky normal") << FaceCase{.scheme = ColorScheme::csNeoSky,
                                                .state = ButtonState::Normal,
                                                .top = sky.top,
                                                .bottom = sky.bottom,
                                                .border = skyBorder};
    QTest::newRow("neo sky hover") << FaceCase{.scheme = ColorScheme::csNeoSky,
                                               .state = ButtonState::Hover,
                                               .top = sky.hoverTop,
                                               .bottom = sky.hoverBottom,
                                               .border = skyBorder};
    QTest::newRow("neo sky down") << FaceCase{.scheme = ColorScheme::csNeoSky,
                                              .state = ButtonState::Down,
                                              .top = sky.downTop,
                                              .bottom = sky.downBottom,
                                              .border = skyBorder};
    QTest::newRow("neo sky disabled") << FaceCase{.scheme = ColorScheme::csNeoSky,
                                                  .state = ButtonState::Disabled,
                                                  .top = grey.top,
                                                  .bottom = grey.bottom,
                                                  .border = grey.border};
}

void XiControlsTest::buttonFaceByState()
{
    QFETCH(FaceCase, c);
    const ButtonState state = c.state;
    const QColor &top = c.top, &bottom = c.bottom, &border = c.border;

    ButtonWindow w;
    TXiButton &button = *w.button;
    button.setText(QStringLiteral("Go"));
    button.setColorScheme(c.scheme);
    // The pointer moves in bringInto need a window that is really on screen, so this wait comes
    // before them.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(bringInto(state, w));
    const QImage image = shot(button);
    // Column 5 is clear of the caption and the focus rectangle.
    QCOMPARE(at(image, 5, 1), top);
    // Row 24 is the border, so row 23 is the last one of the face.
    QCOMPARE(at(image, 5, 23), bottom);
    // The middle of the left, right, top and bottom edges of the 75 by 25 button. The corners are
    // not sampled.
    for (const QPoint &p : {QPoint(0, 12), QPoint(74, 12), QPoint(37, 0), QPoint(37, 24)})
        QCOMPARE(at(image, p.x(), p.y()), border);

    // Hover deepens the normal face; pressing runs from stronger to lighter.
    const ButtonColors normal = buttonColors(c.scheme);
    // A lower lightness is a darker colour, so both ends must be darker than in the normal face.
    if (state == ButtonState::Hover) {
        QVERIFY(top.lightness() < normal.top.lightness());
        QVERIFY(bottom.lightness() < normal.bottom.lightness());
    } else if (state == ButtonState::Down) {
        // Pressed, the gradient is turned round with its dark end on top, and that end is darker
        // than even the normal bottom.
        QVERIFY(top.lightness() < bottom.lightness());
        QVERIFY(top.lightness() < normal.bottom.lightness());
    }

    if (state == ButtonState::Hover) {
        QTest::mouseMove(w.other);
        // Retries while events are processed, because the pointer's leaving may not be noticed at
        // once.
        QTRY_VERIFY(!button.isHovered());
        QCOMPARE(at(shot(button), 5, 1), normal.top);
    } else if (state == ButtonState::Down) {
        // Created after the press, so the one click it counts comes from the release. The release
        // lies inside the button, as a click requires.
        QSignalSpy clicks(&button, &QAbstractButton::clicked);
        QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        QCOMPARE(clicks.count(), 1);
        // Only the pressed colour is ruled out, because after the release the face may be the
        // normal or the hover one.
        QVERIFY(at(shot(button), 5, 1) != top);
    }
}

void XiControlsTest::hoverEndsWhileDisabled()
{
    ButtonWindow w;
    TXiButton *button = w.button;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(bringInto(ButtonState::Hover, w));
    // The order matters: the pointer leaves while the button is disabled, and a hover flag kept
    // from before would show up again on enabling.
    button->setEnabled(false);
    QTest::mouseMove(w.other);
    button->setEnabled(true);
    QVERIFY(!button->isHovered());
    // The normal top colour of the default scheme, which equals the csNeoGrass one.
    QCOMPARE(at(shot(*button), 5, 1), QColor(232, 249, 221));
}

void XiControlsTest::disabledCaptionIsGrey()
{
    TXiButton button;
    button.setText(QStringLiteral("Go"));
    button.resize(75, 25);
    // Finds the darkest pixel in the middle of the button, rows 4 to 20 and columns 20 to 54,
    // which keeps the border out. Smoothed glyph edges are lighter than the strokes, so the
    // darkest pixel is nearest to the caption colour.
    auto darkest = [&button] {
        const QImage image = shot(button);
        QColor best(255, 255, 255);
        for (int y = 4; y < 21; ++y)
            for (int x = 20; x < 55; ++x)
                if (at(image, x, y).lightness() < best.lightness())
                    best = at(image, x, y);
        return best;
    };
    QVERIFY(darkest().lightness() < 60); // black caption
    button.setEnabled(false);
    const QColor grey = darkest();
    // The range tells grey text from both a black caption and a face with no readable caption.
    QVERIFY2(grey.lightness() > 100 && grey.lightness() < 200, qPrintable(grey.name()));
    // Nearly equal channels mean a neutral grey: 120, 125, 118 would pass with differences of 5
    // and 7, while a tint of the scheme would not.
    QVERIFY(std::abs(grey.red() - grey.green()) < 8 && std::abs(grey.green() - grey.blue()) < 8);
}

void XiControlsTest::focusRectangleInSchemeColour()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(0, 0, 80, 21);
    auto *button = new TXiButton(&window);
    button->setText(QStringLiteral("Go"));
    button->setGeometry(100, 0, 75, 25);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Gives the focus to another widget, so that the first grab shows the button without it.
    edit->setFocus();
    const QRect focus = button->focusRect();
    // Two pixels along the top edge, which avoids the corner of the rectangle.
    const QPoint onFrame(focus.left() + 2, focus.top());
    // Without this check the green found later could belong to the face and would not prove that
    // focus draws it.
    QVERIFY(at(shot(*button), onFrame.x(), onFrame.y()) != QColor(92, 185, 36));

    button->setFocus();
    QVERIFY(button->hasFocus());
    const QImage image = shot(*button);
    const QColor green(92, 185, 36);
    // One point on each of the four sides is checked, since a rectangle one pixel too large or too
    // small would miss some of them.
    QCOMPARE(at(image, onFrame.x(), onFrame.y()), green);
    QCOMPARE(at(image, focus.left(), focus.center().y()), green);
    QCOMPARE(at(image, focus.right(), focus.center().y()), green);
    QCOMPARE(at(image, focus.left() + 2, focus.bottom()), green);
    // Just outside it the face shows.
    QVERIFY(at(image, focus.left() - 1, focus.center().y()) != green);
}

void XiControlsTest::keysClick_data()
{
    QTest::addColumn<KeyCase>("c");
    QTest::newRow("Return clicks at once") << KeyCase{.key = Qt::Key_Return,
                                                      .modifiers = Qt::NoModifier,
                                                      .clicksOnPress = 1,
                                                      .clicksAfterRelease = 1};
    QTest::newRow("keypad Enter clicks at once") << KeyCase{.key = Qt::Key_Enter,
                                                            .modifiers = Qt::KeypadModifier,
                                                            .clicksOnPress = 1,
                                                            .clicksAfterRelease = 1};
    // While Space is held there is no click yet; the release makes it.
    QTest::newRow("Space clicks on release") << KeyCase{.key = Qt::Key_Space,
                                                        .modifiers = Qt::NoModifier,
                                                        .clicksOnPress = 0,
                                                        .clicksAfterRelease = 1};
    QTest::newRow("a letter does nothing") << KeyCase{
        .key = Qt::Key_G, .modifiers = Qt::NoModifier, .clicksOnPress = 0, .clicksAfterRelease = 0};
}

void XiControlsTest::keysClick()
{
    QFETCH(KeyCase, c);

    TXiButton button;
    button.setText(QStringLiteral("Go"));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // QTest sends the key straight to the given widget, so the button needs neither a window on
    // screen nor the focus.
    QTest::keyPress(&button, c.key, c.modifiers);
    QCOMPARE(clicks.count(), c.clicksOnPress);
    if (c.key == Qt::Key_Space)
        QVERIFY(button.isDown()); // looks pressed while Space is held
    QTest::keyRelease(&button, c.key, c.modifiers);
    QCOMPARE(clicks.count(), c.clicksAfterRelease);
    // Holds for all keys in the table: Return and Enter click on the press and may not leave the
    // button down.
    QVERIFY(!button.isDown());
}

void XiControlsTest::buttonIsTabStop()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Both widgets are created without a parent; addWidget hands them to the window, which then
    // deletes them.
    auto *edit = new QLineEdit;
    auto *button = new TXiButton;
    layout->addWidget(edit);
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    // Tab moves the focus to the next widget that accepts it by keyboard, which here must be the
    // button.
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(button->hasFocus());
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // With no position given the click lands in the middle of the button.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

// Supplies a main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(XiControlsTest)
#include "test_xi_controls.moc"
