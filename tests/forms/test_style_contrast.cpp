// SPDX-License-Identifier: MIT
// The case toggle readable in every style a user can pick: its caption against the face the
// style draws, measured in the pixels of the real window (the toggle grabbed with its caption and
// without it), in both states, with the light panel's colours over a light or a dark desktop.
// Styles this machine lacks are skipped by name. Offscreen.

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <algorithm>

#include "app/application.h"
#include "controls/t_toggle_box.h"
#include "form_test_support.h"
#include "forms/t_frm_main.h"
#include "main_controls.h"

using namespace vastrel;

class TestStyleContrast : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void caseToggleReadable_data();
    void caseToggleReadable();
    void captionColorStandsOut_data();
    void captionColorStandsOut();
};

void TestStyleContrast::cleanup()
{
    application.destroyForms();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TestStyleContrast::caseToggleReadable_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("darkDesktop");
    QTest::addColumn<bool>("checked");
    // The Debian package that brings a style this machine may lack, for the skip's text.
    QTest::addColumn<QString>("package");
    struct Style {
        const char *name;
        bool dark;
        const char *package;
    };
    for (const Style &style :
         {Style{"Fusion", false, "qt6-base"}, Style{"Fusion", true, "qt6-base"},
          Style{"Adwaita", false, "adwaita-qt6"}, Style{"Adwaita-Dark", false, "adwaita-qt6"},
          Style{"Breeze", false, "a Qt 6 build of Breeze"},
          Style{"windowsvista", false, "Qt for Windows"}}) {
        for (const bool checked : {false, true}) {
            QTest::addRow("%s%s, %s", style.name, style.dark ? " on a dark desktop" : "",
                          checked ? "Uppercase" : "Lowercase")
                << QString::fromLatin1(style.name) << style.dark << checked
                << QString::fromLatin1(style.package);
        }
    }
}

void TestStyleContrast::caseToggleReadable()
{
    QFETCH(QString, style);
    QFETCH(bool, darkDesktop);
    QFETCH(bool, checked);
    QFETCH(QString, package);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP(qPrintable(
            QStringLiteral("the %1 style is not installed here (%2)").arg(style, package)));
    QApplication::setStyle(style);
    QApplication::setPalette(darkDesktop ? darkPalette()
                                         : QApplication::style()->standardPalette());
    application.createForm(frmMain);
    QVERIFY(frmMain);
    QVERIFY(showActiveMainWindow(frmMain));

    TToggleBox *toggle = ui().toggleCase;
    if (checked)
        QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(toggle->isChecked(), checked);
    QCOMPARE(toggle->text(), checked ? QStringLiteral("Uppercase") : QStringLiteral("Lowercase"));
    // Away from the toggle, so that no hover look is measured.
    ui().listOutput->setFocus(Qt::OtherFocusReason);

    const QImage drawn = toggle->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString caption = toggle->text();
    toggle->setText(QString());
    const QImage face = toggle->grab().toImage().convertToFormat(QImage::Format_RGB32);
    toggle->setText(caption);
    QCOMPARE(drawn.size(), face.size());

    // The caption's strongest strokes against the face right behind them; the caption must be
    // there at all, and stand out 4.5:1 as text must.
    double best = 1;
    int strokes = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const double c = contrast(drawn.pixelColor(x, y), face.pixelColor(x, y));
            best = std::max(best, c);
            strokes += c >= 4.5;
        }
    }
    qInfo("%s on the %s style%s: %.2f:1 at best", qPrintable(caption), qPrintable(style),
          darkDesktop ? " on a dark desktop" : "", best);
    QVERIFY2(best >= 4.5 && strokes >= 10,
             qPrintable(QStringLiteral("%1 on the %2 style: %3:1 at best, %4 pixels at 4.5:1")
                            .arg(caption, style)
                            .arg(best, 0, 'f', 2)
                            .arg(strokes)));
}

void TestStyleContrast::captionColorStandsOut_data()
{
    QTest::addColumn<QColor>("face");
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("expected");
    // As found: the toggle under Adwaita-Dark, and the checked one under Wine's windowsvista.
    QTest::newRow("dark text on a near-black face")
        << QColor(0x2d, 0x2d, 0x2d) << QColor(0x3b, 0x3b, 0x3b) << QColor(Qt::white);
    QTest::newRow("dark blue on bright blue")
        << QColor(0x29, 0x79, 0xff) << QColor(0x10, 0x32, 0x69) << QColor(Qt::black);
    QTest::newRow("the palette's own where it stands out")
        << QColor(0xef, 0xef, 0xef) << QColor(0x10, 0x32, 0x69) << QColor(0x10, 0x32, 0x69);
}

void TestStyleContrast::captionColorStandsOut()
{
    QFETCH(QColor, face);
    QFETCH(QColor, wanted);
    QFETCH(QColor, expected);
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(face);
    QCOMPARE(TToggleBox::captionColor(image, image.rect(), wanted), expected);
    QVERIFY(contrast(expected, face) >= 4.5);
}

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    TestStyleContrast test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_style_contrast.moc"
