// SPDX-License-Identifier: MIT
// TListBox on real widgets: the ScrollWidth and the text's insets as the horizontal scroll range,
// the widest line shown whole at its end, the unshaped font, batched appends, selection by mouse
// with Shift and Ctrl, the cost-free uniform rows, and batches of packed lines taken whole.
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "controls/t_list_box.h"

#include <cstdlib>
#include <string_view>

using namespace vastrel;

class ListBoxTest : public QObject {
    Q_OBJECT

private slots:
    void scrollWidthIsHorizontalRange_data();
    void scrollWidthIsHorizontalRange();
    void rangeFollowsResizeAndVerticalBar();
    void widestLineShownWholeAtTheRangesEnd();
    void linesAreNotElidedWithinExtent();
    void textIsUnshapedInTheParentsFont();
    void itemsAddDeleteClear();
    void beginEndUpdateBatchesAppends();
    void deleteDuringUpdateKeepsModelConsistent();
    void extendedSelectionByMouse();
    void singleSelectionByMouse();
    void setSelectedInSingleMode();
    void manyLinesInUniformRows();
    void packedLinesAreTakenWhole();
};

namespace {

// A shown list whose viewport has a known width.
struct ShownList {
    ShownList(int width = 300, int height = 120)
    {
        list.resize(width, height);
        list.show();
    }
    TListBox list;
};

} // namespace

void ListBoxTest::scrollWidthIsHorizontalRange_data()
{
    QTest::addColumn<int>("beyondViewport"); // drawn width (extent and insets) minus viewport width
    QTest::newRow("zero extent") << -100000;
    QTest::newRow("well below") << -120;
    QTest::newRow("one below") << -1;
    QTest::newRow("equal") << 0;
    QTest::newRow("one above") << 1;
    QTest::newRow("only the insets above") << 3;
    QTest::newRow("far above") << 2000;
}

void ListBoxTest::scrollWidthIsHorizontalRange()
{
    QFETCH(int, beyondViewport);
    ShownList shown;
    TListBox &list = shown.list;
    list.addItems({QStringLiteral("C:\\a.txt >> C:\\A.TXT"), QStringLiteral("b >> B")});
    const int viewport = list.viewport()->width();
    const int insets = 2 * list.textInset();
    QVERIFY(insets > 0);
    const int extent = std::max(0, viewport + beyondViewport - insets);
    list.setScrollWidth(extent);
    QCOMPARE(list.scrollWidth(), extent);

    const bool above = extent + insets > viewport;
    QCOMPARE(list.horizontalScrollBarPolicy(),
             above ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QCOMPARE(list.horizontalScrollBar()->isVisible(), above);
    QCOMPARE(list.horizontalScrollBar()->minimum(), 0);
    QCOMPARE(list.horizontalScrollBar()->maximum(), std::max(0, extent + insets - viewport));
    QCOMPARE(list.viewport()->width(), viewport); // a horizontal bar takes height, not width
    // Qt lays the view out again later; the range must survive that.
    QCoreApplication::processEvents();
    QCOMPARE(list.horizontalScrollBar()->maximum(), std::max(0, extent + insets - viewport));
}

void ListBoxTest::rangeFollowsResizeAndVerticalBar()
{
    ShownList shown(300, 120);
    TListBox &list = shown.list;
    const int drawn = 500 + 2 * list.textInset();
    list.setScrollWidth(500);
    QCOMPARE(list.horizontalScrollBar()->maximum(), drawn - list.viewport()->width());

    list.resize(700, 120); // now wider than the extent: no bar, no range
    QCoreApplication::processEvents();
    QCOMPARE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list.horizontalScrollBar()->maximum(), 0);

    list.resize(300, 120);
    for (int i = 0; i < 50; ++i)
        list.addItem(QString::number(i));
    QCoreApplication::processEvents();
    QVERIFY(list.verticalScrollBar()->isVisible());
    QCOMPARE(list.horizontalScrollBar()->maximum(), drawn - list.viewport()->width());

    // The range moves the lines: at the far end the first line starts left of the viewport.
    list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
    QCOMPARE(list.visualRect(list.model()->index(0, 0)).left(),
             -(drawn - list.viewport()->width()));
}

