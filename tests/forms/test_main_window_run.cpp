// SPDX-License-Identifier: MIT
// The main window while a rename run works on its own thread: the log grows as the run goes,
// every input refuses input, the cursor is busy, and what comes up meanwhile (an update check
// falling due, its answer, a close, the window's end) waits for the run's end. Real files in a
// temporary directory; the run is held in its middle through HeldFileServices.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <optional>
#include <thread>

#include "app/application.h"
#include "controls/t_directory_edit.h"
#include "controls/t_xi_button.h"
#include "form_test_support.h"
#include "forms/t_frm_main.h"
#include "held_file_services.h"
#include "http_test_server.h"
#include "main_controls.h"

using namespace vastrel;

namespace {

constexpr int RunEndMs = 60000;

QWidget *control(const char *name) { return frmMain->findChild<QWidget *>(QLatin1String(name)); }

// What a run locks: every control on the window's panel but the log, which can still be read and
// scrolled, and the sign of what a drop left out, whose reasons can still be read; and the
// notice's label in place of its panel.
QList<QWidget *> inputs()
{
    QWidget *panelUpdate = control("panelUpdate");
    QList<QWidget *> inputs =
        control("panelMain")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    inputs.removeOne(ui().listOutput);
    inputs.removeOne(control("dropSign"));
    inputs.removeOne(panelUpdate);
    inputs += panelUpdate->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return inputs;
}

} // namespace

class TestMainWindowRun : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void logGrowsWhileInputsRefuseInput();
    void updateCheckWaitsForTheRun_data();
    void updateCheckWaitsForTheRun();
    void closeDuringARunFinishesItFirst();
    void faultInTheRunGoesToTheErrorBox();
    void windowEndWaitsForTheRun();

private:
    // Lists four files, the run to hold at the third; Go pressed, the first two lines shown.
    void startHeldRun();
    std::optional<QTemporaryDir> dir_;
    QString temp() const { return dir_->path(); }
    QStringList paths_;
    HeldFileServices *files_ = nullptr;
};

void TestMainWindowRun::init()
{
    dir_.emplace();
    files_ = new HeldFileServices;
    application.createForm(frmMain);
    QVERIFY(frmMain);
    frmMain->setFileServices(files_);
    QVERIFY(showMainWindow(frmMain));
}

void TestMainWindowRun::cleanup()
{
    files_->release();
    Application::setErrorBoxAnswer({});
    application.destroyForms();
    delete files_;
    files_ = nullptr;
    QVERIFY(!QApplication::overrideCursor());
}

void TestMainWindowRun::startHeldRun()
{
    QVERIFY(dir_->isValid());
    paths_.clear();
    for (const char *name : {"One.TXT", "Two.TXT", "Three.TXT", "Four.TXT"}) {
        paths_ << temp() + QLatin1Char('/') + QLatin1String(name);
        QFile file(paths_.back());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    files_->holdAt = paths_[2].toStdString();
    QTest::mouseClick(ui().checkFiles, Qt::LeftButton);
    ui().listFiles->addItems(paths_);
    ui().listOutput->addItem(QStringLiteral("from an earlier run"));
    auto *go = static_cast<TXiButton *>(control("btnGo"));
    go->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(go, Qt::LeftButton);
    QVERIFY(frmMain->isRunning());
    QTRY_VERIFY(files_->isHolding());
    QTRY_COMPARE(ui().listOutput->count(), 2);
}

void TestMainWindowRun::logGrowsWhileInputsRefuseInput()
{
    frmMain->activateWindow();
    QTRY_VERIFY(frmMain->isActiveWindow());
    startHeldRun();
    // The lines made so far are shown while the run is held; the extent waits for the end.
    QCOMPARE(ui().listOutput->item(0), paths_[0] + " >> " + temp() + "/one.txt");
    QCOMPARE(ui().listOutput->scrollWidth(), 0);
    QCOMPARE(frmMain->windowTitle(), QStringLiteral("Vastrel 2.0 - renaming: 2 done"));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    for (QWidget *input : inputs())
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    // The log can still be read and scrolled.
    QVERIFY(ui().listOutput->isEnabled());

    // Nothing the user does reaches the inputs: no second run, no new case, no list change.
    QTest::mouseClick(control("btnGo"), Qt::LeftButton);
    QTest::mouseClick(ui().toggleCase, Qt::LeftButton);
    QTest::keyClick(ui().listFiles, Qt::Key_Delete);
    QTest::keyClick(frmMain, Qt::Key_Space);
    QVERIFY(!ui().toggleCase->isChecked());
    QCOMPARE(ui().listFiles->count(), 4);

    files_->release();
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isRunning(), RunEndMs);
    QCOMPARE(ui().listOutput->count(), 4);
    QCOMPARE(QDir(temp()).entryList(QDir::Files),
             (QStringList{"four.txt", "one.txt", "three.txt", "two.txt"}));
    QVERIFY(ui().listOutput->scrollWidth() > 0);
    QCOMPARE(frmMain->windowTitle(), QStringLiteral("Vastrel 2.0"));
    QVERIFY(!QApplication::overrideCursor());
    // Each input as the mode had it, and the focus back on Go.
    QVERIFY(!ui().textDir->isEnabled());
    for (QWidget *input : inputs()) {
        if (input != ui().textDir && input != ui().textDir->browseButton())
            QVERIFY2(input->isEnabled(), qPrintable(input->objectName()));
    }
    QCOMPARE(QApplication::focusWidget(), control("btnGo"));
    // The list follows its files to the names the run gave them.
    QStringList renamed;
    for (const char *name : {"one.txt", "two.txt", "three.txt", "four.txt"})
        renamed << temp() + QLatin1Char('/') + QLatin1String(name);
    QCOMPARE(ui().listFiles->items(), renamed);
}

