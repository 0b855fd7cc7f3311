// SPDX-License-Identifier: MIT
// TListBox's frame at the desktop scales users pick (1 to 2 in quarter steps): every side of the
// border is drawn, the bottom one too. The scale is the toolkit's start-up setting, so each row
// starts this program again as a probe with QT_SCALE_FACTOR set, which lays out the main
// window's two lists in their designed places, grabs them offscreen and saves the picture.

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "controls/t_list_box.h"

using namespace vastrel;

namespace {

// The two lists of the main window: the file list (disabled at start) and the log.
const QRect FileList(24, 96, 452, 104);
const QRect Log(8, 208, 491, 118);
const QColor Behind(90, 160, 90); // the parent's colour, unlike any the style uses for frames

int probe(const QString &out)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Behind);
    window.setPalette(palette);
    window.resize(505, 361);
    auto *files = new TListBox(&window);
    files->setGeometry(FileList);
    files->setEnabled(false);
    auto *log = new TListBox(&window);
    log->setGeometry(Log);
    log->addItem(QStringLiteral("a.txt >> A.TXT"));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    return window.grab().toImage().save(out) ? 0 : 4;
}

} // namespace

class ListBoxScalesTest : public QObject {
    Q_OBJECT

private slots:
    void everySideOfTheFrameIsDrawn_data();
    void everySideOfTheFrameIsDrawn();
};

void ListBoxScalesTest::everySideOfTheFrameIsDrawn_data()
{
    QTest::addColumn<QString>("scale");
    for (const char *scale : {"1", "1.25", "1.5", "1.75", "2"})
        QTest::newRow(scale) << scale;
}

void ListBoxScalesTest::everySideOfTheFrameIsDrawn()
{
    QFETCH(QString, scale);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("lists.png"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe"), picture});
    QVERIFY2(process.waitForFinished(60000), "the probe did not end");
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QImage image(picture);
    QVERIFY(!image.isNull());
    const qreal factor = scale.toDouble();
    QCOMPARE(image.width(), qRound(505 * factor));

    for (const QRect &list : {FileList, Log}) {
        // The list's outermost device pixels on each side, rounded as the toolkit rounds them.
        const int left = qRound(list.left() * factor);
        const int top = qRound(list.top() * factor);
        const int right = qRound((list.left() + list.width()) * factor) - 1;
        const int bottom = qRound((list.top() + list.height()) * factor) - 1;
        // The frame's line lies in the outermost device pixels of a side, as many as one logical
        // pixel covers: neither what lies behind there nor the list's light face.
        const int depth = int(std::ceil(factor - 0.01));
        const auto framed = [&](int x, int y, int dx, int dy) {
            for (int i = 0; i < depth; ++i) {
                const QColor c = image.pixelColor(x + i * dx, y + i * dy);
                if (c != Behind && c.lightness() < 230)
                    return true;
            }
            return false;
        };
        const auto count = [&](bool horizontal, int at, int from, int to, int inward) {
            int n = 0;
            for (int i = from; i <= to; ++i)
                n += horizontal ? framed(i, at, 0, inward) : framed(at, i, inward, 0);
            return n;
        };
        const struct {
            const char *side;
            int count, total;
        } sides[] = {
            {.side = "top", .count = count(true, top, left, right, 1), .total = right - left + 1},
            {.side = "bottom",
             .count = count(true, bottom, left, right, -1),
             .total = right - left + 1},
            {.side = "left",
             .count = count(false, left, top, bottom, 1),
             .total = bottom - top + 1},
            {.side = "right",
             .count = count(false, right, top, bottom, -1),
             .total = bottom - top + 1},
        };
        for (const auto &side : sides) {
            QVERIFY2(side.count >= side.total * 9 / 10,
                     qPrintable(QStringLiteral("%1 of the list at %2,%3: %4 of %5 pixels framed")
                                    .arg(QLatin1String(side.side))
                                    .arg(list.x())
                                    .arg(list.y())
                                    .arg(side.count)
                                    .arg(side.total)));
        }
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--probe"))
        return probe(arguments[2]);
    ListBoxScalesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_list_box_scales.moc"