// By pixels: a line wider than the list, scrolled to the far end, must end exactly as the same
// line drawn whole in a list wide enough not to scroll; its last glyph is not cut. Both before
// and after the list was once wide enough to show it whole.
void ListBoxTest::widestLineShownWholeAtTheRangesEnd()
{
    const QString line = QStringLiteral("/home/ann/Downloads/long_name_past_the_edge_WMW.txt >> "
                                        "/home/ann/Downloads/LONG_NAME_PAST_THE_EDGE_WMW.TXT");
    ShownList shown(200, 80);
    TListBox &list = shown.list;
    list.setFocusPolicy(Qt::NoFocus); // no focus frame in any picture
    list.addItem(line);
    const int extent = QFontMetrics(list.font()).horizontalAdvance(line);
    const int inset = list.textInset();
    list.setScrollWidth(extent);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QScrollBar *bar = list.horizontalScrollBar();
    const auto scrolledToTheEnd = [&] {
        list.resize(200, 80);
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
        return list.viewport()->grab().toImage();
    };
    const QImage before = scrolledToTheEnd();
    QVERIFY(bar->isVisible());
    list.resize(extent + 2 * inset + 60, 80);
    QCoreApplication::processEvents();
    QCOMPARE(bar->maximum(), 0);
    const QImage whole = list.viewport()->grab().toImage();
    const QImage after = scrolledToTheEnd();
    QVERIFY(bar->isVisible());

    // The text ends `inset` in from the right of a scrolled view, and `inset` plus the extent
    // from the left of the whole one. The last columns hold the final glyphs.
    const QRect row = list.visualRect(list.model()->index(0, 0));
    const int columns = 4 * QFontMetrics(list.font()).averageCharWidth();
    const int wholeEnd = inset + extent;
    const QColor background = whole.pixelColor(wholeEnd + inset + 10, row.center().y());
#ifdef Q_OS_WIN
    // The offscreen platform's font engine on Windows sets glyphs at fractions of a pixel, so a
    // scrolled line is drawn at another phase than the whole one and no two pictures match
    // pixel for pixel: each line's ink must end where the text ends, within that fraction.
    const auto lastInk = [&](const QImage &image) {
        for (int x = image.width() - 1; x >= 0; --x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                if (image.pixelColor(x, y) != background)
                    return x;
        return -1;
    };
    QVERIFY(std::abs(lastInk(whole) - (wholeEnd - 1)) <= 1);
    for (const QImage &scrolled : {before, after}) {
        const int end = lastInk(scrolled) - (scrolled.width() - inset);
        QVERIFY2(std::abs(end - (lastInk(whole) - wholeEnd)) <= 1,
                 qPrintable(QString::number(end)));
    }
    return;
#endif
    for (const QImage &scrolled : {before, after}) {
        const int scrolledEnd = scrolled.width() - inset;
        int ink = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            // The final glyphs, then the text's inset and nothing more of the line.
            for (int dx = -inset; dx < columns; ++dx) {
                const QColor expected = whole.pixelColor(wholeEnd - 1 - dx, y);
                QCOMPARE(scrolled.pixelColor(scrolledEnd - 1 - dx, y), expected);
                ink += expected != background ? 1 : 0;
            }
        }
        QVERIFY2(ink > columns, "the compared columns hold no text");
    }
}

void ListBoxTest::linesAreNotElidedWithinExtent()
{
    ShownList shown(200, 100);
    TListBox &list = shown.list;
    list.addItem(QStringLiteral("short"));
    list.addItem(QString(200, QLatin1Char('W')));
    list.setScrollWidth(900);
    QCoreApplication::processEvents();
    for (int row : {0, 1})
        QCOMPARE(list.visualRect(list.model()->index(row, 0)).width(), 900 + 2 * list.textInset());
    QCOMPARE(list.textElideMode(), Qt::ElideNone);
}

// Drawn and measured without kerning or ligatures, in whatever font the parent gives.
void ListBoxTest::textIsUnshapedInTheParentsFont()
{
    QWidget parent;
    auto *list = new TListBox(&parent);
    QVERIFY(list->font().styleStrategy() & QFont::PreferNoShaping);
    QFont larger = parent.font();
    larger.setPointSize(larger.pointSize() + 5);
    parent.setFont(larger);
    QCOMPARE(list->font().pointSize(), larger.pointSize());
    QVERIFY(list->font().styleStrategy() & QFont::PreferNoShaping);
    // Pairs a shaped font kerns are as wide as their characters alone.
    const QString pairs = QStringLiteral("AVAVTo");
    const QFontMetricsF metrics(list->font());
    qreal alone = 0;
    for (const QChar c : pairs)
        alone += metrics.horizontalAdvance(c);
    QCOMPARE(metrics.horizontalAdvance(pairs), alone);
    QFont shaped = list->font();
    shaped.setStyleStrategy(QFont::PreferDefault);
    QVERIFY(QFontMetricsF(shaped).horizontalAdvance(pairs) < alone);
}

