// SPDX-License-Identifier: MIT
#include "forms/t_frm_main.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QShortcut>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "app/application.h"
#include "app/form_registry.h"
#include "app/png_icon.h"
#include "app/qt_text.h"
#include "controls/line_width_meter.h"
#include "controls/t_xi_button.h"
#include "controls/t_xi_panel.h"
#include "forms/log_actions.h"
#include "forms/main_keyboard.h"
#include "forms/t_frm_about.h"
#include "forms/window_drops.h"
#include "product.h"
#include "renaming/rename_run.h"
#include "renaming/undo_run.h"
#include "update/version_reading.h"

TfrmMain *frmMain = nullptr;

namespace {

// Geometry setters of the layout rule: a negative width or height becomes 0, a negative left
// or top stays.
void setLeft(QWidget *w, int left) { w->move(left, w->y()); }
void setTop(QWidget *w, int top) { w->move(w->x(), top); }
void setWidth(QWidget *w, int width) { w->resize(std::max(0, width), w->height()); }
void setHeight(QWidget *w, int height) { w->resize(w->width(), std::max(0, height)); }

// Takes a control off its current parent and puts it on `parent`, where it stays visible.
void moveOnto(QWidget *control, QWidget *parent)
{
    const bool hidden = control->isHidden();
    control->setParent(parent);
    control->setVisible(!hidden);
}

// The update check's worker: it has its own copies of what it needs and touches nothing of the
// window. Every failure of the check is silent.
bool newerBuildPublished(const std::string &url, const vastrel::DownloadLimits &limits,
                         std::stop_token stop) noexcept
{
    try {
        return vastrel::isNewerBuild(vastrel::DownloadText(url, limits, std::move(stop)),
                                     vastrel::BuildNumber);
    } catch (...) {
        return false;
    }
}

} // namespace

// The registered layout: the designed controls from main.ui, the two members without a place on
// screen, and the designed position, which uic does not carry for a top-level window.
void applyMainLayout(TForm &form)
{
    auto &window = static_cast<TfrmMain &>(form);
    window.setupUi(&window);
    window.move(667, 141);
    // The radio buttons' widths follow their captions in the font at hand (149 and 134 are
    // what the designer's font gave).
    for (QRadioButton *radio : {window.checkDir, window.checkFiles})
        radio->resize(radio->sizeHint().width(), radio->height());
    // The glyphs are set here rather than in main.ui, whose loader would have Qt guess their
    // format (see png_icon.h).
    window.btnAddFile->setIcon(glyphIcon(QStringLiteral("add_files")));
    window.btnDeleteFile->setIcon(glyphIcon(QStringLiteral("delete_files")));
    window.btnAbout->setIcon(glyphIcon(QStringLiteral("information")));

    // Names for assistive technology, from each control's caption or purpose; the case toggle's
    // name stays while its caption follows the state.
    window.textDir->setAccessibleName(TfrmMain::tr("Directory"));
    window.listFiles->setAccessibleName(TfrmMain::tr("Files to rename"));
    window.btnAddFile->setAccessibleName(TfrmMain::tr("Add files"));
    window.btnDeleteFile->setAccessibleName(TfrmMain::tr("Remove selected files"));
    window.listOutput->setAccessibleName(TfrmMain::tr("Log"));
    window.btnAbout->setAccessibleName(TfrmMain::tr("About"));
    window.toggleCase->setAccessibleName(TfrmMain::tr("Upper case"));

    window.OpenDialog1 = new TOpenDialog(&window);
    window.OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    window.OpenDialog1->setOptions(TOpenDialog::ofAllowMultiSelect | TOpenDialog::ofFileMustExist
                                   | TOpenDialog::ofEnableSizing | TOpenDialog::ofViewDetail);

    window.updatesTimer = new QTimer(&window);
    window.updatesTimer->setObjectName(QStringLiteral("updatesTimer"));
    window.updatesTimer->setInterval(6000);
    QObject::connect(window.updatesTimer, &QTimer::timeout, &window, &TfrmMain::updatesTimerTimer);
}

namespace {
const bool mainLayoutRegistered = registerFormLayout(QStringLiteral("TFRMMAIN"), applyMainLayout);
} // namespace

