// SPDX-License-Identifier: MIT
#include "forms/t_frm_main.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QShortcut>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/application.h"
#include "app/form_registry.h"
#include "app/png_icon.h"
#include "app/qt_text.h"
#include "controls/t_open_dialog.h"
#include "controls/t_xi_button.h"
#include "controls/t_xi_panel.h"
#include "forms/file_list_follow.h"
#include "forms/log_actions.h"
#include "forms/main_control_rows.h"
#include "forms/main_keyboard.h"
#include "forms/main_margins.h"
#include "forms/t_frm_about.h"
#include "forms/window_drops.h"
#include "product.h"
#include "renaming/rename_run.h"
#include "renaming/undo_run.h"
#include "ui_main.h"

namespace vastrel {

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

} // namespace

// The registered layout: the designed controls from main.ui, the file dialog without a place on
// screen, and the designed position, which uic does not carry for a top-level window.
void applyMainLayout(TForm &form)
{
    auto &window = static_cast<TfrmMain &>(form);
    window.ui_ = std::make_unique<Ui::TfrmMain>();
    Ui::TfrmMain &ui = *window.ui_;
    ui.setupUi(&window);
    window.move(window.property("designedPosition").toPoint());
    // The radio buttons' widths follow their captions in the font at hand (149 and 134 are
    // what the designer's font gave).
    for (QRadioButton *radio : {ui.checkDir, ui.checkFiles})
        radio->resize(radio->sizeHint().width(), radio->height());
    // The glyphs are set here rather than in main.ui, whose loader would have Qt guess their
    // format (see png_icon.h).
    ui.btnAddFile->setIcon(glyphIcon(QStringLiteral("add_files")));
    ui.btnDeleteFile->setIcon(glyphIcon(QStringLiteral("delete_files")));
    ui.btnAbout->setIcon(glyphIcon(QStringLiteral("information")));

    window.OpenDialog1 = new TOpenDialog(&window);
    window.OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    window.OpenDialog1->setOptions(TOpenDialog::ofAllowMultiSelect | TOpenDialog::ofFileMustExist
                                   | TOpenDialog::ofEnableSizing | TOpenDialog::ofViewDetail);

    QObject::connect(&window.updateCheck_.timer(), &QTimer::timeout, &window,
                     &TfrmMain::updatesTimerTimer);
}

namespace {
const bool mainLayoutRegistered = registerFormLayout(QStringLiteral("TFRMMAIN"), applyMainLayout);
} // namespace

TfrmMain::TfrmMain() : run_(*this), updateCheck_(*this, [this] { return run_.isRunning(); })
{
    connect(&run_, &WindowRun::progressed, this,
            [this] { application.guard([this] { showRunProgress(); }); });
    connect(&run_, &WindowRun::ended, this, &TfrmMain::runEnded);
}

TfrmMain::~TfrmMain()
{
    updateCheck_.stop();
    run_.abandon();
    // The drops watch the window's events, which go on while the base class closes it, after
    // the controls they read are gone.
    delete drops_;
    drops_ = nullptr;
}

void TfrmMain::setDirectory(const QString &folder) { ui_->textDir->setText(folder); }
void TfrmMain::setVersionFileUrl(const std::string &url) { updateCheck_.setVersionFileUrl(url); }
void TfrmMain::setDownloadLimits(const DownloadLimits &limits)
{
    updateCheck_.setDownloadLimits(limits);
}
bool TfrmMain::updateCheckPending() const { return updateCheck_.isPending(); }
bool TfrmMain::isRunning() const { return run_.isRunning(); }

QList<QWidget *> TfrmMain::panelControls() const
{
    return mainControls(*this, [](const MainControl &row) { return row.onPanel(); });
}

QList<QWidget *> TfrmMain::inputs() const
{
    return mainControls(*this, [](const MainControl &row) { return row.lockedByRun(); });
}

QList<QWidget *> TfrmMain::tabOrder() const { return mainTabOrder(*this); }

