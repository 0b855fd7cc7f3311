// SPDX-License-Identifier: MIT
// The real program in a real X window while its update check waits on a server that accepts
// the connection and never answers: the window goes on renaming, and a close request ends the
// program at once, with exit code 0, rather than after the check's limits.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "designed_layout.h"
#include "first_layout.h"
#include "http_test_server.h"
#include "real_program.h"
#include "update/http_send.h"

class TestProgramUpdate : public QObject {
    Q_OBJECT

private slots:
    void closesPromptlyWhileTheCheckWaits();
};

void TestProgramUpdate::closesPromptlyWhileTheCheckWaits()
{
    RealProgram program;
    if (program.display().isEmpty())
        QSKIP(NoXvfbDisplay);
    vastrel::test::HttpTestServer server(vastrel::test::Answer::silent());
    const QString id =
        program.startMainWindow(QStringLiteral(VASTREL_UPDATE_PROBE),
                                {QString::fromStdString(server.url("/vastrelgui.txt"))});
    QVERIFY2(!id.isEmpty(), qPrintable(program.failure()));
    QVERIFY2(server.waitForRequests(1, vastrel::test::Milliseconds(30000)),
             "the update check did not ask the server");

    // The check waits; the window renames all the same.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    {
        QFile file(folder.path() + QStringLiteral("/Holiday PHOTO.JPG"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QPoint origin = DesignedLayout(QStringLiteral("main")).position();
    program.click(origin + firstPointOf("textDir"));
    program.xdotool({"type", "--delay", "5", folder.path()});
    program.click(origin + firstPointOf("btnGo"));
    const QStringList renamed{QStringLiteral("holiday photo.jpg")};
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files), renamed, 15000);
    QCOMPARE(server.connectionCount(), 1);

    // Closed like a window manager closes it, with the server still silent.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.sendDeleteWindow(id.toULong()));
    QVERIFY2(program.process().waitForFinished(100000),
             "the program did not end after its window closed");
    // Not a speed check: the bound only tells an ending that waited for the silent server (its
    // 90 s wait) from one that did not, on however busy a machine.
    const qint64 closingMs = clock.elapsed();
    QVERIFY2(closingMs < vastrel::DownloadLimits{}.waitMs / 6,
             qPrintable(QStringLiteral("ending took %1 ms").arg(closingMs)));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgramUpdate)
#include "test_program_update.moc"
