// SPDX-License-Identifier: MIT
// Both windows in German, through the program's own catalogue loader, on the offscreen platform:
// every text they show is translated except the names and the address, and the log lines and the
// case rule come out exactly as in English.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "app/application.h"
#include "app/qt_text.h"
#include "app/translations.h"
#include "controls/t_directory_edit.h"
#include "controls/t_list_box.h"
#include "controls/t_open_dialog.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "main_controls.h"
#include "product.h"

using namespace vastrel;

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void everyTextTranslated();
    void logLinesAndCaseRuleStay();
    void errorBoxInGerman();
};

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

void removeTranslations()
{
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Every text the two windows show, by object and property.
QMap<QString, QString> textsOfWindows()
{
    application.createForm(frmMain);
    application.createForm(frmAbout);
    QMap<QString, QString> texts;
    for (QWidget *window : {static_cast<QWidget *>(frmMain), static_cast<QWidget *>(frmAbout)}) {
        texts[window->objectName() + ".windowTitle"] = window->windowTitle();
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            const QString key = window->objectName() + '.' + widget->objectName();
            if (auto *button = qobject_cast<QAbstractButton *>(widget);
                button && !button->text().isEmpty())
                texts[key + ".text"] = button->text();
            if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty())
                texts[key + ".text"] = label->text();
        }
    }
    ui().toggleCase->click();
    texts["toggleCase.pressed"] = ui().toggleCase->text();
    texts["OpenDialog1.title"] = ui().OpenDialog1->title();
    texts["OpenDialog1.filter"] = ui().OpenDialog1->filter();
    application.destroyForms();
    return texts;
}

// False, saying which, when the file cannot be made.
bool writeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot make %s", qPrintable(path));
        return false;
    }
    return true;
}

// The log of one upper-case run over a fresh folder in which one rename must fail.
QStringList upperCaseLog()
{
    QTemporaryDir temp;
    const QString dir = temp.path() + QStringLiteral("/run");
    if (!QDir().mkpath(dir))
        return {};
    for (const char *name : {"readme", "README", "Straße ärger.txt"}) {
        if (!writeFile(dir + '/' + QString::fromUtf8(name)))
            return {};
    }
    application.createForm(frmMain);
    ui().toggleCase->click();
    ui().textDir->setText(dir);
    frmMain->findChild<QAbstractButton *>(QStringLiteral("btnGo"))->click();
    // The run works on a thread of its own; its log is whole once it has ended.
    if (!QTest::qWaitFor([] { return !frmMain->isRunning(); }, 60000))
        return {};
    QStringList lines = ui().listOutput->items();
    application.destroyForms();
    lines.replaceInStrings(temp.path(), QStringLiteral("TEMP"));
    lines.sort();
    lines += QDir(dir).entryList(QDir::Files, QDir::Name);
    return lines;
}

} // namespace

void TestTranslations::cleanup()
{
    removeTranslations();
    application.destroyForms();
}

void TestTranslations::everyTextTranslated()
{
    const QMap<QString, QString> english = textsOfWindows();
    installTranslations(German);
    const QMap<QString, QString> german = textsOfWindows();
    QCOMPARE(german.keys(), english.keys());

    // Names and the address are the same in every language.
    const QStringList kept{toQString(vastrel::ProductName), toQString(vastrel::MainCaption),
                           toQString(vastrel::MakerUrl),
                           QStringLiteral("Copyright (C) 2012 The Vastrel Authors"),
                           QStringLiteral("OK")};
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        const QString de = german.value(it.key());
        if (kept.contains(it.value()))
            QVERIFY2(de == it.value(), qPrintable(it.key() + ": " + de));
        else
            QVERIFY2(!de.isEmpty() && de != it.value(),
                     qPrintable(it.key() + " is not translated: " + de));
    }
    QCOMPARE(english.value("toggleCase.pressed"), QStringLiteral("Uppercase"));
    QCOMPARE(german.value("toggleCase.pressed"), QStringLiteral("Großschrift"));
    QCOMPARE(german.value("TfrmMain.btnGo.text"), QStringLiteral("Los"));
    QCOMPARE(german.value("TfrmMain.checkDir.text"),
             QStringLiteral("Alle Dateien im Verzeichnis umbenennen"));
}

void TestTranslations::logLinesAndCaseRuleStay()
{
    const QStringList english = upperCaseLog();
#ifdef Q_OS_WIN
    // A Windows volume holds the two spellings as one file, which is renamed; the reason of a
    // failure is the system's own text, and a language of ours changes it no more than it does
    // the lines.
    QVERIFY(english.contains(QStringLiteral("TEMP/run\\readme >> TEMP/run\\README")));
#else
    QVERIFY(english.join('\n').contains(
        QStringLiteral("TEMP/run/readme >> TEMP/run/README (failed: ")));
#endif
    QVERIFY(english.contains(QStringLiteral("STRAßE äRGER.TXT")));
    installTranslations(German);
    QCOMPARE(upperCaseLog(), english);
}

void TestTranslations::errorBoxInGerman()
{
    installTranslations(German);
    const QString text = Application::errorBoxText(QStringLiteral("Kaputt"));
    QCOMPARE(text, QStringLiteral("Kaputt.\r\rDrücken Sie OK, um den Fehler zu übergehen und "
                                  "beschädigte Daten zu riskieren.\rDrücken Sie Abbrechen, um das "
                                  "Programm sofort zu beenden."));
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
#ifdef Q_OS_WIN
        QSKIP("Qt for Windows is built here without the toolkit's own translations");
#else
        QSKIP("the toolkit's German (qt6-translations-l10n) is not installed");
#endif
    // The box's buttons are the toolkit's, in its own German.
    const auto box = Application::makeErrorBox(QStringLiteral("Vastrel"), text);
    QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
