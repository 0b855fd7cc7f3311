// SPDX-License-Identifier: MIT
// Our application layer: two-phase creation into the references, the strict layout rule, the
// main window, the shutdown order, the error box and the handler guard. The ways the program
// ends (Cancel, a second error, a failed start, closing the main window) run in a child process.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "app/application.h"
#include "probe_forms.h"

using namespace vastrel;

namespace {

// Drives the shared application object and compares what it leaves behind: the probe windows'
// journal and the texts given to the error box. init() installs both recorders before a test, and
// cleanup() destroys the windows before taking the recorders away, so no window passes from one
// test to the next. Error texts and screen fitting are checked from tables of values, and the
// program's endings by starting a separate program and comparing its output and exit code.
const QString PressInstructions = QStringLiteral(
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.");

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each one
// and around each row of a table. A slot ending in _data fills the table for the slot named before
// the suffix.
class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsInTwoPhasesIntoTheReference();
    void firstWindowIsTheMainWindow();
    void destroysLastCreatedFirst();
    void missingLayoutIsAnError();
    void missingLayoutAllowedWhenTheRuleIsOff();
    void errorInFormCreateFailsTheCreation();
    void errorBoxText_data();
    void errorBoxText();
    void errorBoxLook();
    void okAbandonsTheEventAndCarriesOn();
    void modalShowingEndsThoughItsHandlerRunsEvents();
    void fitOnScreen_data();
    void fitOnScreen();
    void programEnds_data();
    void programEnds();

private:
    // The probe windows keep a pointer to this list, so it has to live until cleanup() has
    // destroyed them.
    QStringList journal_;
    // One "caption|text" entry for each error box that was answered.
    QStringList boxTexts_;
};

void TestApplication::init()
{
    journal_.clear();
    boxTexts_.clear();
    probeJournal = &journal_;
    RequireDerivedFormResource = true;
    // The answer stands in for the dialog, so no test waits for a user; OK means the program
    // carries on.
    Application::setErrorBoxAnswer([this](const QString &caption, const QString &text) {
        boxTexts_ << caption + QLatin1Char('|') + text;
        return QMessageBox::Ok;
    });
}

void TestApplication::cleanup()
{
    // Must come first: FormDestroy still writes to the journal, and an error raised while a window
    // goes still needs the recorded answer.
    application.destroyForms();
    Application::setErrorBoxAnswer({});
    probeJournal = nullptr;
}

void TestApplication::createsInTwoPhasesIntoTheReference()
{
    application.createForm(frmProbe);
    QVERIFY(frmProbe);
    // The layout came first, and FormCreate already found the window in its reference.
    QCOMPARE(journal_,
             (QStringList{"layout TfrmProbe", "create TfrmProbe reference set button made"}));
    // Creation alone does not show a window.
    QVERIFY(frmProbe->isHidden());
}

void TestApplication::firstWindowIsTheMainWindow()
{
    application.createForm(frmProbe);
    application.createForm(frmSecond);
    QCOMPARE(application.mainForm(), frmProbe);
    // Closing a window other than the main one does not end the program.
    frmSecond->show();
    frmSecond->close();
    QVERIFY(!application.isTerminated());
}

void TestApplication::destroysLastCreatedFirst()
{
    application.createForm(frmProbe);
    application.createForm(frmSecond);
    // Drops the layout and create lines, so the comparison holds the order of destruction alone.
    journal_.clear();
    application.destroyForms();
    QCOMPARE(journal_, (QStringList{"destroy TfrmSecond", "destroy TfrmProbe"}));
    QVERIFY(!frmProbe);
    QVERIFY(!frmSecond);
    QVERIFY(!application.mainForm());
}

void TestApplication::missingLayoutIsAnError()
{
    // Inside a handler the error goes on to the handler's guard and so to the error box.
    frmBare = reinterpret_cast<TfrmBare *>(this); // must be cleared by the failed creation
    application.guard([] { application.createForm(frmBare); });
    QVERIFY(!frmBare);
    QCOMPARE(
        boxTexts_,
        QStringList{QStringLiteral("%1|Form resource TfrmBare not found. For resourceless forms "
                                   "CreateNew constructor must be used. See the global variable "
                                   "RequireDerivedFormResource.")
                        .arg(application.title())
                    + PressInstructions});
    QVERIFY(!application.mainForm());
}

void TestApplication::missingLayoutAllowedWhenTheRuleIsOff()
{
    RequireDerivedFormResource = false;
    application.createForm(frmBare);
    QVERIFY(frmBare);
    // No layout ran, so nothing put a button or any other child into the window.
    QVERIFY(frmBare->children().isEmpty());
    QVERIFY(boxTexts_.isEmpty());
}

void TestApplication::errorInFormCreateFailsTheCreation()
{
    // Thrown inside FormCreate's own guard, yet expected to come out of createForm with its
    // message unchanged.
    probeOnCreate = [](TfrmProbe &) { throw std::runtime_error("No memory"); };
    QString callerSaw;
    application.guard([&] {
        try {
            application.createForm(frmProbe);
        } catch (const std::exception &e) {
            callerSaw = QString::fromUtf8(e.what());
            // Passes the error on to the outer guard; swallowed here, it would reach no box and
            // the count below would be 0.
            throw;
        }
    });
    probeOnCreate = {};
    QCOMPARE(callerSaw, QStringLiteral("No memory"));
    QVERIFY(!frmProbe);
    // One box although two guards were passed: the one in FormCreate leaves the error to
    // createForm's caller.
    QCOMPARE(boxTexts_.size(), 1);
    QVERIFY(boxTexts_[0].endsWith(QStringLiteral("|No memory.") + PressInstructions));
    // The failed window never became the main window.
    QVERIFY(!application.mainForm());
    application.createForm(frmSecond);
    QCOMPARE(application.mainForm(), frmSecond);
}

void TestApplication::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("no full stop") << "Access denied"
                                  << "Access denied." + PressInstructions;
    QTest::newRow("full stop") << "Disk full."
                               << "Disk full." + PressInstructions;
    // An empty message gets no full stop of its own, so the text starts with the instructions.
    QTest::newRow("empty") << "" << PressInstructions;
    // Only the very last character counts and nothing is trimmed: it is a blank, so the stop goes
    // after it.
    QTest::newRow("ends in a blank") << "Odd "
                                     << "Odd ." + PressInstructions;
    QTest::newRow("ellipsis") << "Wait..."
                              << "Wait..." + PressInstructions;
    // The \r between the lines stays as it is at this stage; makeErrorBox is where it becomes \n.
    QTest::newRow("two lines") << "First\rSecond"
                               << "First\rSecond." + PressInstructions;
}