TfrmMain::TfrmMain()
    : versionFileUrl_(std::string(vastrel::MakerUrl) + std::string(vastrel::VersionFilePath))
{
    connect(&updateCheck_, &QFutureWatcherBase::finished, this, &TfrmMain::updateCheckFinished);
    connect(&run_, &BackgroundRun::linesArrived, this, &TfrmMain::runLinesArrived);
    connect(&run_, &BackgroundRun::finished, this, &TfrmMain::runFinished);
}

TfrmMain::~TfrmMain()
{
    stopUpdateCheck();
    run_.abandon();
    if (cursorBusy_)
        QGuiApplication::restoreOverrideCursor();
}

void TfrmMain::stopUpdateCheck()
{
    updateStop_.request_stop();
    updateCheck_.disconnect(this);
    updateCheck_.waitForFinished();
}

void TfrmMain::FormCreate()
{
    application.guard([this] {
        application.setTitle(toQString(vastrel::ProductName));
        setWindowTitle(toQString(vastrel::MainCaption));

        panelMain = new TXiPanel(this);
        panelMain->setObjectName(QStringLiteral("panelMain"));
        alignClient(panelMain);
        panelMain->setBorderStyle(BorderStyle::bsNone);
        panelMain->setBevelInner(BevelCut::bvNone);
        panelMain->setBevelOuter(BevelCut::bvNone);
        panelMain->setColorScheme(ColorScheme::csSky);
        panelMain->show();

        for (QWidget *control :
             std::initializer_list<QWidget *>{checkDir, checkFiles, textDir, listFiles, btnAddFile,
                                              btnDeleteFile, listOutput, toggleCase})
            moveOnto(control, panelMain);

        toggleCase->setChecked(false);
        toggleCase->setText(tr("Lowercase"));

        moveOnto(btnAbout, panelMain);

        // While the file list has the focus, these keys do the speed buttons' work.
        const auto listKey = [this](QKeySequence key, void (TfrmMain::*handler)()) {
            auto *shortcut = new QShortcut(key, listFiles, nullptr, nullptr, Qt::WidgetShortcut);
            connect(shortcut, &QShortcut::activated, this, handler);
        };
        listKey(QKeySequence(Qt::Key_Delete), &TfrmMain::btnDeleteFileClick);
        listKey(QKeySequence(Qt::Key_Backspace), &TfrmMain::btnDeleteFileClick);
        listKey(QKeySequence(Qt::Key_Insert), &TfrmMain::btnAddFileClick);

        logActions_ = new LogActions(listOutput, this);
        connect(logActions_, &LogActions::undoRequested, this, &TfrmMain::undoLastRun);
        drops_ = new WindowDrops(*this);

        btnGo = new TXiButton(panelMain);
        btnGo->setObjectName(QStringLiteral("btnGo"));
        btnGo->setGeometry(188, 330, 75, 25);
        btnGo->setText(tr("Go"));
        btnGo->setColorScheme(ColorScheme::csNeoGrass);
        btnGo->setFocusPolicy(Qt::StrongFocus);
        connect(btnGo, &TXiButton::clicked, this, &TfrmMain::btnGoClick);
        btnGo->show();

        panelUpdate = new TXiPanel(panelMain);
        panelUpdate->setObjectName(QStringLiteral("panelUpdate"));
        setHeight(panelUpdate, 25);
        setTop(panelUpdate, height() - (panelUpdate->height() + 5));
        setWidth(panelUpdate, width() / 2);
        setLeft(panelUpdate, width() / 2 - panelUpdate->width() / 2);
        panelUpdate->setColorScheme(ColorScheme::csRose);

        moveOnto(labelUpdate, panelUpdate);
        alignClient(labelUpdate);
        labelUpdate->setAlignment(Qt::AlignCenter);
        labelUpdate->setText(tr("A new version is available"));

        panelUpdate->hide();
        setUpMainKeyboard(*this);

        updatesTimer->start();
    });
}

void TfrmMain::FormResize()
{
    application.guard([this] {
        const int cw = width();
        const int ch = height();
        setWidth(listOutput, cw - 2 * listOutput->x());
        setHeight(listOutput, ch - listOutput->y() - (btnGo->height() + 10));
        setWidth(listFiles, cw - 2 * listFiles->x());
        setLeft(btnDeleteFile, listFiles->x() + listFiles->width());
        setLeft(btnAddFile, listFiles->x() + listFiles->width());
        setWidth(textDir, cw - 2 * textDir->x());
        setTop(toggleCase, ch - (toggleCase->height() + 5));
        setTop(btnGo, ch - (btnGo->height() + 5));
        setLeft(btnGo, cw - (btnGo->width() + 8));
        setTop(panelUpdate, ch - (panelUpdate->height() + 5));
        setLeft(panelUpdate, cw / 2 - panelUpdate->width() / 2);
        setLeft(btnAbout, cw - (btnAbout->width() + 8));
    });
}