void ListBoxTest::itemsAddDeleteClear()
{
    TListBox list;
    list.addItem(QStringLiteral("one"));
    list.addItems({QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("two")});
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.items(), QStringList({"one", "two", "three", "two"}));
    QCOMPARE(list.model()->rowCount(), 4);
    list.deleteItem(1);
    QCOMPARE(list.items(), QStringList({"one", "three", "two"}));
    list.deleteItem(7); // out of range: nothing
    list.deleteItem(-1);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.item(2), QStringLiteral("two"));
    QCOMPARE(list.item(3), QString());
    // The lines as the UTF-8 the list holds: the items' own texts, a deleted one gone.
    list.addItem(QString::fromUtf8("/home/u/Stra\u00dfe/\u00c4rger.txt"));
    const QStringList texts = list.items();
    QCOMPARE(list.lines().count(), texts.size());
    std::string scratch;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const std::string_view line = list.lines().line(i, scratch);
        QCOMPARE(QByteArray(line.data(), static_cast<qsizetype>(line.size())), texts[i].toUtf8());
    }
    list.setScrollWidth(400);
    list.clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.lines().count(), 0);
    QCOMPARE(list.model()->rowCount(), 0);
    QCOMPARE(list.scrollWidth(), 400); // emptying the list keeps the extent
}

void ListBoxTest::beginEndUpdateBatchesAppends()
{
    TListBox list;
    list.addItem(QStringLiteral("before"));
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);

    list.beginUpdate();
    list.beginUpdate();
    for (int i = 0; i < 5; ++i)
        list.addItem(QString::number(i));
    list.addItems({QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(list.count(), 8); // stored at once
    QCOMPARE(list.item(7), QStringLiteral("y"));
    QCOMPARE(list.model()->rowCount(), 1); // shown later
    list.endUpdate();
    QCOMPARE(inserted.count(), 0); // still inside the outer update
    QCOMPARE(list.updateDepth(), 1);
    list.endUpdate();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 7);
    QCOMPARE(list.model()->rowCount(), 8);
    QCOMPARE(list.model()->index(7, 0).data().toString(), QStringLiteral("y"));

    list.endUpdate(); // unbalanced: harmless
    QCOMPARE(list.updateDepth(), 0);
    list.addItem(QStringLiteral("after"));
    QCOMPARE(inserted.count(), 2); // outside an update each append shows at once
    list.beginUpdate();
    list.endUpdate(); // nothing stored: no notification
    QCOMPARE(inserted.count(), 2);
}

void ListBoxTest::deleteDuringUpdateKeepsModelConsistent()
{
    TListBox list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    list.beginUpdate();
    list.addItem(QStringLiteral("c"));
    list.deleteItem(0);
    QCOMPARE(list.items(), QStringList({"b", "c"}));
    QCOMPARE(list.model()->rowCount(), 2);
    list.addItem(QStringLiteral("d"));
    list.endUpdate();
    QCOMPARE(list.model()->rowCount(), 3);
    QCOMPARE(list.model()->index(2, 0).data().toString(), QStringLiteral("d"));
}

void ListBoxTest::extendedSelectionByMouse()
{
    ShownList shown(300, 200);
    TListBox &list = shown.list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < 6; ++i)
        list.addItem(QStringLiteral("file%1.txt").arg(i));
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto click = [&list](int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint centre = list.visualRect(list.model()->index(row, 0)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, centre);
    };
    auto selected = [&list] {
        QList<int> rows;
        for (int i = 0; i < list.count(); ++i)
            if (list.isSelected(i))
                rows.append(i);
        return rows;
    };

    click(1);
    QCOMPARE(selected(), QList<int>({1}));
    click(3, Qt::ShiftModifier);
    QCOMPARE(selected(), QList<int>({1, 2, 3}));
    click(2, Qt::ControlModifier);
    QCOMPARE(selected(), QList<int>({1, 3}));
    click(5, Qt::ControlModifier);
    QCOMPARE(selected(), QList<int>({1, 3, 5}));
    click(0);
    QCOMPARE(selected(), QList<int>({0}));

    list.setSelected(4, true);
    QCOMPARE(selected(), QList<int>({0, 4}));
    list.setSelected(0, false);
    QCOMPARE(selected(), QList<int>({4}));
}