void TfrmMain::FormCreate()
{
    application.guard([this] {
        Ui::TfrmMain &ui = *ui_;
        const MainMargins &margins = MainWindowMargins;
        application.setTitle(toQString(ProductName));
        setWindowTitle(toQString(MainCaption));

        panelMain = new TXiPanel(this);
        panelMain->setObjectName(QStringLiteral("panelMain"));
        alignClient(panelMain);
        panelMain->setBorderStyle(BorderStyle::bsNone);
        panelMain->setBevelInner(BevelCut::bvNone);
        panelMain->setBevelOuter(BevelCut::bvNone);
        panelMain->setColorScheme(ColorScheme::csSky);
        panelMain->show();

        for (QWidget *control : panelControls())
            moveOnto(control, panelMain);

        ui.toggleCase->setChecked(false);
        ui.toggleCase->setText(tr("Lowercase"));

        // While the file list has the focus, these keys do the speed buttons' work.
        const auto listKey = [this, &ui](QKeySequence key, void (TfrmMain::*handler)()) {
            auto *shortcut = new QShortcut(key, ui.listFiles, nullptr, nullptr, Qt::WidgetShortcut);
            connect(shortcut, &QShortcut::activated, this, handler);
        };
        listKey(QKeySequence(Qt::Key_Delete), &TfrmMain::btnDeleteFileClick);
        listKey(QKeySequence(Qt::Key_Backspace), &TfrmMain::btnDeleteFileClick);
        listKey(QKeySequence(Qt::Key_Insert), &TfrmMain::btnAddFileClick);

        logActions_ = new LogActions(ui.listOutput, this);
        connect(logActions_, &LogActions::undoRequested, this, &TfrmMain::undoLastRun);
        drops_ = new WindowDrops(*this, ui);

        btnGo = new TXiButton(panelMain);
        btnGo->setObjectName(QStringLiteral("btnGo"));
        btnGo->setGeometry(property("btnGoGeometry").toRect());
        btnGo->setText(tr("Go"));
        btnGo->setColorScheme(ColorScheme::csNeoGrass);
        btnGo->setFocusPolicy(Qt::StrongFocus);
        connect(btnGo, &TXiButton::clicked, this, &TfrmMain::btnGoClick);
        btnGo->show();

        panelUpdate = new TXiPanel(panelMain);
        panelUpdate->setObjectName(QStringLiteral("panelUpdate"));
        setHeight(panelUpdate, property("panelUpdateHeight").toInt());
        setTop(panelUpdate, height() - (panelUpdate->height() + margins.bottom));
        setWidth(panelUpdate, width() / 2);
        setLeft(panelUpdate, width() / 2 - panelUpdate->width() / 2);
        panelUpdate->setColorScheme(ColorScheme::csRose);

        moveOnto(ui.labelUpdate, panelUpdate);
        alignClient(ui.labelUpdate);
        ui.labelUpdate->setAlignment(Qt::AlignCenter);
        ui.labelUpdate->setText(tr("A new version is available"));

        panelUpdate->hide();
        updateCheck_.setNotice(panelUpdate);
        setUpMainKeyboard(ui, *this);

        updateCheck_.timer().start();
    });
}

void TfrmMain::FormResize()
{
    application.guard([this] {
        const Ui::TfrmMain &ui = *ui_;
        const MainMargins &margins = MainWindowMargins;
        const int cw = width();
        const int ch = height();
        const int bottomRowHeight = btnGo->height();
        const auto bottomRowTop = [&](QWidget *w) {
            setTop(w, ch - (w->height() + margins.bottom));
        };
        const auto atRightMargin = [&](QWidget *w) {
            setLeft(w, cw - (w->width() + margins.right));
        };
        // The layout rule, control by control as its row says; the file list's row comes before
        // its buttons', which follow its right edge.
        for (const MainControl &row : mainControls()) {
            QWidget *w = mainControl(*this, row);
            switch (w ? row.resize : ResizeRule::None) {
            case ResizeRule::None:
                break;
            case ResizeRule::FillWidthAndHeight:
                setHeight(w, ch - w->y()
                                 - (bottomRowHeight + margins.bottom + margins.aboveBottomRow));
                [[fallthrough]];
            case ResizeRule::FillWidth:
                setWidth(w, cw - 2 * w->x());
                break;
            case ResizeRule::BesideFileList:
                setLeft(w, ui.listFiles->x() + ui.listFiles->width());
                break;
            case ResizeRule::Bottom:
                bottomRowTop(w);
                break;
            case ResizeRule::BottomRight:
                bottomRowTop(w);
                atRightMargin(w);
                break;
            case ResizeRule::BottomCentre:
                bottomRowTop(w);
                setLeft(w, cw / 2 - w->width() / 2);
                break;
            case ResizeRule::Right:
                atRightMargin(w);
                break;
            }
        }
    });
}

void TfrmMain::FormDestroy()
{
    application.guard([this] {
        updateCheck_.stop(); // the notice it could show is about to go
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
        if (ui_->checkDir->isChecked())
            enableModeInputs(RenameMode::Directory);
    });
}

void TfrmMain::checkFilesChange()
{
    application.guard([this] {
        if (ui_->checkFiles->isChecked())
            enableModeInputs(RenameMode::IndividualFiles);
    });
}