void TfrmMain::FormDestroy()
{
    application.guard([this] {
        stopUpdateCheck(); // the notice it could show is about to go
        // A run still under way ends first (it cannot be cut short); its last lines are not
        // shown any more.
        run_.abandon();
        // Releasing a panel takes its controls off it; the window still owns them and releases
        // them itself later.
        const auto release = [this](auto *&control) {
            for (QWidget *child :
                 control->template findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                child->setParent(this);
            delete control;
            control = nullptr;
        };
        release(panelMain);
        release(panelUpdate);
        delete btnGo;
        btnGo = nullptr;
    });
}

void TfrmMain::checkDirChange()
{
    application.guard([this] {
        if (!checkDir->isChecked())
            return;
        textDir->setEnabled(true);
        listFiles->setEnabled(false);
        btnAddFile->setEnabled(false);
        btnDeleteFile->setEnabled(false);
    });
}

void TfrmMain::checkFilesChange()
{
    application.guard([this] {
        if (!checkFiles->isChecked())
            return;
        textDir->setEnabled(false);
        listFiles->setEnabled(true);
        btnAddFile->setEnabled(true);
        btnDeleteFile->setEnabled(true);
    });
}

void TfrmMain::toggleCaseChange()
{
    application.guard([this] {
        toggleCase->setText(toggleCase->isChecked() ? tr("Uppercase") : tr("Lowercase"));
    });
}

void TfrmMain::btnAddFileClick()
{
    application.guard([this] {
        if (!OpenDialog1->execute(this))
            return;
        listFiles->addItems(OpenDialog1->files());
    });
}

void TfrmMain::btnDeleteFileClick()
{
    application.guard([this] {
        // From the bottom up, so the indices still to be examined stay valid.
        for (int i = listFiles->count() - 1; i >= 0; --i) {
            if (listFiles->isSelected(i))
                listFiles->deleteItem(i);
        }
    });
}

void TfrmMain::btnGoClick()
{
    application.guard([this] {
        if (run_.isRunning())
            return;
        vastrel::RenameRequest request;
        request.renameMode = checkDir->isChecked() ? vastrel::RenameMode::Directory
                                                   : vastrel::RenameMode::IndividualFiles;
        request.caseMode =
            toggleCase->isChecked() ? vastrel::CaseMode::Upper : vastrel::CaseMode::Lower;
        request.directoryText = textDir->text().toStdString();
        const QStringList entries = listFiles->items();
        request.fileList.reserve(static_cast<std::size_t>(entries.size()));
        for (const QString &entry : entries)
            request.fileList.push_back(entry.toStdString());

        // The journal of the run before goes: only the last run can be undone.
        journal_ = vastrel::RunJournal(fileServices_ ? nullptr : &vastrel::systemEntryIdentities());
        vastrel::FileServices &files =
            fileServices_ ? *fileServices_ : vastrel::systemFileServices();
        startRun([request = std::move(request), &files,
                  journal = &journal_](const vastrel::LogLineSink &onLine) {
            vastrel::RenameRun(request, files, onLine, journal);
        });
    });
}

void TfrmMain::undoLastRun()
{
    application.guard([this] {
        if (run_.isRunning() || journal_.empty())
            return;
        // The undo's own renames become the journal, so that undoing again redoes the run.
        auto done = std::make_shared<const vastrel::RunJournal>(std::move(journal_));
        journal_ = vastrel::RunJournal(done->identities());
        vastrel::FileServices &files =
            fileServices_ ? *fileServices_ : vastrel::systemFileServices();
        startRun([done, &files, undone = &journal_](const vastrel::LogLineSink &onLine) {
            vastrel::UndoRun(*done, files, onLine, *undone);
        });
    });
}

void TfrmMain::startRun(BackgroundRun::Job job)
{
    listOutput->clear();
    runExtent_ = listOutput->scrollWidth();
    runLines_ = 0;
    runMeter_.emplace(listOutput->font());
    lockInputs();
    run_.start(std::move(job));
    updateUndoAction();
    showRunProgress();
}

void TfrmMain::updateUndoAction()
{
    // The worker writes the journal while it runs: it is looked at only when none is under way.
    const bool running = run_.isRunning();
    if (logActions_)
        logActions_->setUndoState(!running && journal_.empty(), running);
}

void TfrmMain::runLinesArrived(PackedLines &lines)
{
    application.guard([this, &lines] {
        // Measured as they come, so the end of a long run adds no pause; the extent is written
        // once the run has ended. Then the log takes the batch over whole.
        runExtent_ = vastrel::FitLogExtent(
            lines, runExtent_, [this](std::string_view line) { return runMeter_->width(line); });
        runLines_ += static_cast<int>(lines.count());
        listOutput->addLines(std::move(lines));
        showRunProgress();
    });
}

void TfrmMain::runFinished()
{
    const std::exception_ptr fault = run_.takeFault();
    application.guard([this, &fault] {
        // A run cut short by a fault keeps its lines but leaves the extent as it was.
        if (!fault && runExtent_ > listOutput->scrollWidth())
            listOutput->setScrollWidth(runExtent_);
        runMeter_.reset();
        unlockInputs();
        setWindowTitle(toQString(vastrel::MainCaption));
    });
    if (fault)
        application.guard([&fault] { std::rethrow_exception(fault); });
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
        return;
    }
    if (std::exchange(answerDueAfterRun_, false))
        updateCheckFinished();
    if (std::exchange(timerDueAfterRun_, false))
        updatesTimerTimer();
}

