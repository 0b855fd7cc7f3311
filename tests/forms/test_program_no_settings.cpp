// SPDX-License-Identifier: MIT
// The real program keeps no settings, and the toolkit keeps none on its behalf: started with a
// home, XDG folders and a temporary folder of its own on the Xvfb display that ./dev test
// provides, it opens and cancels both file dialogs as a user would, and is closed. Its home stays
// empty, and so does its temporary folder once it has ended.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "designed_layout.h"
#include "real_program.h"

class TestProgramNoSettings : public QObject {
    Q_OBJECT

private slots:
    void dialogsLeaveNoSettings();
};

namespace {

// Every file and folder below `root`, hidden ones included, relative to it.
QStringList entriesBelow(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

void TestProgramNoSettings::dialogsLeaveNoSettings()
{
    RealProgram program;
    if (program.display().isEmpty())
        QSKIP(NoXvfbDisplay);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment own;
    const QStringList watched{"home", "config", "data", "tmp"};
    for (const QString &name : watched + QStringList{"cache", "runtime"})
        QVERIFY(QDir(root.path()).mkdir(name));
    // The toolkit uses a runtime folder only when it is private to the user.
    QVERIFY(QFile::setPermissions(root.filePath("runtime"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    own.insert(QStringLiteral("HOME"), root.filePath("home"));
    own.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath("config"));
    own.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath("data"));
    // Caches (the fonts' among them) are not settings: they may stay.
    own.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath("cache"));
    own.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath("runtime"));
    own.insert(QStringLiteral("TMPDIR"), root.filePath("tmp"));
    const QString mainId = program.startMainWindow(QStringLiteral(VASTREL_PROGRAM), {}, own);
    QVERIFY2(!mainId.isEmpty(), qPrintable(program.failure()));
    // No window manager here: the main window stands at its designed place.
    const QPoint origin = DesignedLayout(QStringLiteral("main")).position();

    const QString failed = program.openAndCancelDialogs(origin, QStringLiteral("^Find Directory$"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    QVERIFY(program.sendDeleteWindow(mainId.toULong()));
    QVERIFY2(program.process().waitForFinished(100000),
             "the program did not end after its window closed");
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);

    QStringList left;
    for (const QString &name : watched) {
        for (const QString &entry : entriesBelow(root.filePath(name)))
            left << name + QLatin1Char('/') + entry;
    }
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left behind: ") + left.join(", ")));
}

QTEST_GUILESS_MAIN(TestProgramNoSettings)
#include "test_program_no_settings.moc"