void TestApplication::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(Application::errorBoxText(message), text);
}

void TestApplication::errorBoxLook()
{
    auto box = Application::makeErrorBox(QStringLiteral("Vastrel"),
                                         Application::errorBoxText(QStringLiteral("Boom")));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->windowTitle(), QStringLiteral("Vastrel"));
    QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
    // Pressing Esc therefore counts as Cancel and ends the program, not as OK.
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::Cancel));
    // Each \r of the text has become \n: "Boom.\r\rPress OK" is shown as "Boom.\n\nPress OK".
    QCOMPARE(box->text(), QStringLiteral("Boom.\n\nPress OK to ignore and risk data corruption.\n"
                                         "Press Cancel to kill the program."));
}

void TestApplication::okAbandonsTheEventAndCarriesOn()
{
    application.createForm(frmProbe);
    application.setTitle(QStringLiteral("Probe title"));
    frmProbe->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmProbe));
    int clicks = 0;
    frmProbe->onClick = [&] {
        // The first click throws a standard exception, the second an int, and the third returns
        // normally.
        if (++clicks == 1)
            throw std::runtime_error("Cannot rename");
        // The guard has to catch this too; with no message to take from an int, the box says
        // "Unknown error".
        if (clicks == 2)
            throw 42; // not an exception class at all
    };
    journal_.clear();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(frmProbe->button, Qt::LeftButton);

    QCOMPARE(boxTexts_, (QStringList{"Probe title|Cannot rename." + PressInstructions,
                                     "Probe title|Unknown error." + PressInstructions}));
    // Each failing event was abandoned where it failed; the third ran to its end.
    QCOMPARE(journal_, (QStringList{"click begins", "click begins", "click begins", "click ends"}));
    QVERIFY(!application.isTerminated());
    QVERIFY(frmProbe->isVisible());
}