void TfrmMain::lockInputs()
{
    focusBeforeRun_ = focusWidget();
    lockedInputs_.clear();
    for (QWidget *input : std::initializer_list<QWidget *>{checkDir, checkFiles, textDir, listFiles,
                                                           btnAddFile, btnDeleteFile, toggleCase,
                                                           btnGo, btnAbout, labelUpdate}) {
        lockedInputs_.emplace_back(input, input->isEnabled());
        input->setEnabled(false);
    }
    focusAfterLock_ = focusWidget();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    cursorBusy_ = true;
}

void TfrmMain::unlockInputs()
{
    if (cursorBusy_) {
        QGuiApplication::restoreOverrideCursor();
        cursorBusy_ = false;
    }
    for (const auto &[input, enabled] : lockedInputs_) {
        if (input)
            input->setEnabled(enabled);
    }
    lockedInputs_.clear();
    // The focus goes back where it was, unless the user has put it elsewhere meanwhile.
    if (focusBeforeRun_ && focusWidget() == focusAfterLock_)
        focusBeforeRun_->setFocus(Qt::OtherFocusReason);
    focusBeforeRun_ = nullptr;
    focusAfterLock_ = nullptr;
    updateUndoAction();
}

void TfrmMain::showRunProgress()
{
    const QString caption = toQString(vastrel::MainCaption);
    setWindowTitle(
        closeAfterRun_
            ? tr("%1 - finishing the run, then closing: %n done", nullptr, runLines_).arg(caption)
            : tr("%1 - renaming: %n done", nullptr, runLines_).arg(caption));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (run_.isRunning()) {
        event->ignore();
        application.guard([this] {
            closeAfterRun_ = true;
            showRunProgress();
        });
        return;
    }
    TForm::closeEvent(event);
}

void TfrmMain::btnAboutClick()
{
    application.guard([] {
        if (!frmAbout)
            throw std::logic_error(tr("The About dialog was not created").toStdString());
        frmAbout->ShowModal(); // the result plays no part
    });
}

void TfrmMain::updatesTimerTimer()
{
    application.guard([this] {
        updatesTimer->stop(); // first, so the check runs once
        if (run_.isRunning()) {
            timerDueAfterRun_ = true;
            return;
        }
        updateCheckPending_ = true;
        updateCheck_.setFuture(QtConcurrent::run(newerBuildPublished, versionFileUrl_,
                                                 downloadLimits_, updateStop_.get_token()));
    });
}

void TfrmMain::updateCheckFinished()
{
    application.guard([this] {
        if (run_.isRunning()) {
            answerDueAfterRun_ = true;
            return;
        }
        updateCheckPending_ = false;
        if (updateCheck_.future().resultCount() > 0 && updateCheck_.result())
            panelUpdate->show();
    });
}

void TfrmMain::labelUpdateClick()
{
    application.guard([] {
        // Nothing is reported when no browser can be started.
        QDesktopServices::openUrl(QUrl(toQString(vastrel::MakerUrl)));
    });
}