void ListBoxTest::singleSelectionByMouse()
{
    // The log: one entry at a time, whatever the modifiers.
    ShownList shown(300, 200);
    TListBox &list = shown.list;
    for (int i = 0; i < 4; ++i)
        list.addItem(QString::number(i));
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto click = [&list](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers,
                          list.visualRect(list.model()->index(row, 0)).center());
    };
    click(0, Qt::NoModifier);
    click(2, Qt::ShiftModifier);
    QVERIFY(!list.isSelected(0));
    QVERIFY(!list.isSelected(1));
    QVERIFY(list.isSelected(2));
    click(3, Qt::ControlModifier);
    QVERIFY(!list.isSelected(2));
    QVERIFY(list.isSelected(3));
}

void ListBoxTest::setSelectedInSingleMode()
{
    TListBox list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.setSelected(0, true);
    list.setSelected(2, true);
    QVERIFY(!list.isSelected(0));
    QVERIFY(list.isSelected(2));
    QVERIFY(!list.isSelected(9));
    list.setSelected(9, true); // out of range: nothing
    QVERIFY(list.isSelected(2));
}

void ListBoxTest::manyLinesInUniformRows()
{
    ShownList shown(300, 200);
    TListBox &list = shown.list;
    QVERIFY(list.uniformItemSizes());
    constexpr int lines = 100000;
    list.beginUpdate();
    for (int i = 0; i < lines; ++i)
        list.addItem(QStringLiteral("C:\\Photos\\img_%1.jpg >> C:\\Photos\\IMG_%1.JPG").arg(i));
    list.endUpdate();
    QCOMPARE(list.count(), lines);
    QCoreApplication::processEvents();
    const QModelIndex last = list.model()->index(lines - 1, 0);
    list.scrollTo(last);
    const int rowHeight = list.visualRect(list.model()->index(lines - 2, 0)).height();
    QVERIFY(rowHeight > 0);
    QCOMPARE(list.visualRect(last).height(), rowHeight);
    QCOMPARE(list.visualRect(last).top() - list.visualRect(list.model()->index(lines - 2, 0)).top(),
             rowHeight);
    QCOMPARE(list.item(lines - 1),
             QStringLiteral("C:\\Photos\\img_99999.jpg >> C:\\Photos\\IMG_99999.JPG"));
}

QTEST_MAIN(ListBoxTest)
// A run's batches arrive packed: taken into an empty list and behind lines already there, each
// line's text exact (empty ones, other scripts), deletions anywhere keeping the others intact.
void ListBoxTest::packedLinesAreTakenWhole()
{
    const auto packed = [](const QStringList &texts) {
        PackedLines lines;
        for (const QString &text : texts) {
            const QByteArray utf8 = text.toUtf8();
            lines.append(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        }
        return lines;
    };
    const QStringList first{QStringLiteral("/a/x.txt >> /a/X.TXT"), QString(),
                            QStringLiteral("/a/Größe.txt >> /a/GRößE.TXT")};
    const QStringList second{QStringLiteral("/b/\u65e5\u672c.txt >> /b/\u65e5\u672c.TXT"),
                             QStringLiteral("/b/y (failed: denied)")};
    TListBox list;
    PackedLines batch = packed(first);
    list.addLines(std::move(batch));
    QCOMPARE(batch.count(), 0);
    QCOMPARE(list.items(), first);
    list.beginUpdate();
    batch = packed(second);
    list.addLines(std::move(batch));
    QCOMPARE(list.count(), 5);
    QCOMPARE(list.model()->rowCount(), 3); // shown at the update's end, as other appends
    list.endUpdate();
    QCOMPARE(list.items(), first + second);
    QCOMPARE(list.model()->index(4, 0).data().toString(), second[1]);

    list.deleteItem(1); // the empty line
    list.deleteItem(0);
    list.deleteItem(2); // the last
    QCOMPARE(list.items(), QStringList({first[2], second[0]}));
    list.addItem(QStringLiteral("after"));
    QCOMPARE(list.item(2), QStringLiteral("after"));
    list.clear();
    list.addLines(packed(second));
    QCOMPARE(list.items(), second);
}

#include "test_list_box.moc"