// A handler may run events after setting the result (a message box, synthesized input). On
// Windows that used to leave the showing asleep until some unrelated event came, and for ever
// where none was due. Here nothing is due but a far-off wake-up: the showing must end long
// before it.
void TestApplication::modalShowingEndsThoughItsHandlerRunsEvents()
{
    application.createForm(frmProbe);
    application.createForm(frmSecond);
    frmProbe->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmProbe));
    constexpr int WakeUpMs = 30'000;
    QElapsedTimer clock;
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    // Gives a showing that is still asleep an event to end on, so a failure is reported rather
    // than hanging the test.
    connect(&wakeUp, &QTimer::timeout, frmSecond,
            [] { frmSecond->setModalResult(TForm::mrCancel); });
    // Cannot fire before ShowModal() below runs events, so both the clock and the wake-up start
    // inside the showing.
    QTimer::singleShot(0, frmSecond, [&] {
        wakeUp.start(WakeUpMs);
        clock.start();
        frmSecond->setModalResult(TForm::mrOk);
        // Handles pending events while the handler is still running, including any that was posted
        // to end the showing. ShowModal() must notice the result without it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
    QCOMPARE(frmSecond->ShowModal(), int(TForm::mrOk));
    // Half: a coarse timer may come a little early.
    QVERIFY2(clock.elapsed() < WakeUpMs / 2, "the showing slept until the wake-up came");
    QVERIFY(frmSecond->isHidden());
}

void TestApplication::fitOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    // Right edge 667 + 513 = 1180 and bottom edge 141 + 389 = 530, so it fits 1280 x 1024 unmoved.
    const QRect frame(667, 141, 513, 389); // the main window with a window manager's frame
    QTest::newRow("fits: the designed place stands")
        << frame << QRect(0, 0, 1280, 1024) << QPoint(667, 141);
    // The right edge would be 1180, past 1024, so x becomes 1024 - 513 = 511; y already fits.
    QTest::newRow("1024 x 768: moved left just enough")
        << frame << QRect(0, 0, 1024, 768) << QPoint(511, 141);
    // 1024 x 768 divided by 1.5 is about 683 x 512, which gives x = 683 - 513 = 170 and y = 512 -
    // 389 = 123.
    QTest::newRow("scale 1.5: left and up") << frame << QRect(0, 0, 683, 512) << QPoint(170, 123);
    // The available area starts at y = 30, so 5 is raised to 30 while x = 10 stands.
    QTest::newRow("panel at the top")
        << QRect(10, 5, 100, 100) << QRect(0, 30, 800, 570) << QPoint(10, 30);
    // Fitting the right edge would give 400 - 513 = -113; the left edge wins, so x is 0, and y
    // likewise.
    QTest::newRow("larger than the screen: top-left first")
        << frame << QRect(0, 0, 400, 300) << QPoint(0, 0);
    // This screen spans x from -1280 up to 0. The frame would reach -300 + 513 = 213, so x becomes
    // 0 - 513 = -513; negative places are valid.
    QTest::newRow("second screen to the left")
        << QRect(-300, 100, 513, 389) << QRect(-1280, 0, 1280, 1024) << QPoint(-513, 100);
}

void TestApplication::fitOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(TForm::fitOnScreen(frame, available), expected);
}

void TestApplication::programEnds_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");
    QTest::newRow("close the main window")
        << "close" << 0 << QStringList{"late handler", "destroy TfrmSecond", "destroy TfrmProbe"};
    // No "late handler" line: once Cancel is given, the guard no longer runs the handler of the
    // event still waiting.
    QTest::newRow("Cancel in the error box")
        << "cancel" << 0 << QStringList{"box", "destroy TfrmSecond", "destroy TfrmProbe"};
    QTest::newRow("box closed without a button")
        << "escape" << 0 << QStringList{"box", "destroy TfrmSecond", "destroy TfrmProbe"};
    // "box" appears once: the second error, raised while the first is being answered, opens no box
    // of its own.
    QTest::newRow("error while the box is up")
        << "nested" << 0 << QStringList{"box", "destroy TfrmSecond", "destroy TfrmProbe"};
    QTest::newRow("OK, then close")
        << "ok" << 0
        << QStringList{"box", "late handler", "destroy TfrmSecond", "destroy TfrmProbe"};
    // The failure happens outside any handler, so it ends the program with status 1 even though
    // the box is answered OK. Only the first window had been made, so only that one is destroyed.
    QTest::newRow("a window without layout at start")
        << "startfail" << 1 << QStringList{"box", "destroy TfrmProbe"};
}

void TestApplication::programEnds()
{
    QFETCH(QString, scenario);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QProcess probe;
    probe.setProgram(QStringLiteral(VASTREL_EXIT_PROBE));
    probe.setArguments({scenario});
    probe.start();
    QVERIFY(probe.waitForFinished(30000));
    // A crash also counts as finished, so it is ruled out before the exit code is compared.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // Windows ends the probe's lines with CR LF.
    const QString stdoutText =
        QString::fromUtf8(probe.readAllStandardOutput()).remove(QLatin1Char('\r'));
    // The order of the lines matters here, as it shows the order of shutdown.
    QCOMPARE(stdoutText.split(QLatin1Char('\n'), Qt::SkipEmptyParts), output);
    QCOMPARE(probe.exitCode(), exitCode);
}

// The slots need both a QApplication and an initialized layer, so the test object comes last.
// qExec returns 0 only when no test failed, and that becomes the exit status.
int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    application.initialize(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_application.moc"