void TfrmMain::enableModeInputs(RenameMode mode)
{
    const bool files = mode == RenameMode::IndividualFiles;
    ui_->textDir->setEnabled(!files);
    ui_->listFiles->setEnabled(files);
    ui_->btnAddFile->setEnabled(files);
    ui_->btnDeleteFile->setEnabled(files);
}

void TfrmMain::toggleCaseChange()
{
    application.guard([this] {
        ui_->toggleCase->setText(ui_->toggleCase->isChecked() ? tr("Uppercase") : tr("Lowercase"));
    });
}

void TfrmMain::btnAddFileClick()
{
    application.guard([this] {
        if (OpenDialog1->execute(this))
            ui_->listFiles->addItems(OpenDialog1->files());
    });
}

void TfrmMain::btnDeleteFileClick()
{
    application.guard([this] {
        // From the bottom up, so the indices still to be examined stay valid.
        for (int i = ui_->listFiles->count() - 1; i >= 0; --i) {
            if (ui_->listFiles->isSelected(i))
                ui_->listFiles->deleteItem(i);
        }
    });
}

void TfrmMain::btnGoClick()
{
    application.guard([this] {
        if (run_.isRunning())
            return;
        // Only the last run can be undone: once this one has attempted something, its journal
        // takes the place of the one before.
        runJournal_ = RunJournal(fileServices_ ? nullptr : &systemEntryIdentities());
        startRun([request = renameRequest(), &files = files(),
                  journal = &runJournal_](const AttemptSink &onAttempt) {
            RenameRun(request, files, onAttempt, journal);
        });
    });
}

void TfrmMain::undoLastRun()
{
    application.guard([this] {
        if (run_.isRunning() || journal_.empty())
            return;
        // The undo's own renames become the journal, so that undoing again redoes the run. The
        // journal undone stays as it is while the undo runs (no handler changes it meanwhile).
        runJournal_ = RunJournal(journal_.identities());
        startRun([done = &journal_, &files = files(), undone = &runJournal_](
                     const AttemptSink &onAttempt) { UndoRun(*done, files, onAttempt, *undone); });
    });
}

RenameRequest TfrmMain::renameRequest() const
{
    RenameRequest request;
    request.renameMode =
        ui_->checkDir->isChecked() ? RenameMode::Directory : RenameMode::IndividualFiles;
    request.caseMode = ui_->toggleCase->isChecked() ? CaseMode::Upper : CaseMode::Lower;
    request.directoryText = ui_->textDir->text().toStdString();
    // The list holds its lines as UTF-8 already: each path is copied once, not decoded and
    // encoded again.
    const PackedLines &entries = ui_->listFiles->lines();
    request.fileList.reserve(static_cast<std::size_t>(entries.count()));
    for (const std::string_view entry : entries)
        request.fileList.emplace_back(entry);
    return request;
}

FileServices &TfrmMain::files() const
{
    return fileServices_ ? *fileServices_ : systemFileServices();
}

void TfrmMain::startRun(WindowRun::Job job)
{
    run_.start(*ui_->listOutput, inputs(), std::move(job));
    updateUndoAction();
    showRunProgress();
}

void TfrmMain::runEnded(const std::exception_ptr &fault)
{
    application.guard([this] {
        // A run that attempted nothing (no line) leaves the last one's undo in place.
        if (run_.linesDone() > 0) {
            journal_ = std::move(runJournal_);
            followRenames(*ui_->listFiles, journal_);
        }
        runJournal_.clear();
        updateUndoAction();
        setWindowTitle(toQString(MainCaption));
    });
    if (fault)
        application.guard([&fault] { std::rethrow_exception(fault); });
    if (std::exchange(closeAfterRun_, false)) {
        close();
        return;
    }
    updateCheck_.runEnded();
}

void TfrmMain::updateUndoAction()
{
    // The worker writes the journal while it runs: it is looked at only when none is under way.
    const bool running = run_.isRunning();
    if (logActions_)
        logActions_->setUndoState(!running && journal_.empty(), running);
}

void TfrmMain::showRunProgress()
{
    const QString caption = toQString(MainCaption);
    const int done = run_.linesDone();
    setWindowTitle(
        closeAfterRun_
            ? tr("%1 - finishing the run, then closing: %n done", nullptr, done).arg(caption)
            : tr("%1 - renaming: %n done", nullptr, done).arg(caption));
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
    application.guard([this] { updateCheck_.tick(); });
}

void TfrmMain::labelUpdateClick()
{
    application.guard([] {
        // Nothing is reported when no browser can be started.
        QDesktopServices::openUrl(QUrl(toQString(MakerUrl)));
    });
}

} // namespace vastrel