void TestMainWindowRun::updateCheckWaitsForTheRun_data()
{
    QTest::addColumn<bool>("dueDuringTheRun");
    // The timer ticks in the middle of the run: the check starts only after it.
    QTest::newRow("timer ticks during the run") << true;
    // The check was asked before the run; its answer comes in the middle and waits.
    QTest::newRow("answer comes during the run") << false;
}

void TestMainWindowRun::updateCheckWaitsForTheRun()
{
    QFETCH(bool, dueDuringTheRun);
    using vastrel::test::Milliseconds;
    vastrel::test::Answer answer;
    answer.pieces = {{"", Milliseconds(dueDuringTheRun ? 0 : 300)},
                     {"HTTP/1.0 200 OK\r\n\r\n20120906\r\n", {}}};
    vastrel::test::HttpTestServer server(answer);
    frmMain->setVersionFileUrl(server.url("/vastrelgui.txt"));
    QWidget *panelUpdate = control("panelUpdate");
    if (!dueDuringTheRun) {
        ui().updatesTimer->setInterval(1);
        QTRY_VERIFY(frmMain->updateCheckPending());
        QVERIFY(server.waitForRequests(1, Milliseconds(10000)));
    }
    startHeldRun();
    if (dueDuringTheRun) {
        ui().updatesTimer->setInterval(1);
        QTRY_VERIFY(!ui().updatesTimer->isActive());
        QTest::qWait(300);
        QCOMPARE(server.connectionCount(), 0);
        QVERIFY(!frmMain->updateCheckPending());
    } else {
        // Long enough for the answer to arrive; it is not shown while the run goes on.
        QTest::qWait(1000);
        QVERIFY(frmMain->updateCheckPending());
    }
    QVERIFY(!panelUpdate->isVisible());
    files_->release();
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isRunning(), RunEndMs);
    QTRY_VERIFY_WITH_TIMEOUT(panelUpdate->isVisible(), 20000);
    QCOMPARE(server.connectionCount(), 1);
}

void TestMainWindowRun::closeDuringARunFinishesItFirst()
{
    startHeldRun();
    QVERIFY(!frmMain->close());
    QVERIFY(frmMain->isVisible());
    QVERIFY(!application.isTerminated());
    QCOMPARE(frmMain->windowTitle(),
             QStringLiteral("Vastrel 2.0 - finishing the run, then closing: 2 done"));
    files_->release();
    QTRY_VERIFY_WITH_TIMEOUT(application.isTerminated(), RunEndMs);
    QVERIFY(!frmMain->isRunning());
    QCOMPARE(ui().listOutput->count(), 4);
    QCOMPARE(QDir(temp()).entryList(QDir::Files),
             (QStringList{"four.txt", "one.txt", "three.txt", "two.txt"}));
}

void TestMainWindowRun::faultInTheRunGoesToTheErrorBox()
{
    QStringList texts;
    Application::setErrorBoxAnswer([&](const QString &, const QString &text) {
        texts << text;
        return QMessageBox::Ok;
    });
    ui().listOutput->setScrollWidth(7);
    files_->throwAt = (temp() + QStringLiteral("/Three.TXT")).toStdString();
    startHeldRun(); // held at the third: released, it throws there instead
    files_->release();
    QTRY_VERIFY_WITH_TIMEOUT(!frmMain->isRunning(), RunEndMs);
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith(QStringLiteral("Out of memory.")), qPrintable(texts[0]));
    // The lines made before the fault stay; the extent is not updated; the window works on.
    QCOMPARE(ui().listOutput->count(), 2);
    QCOMPARE(ui().listOutput->scrollWidth(), 7);
    QVERIFY(ui().toggleCase->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!application.isTerminated());
}

void TestMainWindowRun::windowEndWaitsForTheRun()
{
    startHeldRun();
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        files_->release();
    });
    application.destroyForms(); // waits for the run, which cannot be cut short
    releaser.join();
    QVERIFY(!frmMain);
    QCOMPARE(QDir(temp()).entryList(QDir::Files),
             (QStringList{"four.txt", "one.txt", "three.txt", "two.txt"}));
}

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    TestMainWindowRun test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window_run.moc"
