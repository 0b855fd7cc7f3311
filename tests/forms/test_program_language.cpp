// SPDX-License-Identifier: MIT
// The real program in the user's language, on the Xvfb display: the locale variables choose it
// as they do for other programs, our own texts and the toolkit's follow it (the captions of the
// file dialog and of the toolkit's folder chooser show it), and the case rule does not: the same
// names come out in every language.

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "designed_layout.h"
#include "first_layout.h"
#include "real_program.h"

class TestProgramLanguage : public QObject {
    Q_OBJECT

private slots:
    void followsLocale_data();
    void followsLocale();
};

namespace {

// xdotool's pattern for a caption without special characters of a regular expression. It does
// not match characters outside ASCII, which stand for one or more of anything here; the caption
// itself is then compared through its UTF-8 property.
QString pattern(const QString &caption)
{
    QString text = QStringLiteral("^");
    for (const QChar c : caption)
        text += c.unicode() < 0x80 ? QString(c) : QStringLiteral(".+");
    return text + QLatin1Char('$');
}

// The window's caption as the toolkit set it in UTF-8. xprop writes each byte outside ASCII
// as a backslash and three octal digits.
QString caption(const RealProgram &program, const QString &id)
{
    QByteArray line;
    program.run(QStringLiteral("xprop"), {"-id", id, "_NET_WM_NAME"}, &line);
    const qsizetype start = line.indexOf(" = \"");
    const qsizetype end = line.lastIndexOf('"');
    if (start < 0 || end <= start + 3)
        return {};
    QByteArray bytes;
    for (qsizetype i = start + 4; i < end; ++i) {
        if (line[i] == '\\' && i + 3 < end) {
            bytes += static_cast<char>(line.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
        } else {
            bytes += line[i];
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace

void TestProgramLanguage::followsLocale_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=VALUE; no other locale variable is set
    QTest::addColumn<bool>("german");

    QTest::newRow("LANG German") << QStringList{"LANG=de_DE.UTF-8"} << true;
    QTest::newRow("LANG C") << QStringList{"LANG=C"} << false;
    QTest::newRow("LANG English") << QStringList{"LANG=en_GB.UTF-8"} << false;
    // As with gettext, LANGUAGE does not turn the C locale into another language.
    QTest::newRow("LANG C, LANGUAGE German") << QStringList{"LANG=C", "LANGUAGE=de"} << false;
    QTest::newRow("LC_MESSAGES German over LANG C")
        << QStringList{"LANG=C", "LC_MESSAGES=de_DE.UTF-8"} << true;
    QTest::newRow("LC_ALL C over LANG German")
        << QStringList{"LANG=de_DE.UTF-8", "LC_ALL=C"} << false;
    QTest::newRow("German of Austria") << QStringList{"LANG=de_AT.UTF-8"} << true;
}

void TestProgramLanguage::followsLocale()
{
    QFETCH(QStringList, variables);
    QFETCH(bool, german);
    RealProgram program;
    if (program.display().isEmpty())
        QSKIP(NoXvfbDisplay);
    // The toolkit's part is there when Debian's qt6-translations-l10n is (./dev test installs it).
    const bool toolkitGerman =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm");
    if (german && !toolkitGerman)
        QSKIP("the toolkit's German (qt6-translations-l10n) is not installed");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString before = QStringLiteral("Straße ÄRGER Ünd.TXT");
    {
        QFile file(folder.filePath(before));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Only the row's variables choose the language, whatever this machine has set: the program
    // inherits this process's environment.
    for (const char *name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(name);
    QProcessEnvironment extra;
    for (const QString &variable : variables)
        extra.insert(variable.section('=', 0, 0), variable.section('=', 1));
    const QString mainId =
        program.startMainWindow(QStringLiteral(VASTREL_PROGRAM), {folder.path()}, extra);
    QVERIFY2(!mainId.isEmpty(), qPrintable(program.failure()));
    const QPoint origin = DesignedLayout(QStringLiteral("main")).position();

    // The toolkit's folder chooser, from the button right of the directory field.
    const QString folderCaption =
        german ? QStringLiteral("Verzeichnis suchen") : QStringLiteral("Find Directory");
    program.click(origin + firstPointOf("textDir.browse"));
    const QString folderId = program.waitForWindow(pattern(folderCaption), true);
    QVERIFY2(!folderId.isEmpty(), qPrintable(folderCaption + " did not appear"));
    QCOMPARE(caption(program, folderId), folderCaption);
    QVERIFY2(program.cancelDialog(pattern(folderCaption), folderId),
             "Escape did not close the folder dialog");

    // The case rule is ASCII's in every language: ß, Ä and Ü stay.
    program.click(origin + firstPointOf("btnGo"));
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files),
                              QStringList{QStringLiteral("straße Ärger Ünd.txt")}, 15000);

    // Our own caption on the file dialog.
    const QString filesCaption =
        german ? QStringLiteral("Vorhandene Datei öffnen") : QStringLiteral("Open existing file");
    program.click(origin + firstPointOf("checkFiles"));
    program.click(origin + firstPointOf("btnAddFile"));
    const QString filesId = program.waitForWindow(pattern(filesCaption), true);
    QVERIFY2(!filesId.isEmpty(), qPrintable(filesCaption + " did not appear"));
    QCOMPARE(caption(program, filesId), filesCaption);
    QVERIFY2(program.cancelDialog(pattern(filesCaption), filesId),
             "Escape did not close the file dialog");

    QVERIFY(program.sendDeleteWindow(mainId.toULong()));
    QVERIFY2(program.process().waitForFinished(100000),
             "the program did not end after its window closed");
    QCOMPARE(program.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgramLanguage)
#include "test_program_language.moc"
