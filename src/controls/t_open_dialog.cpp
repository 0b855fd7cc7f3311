// SPDX-License-Identifier: MIT
#include "controls/t_open_dialog.h"

#include <QDir>
#include <QFileDialog>

#include "controls/dialog_settings.h"

namespace vastrel {

namespace {

// Asks for files to open and keeps the chosen paths until the next execute(). The function held
// here is shared by every dialog object and, when set, answers in place of the system dialog.
// Otherwise execute() builds a QFileDialog, lets prepare() apply the title, filter and options,
// and runs it modally, so options must be set beforehand.
TOpenDialog::Answer &answerSeam()
{
    static TOpenDialog::Answer answer;
    return answer;
}

} // namespace

TOpenDialog::TOpenDialog(QObject *owner) : QObject(owner) {}

void TOpenDialog::setOptions(Options options) { options_ = options; }

TOpenDialog::Options TOpenDialog::options() const { return options_; }

QStringList TOpenDialog::files() const { return files_; }

void TOpenDialog::setAnswer(Answer answer) { answerSeam() = std::move(answer); }

QString TOpenDialog::title() const { return tr("Open existing file"); }

QString TOpenDialog::filter() const
{
#ifdef Q_OS_WIN
    return tr("All File Types(*.*)");
#else
    // "*.*" would hide every name without a dot here.
    return tr("All File Types(*)");
#endif
}

void TOpenDialog::prepare(QFileDialog &dialog) const
{
    dialog.setWindowTitle(title());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Multiple selection wins when both flags are set, and ExistingFiles still demands files that
    // exist; with neither flag, a name that does not exist yet is accepted.
    if (options_ & ofAllowMultiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (options_ & ofFileMustExist)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(options_ & ofViewDetail ? QFileDialog::Detail : QFileDialog::List);
    dialog.setSizeGripEnabled(options_.testFlag(ofEnableSizing));
    dialog.setNameFilters({filter()});
}

bool TOpenDialog::execute(QWidget *parent)
{
    // Emptied before either path, so a cancel leaves no files from an earlier run.
    files_.clear();
    if (answerSeam()) {
        const std::optional<QStringList> answer = answerSeam()(*this);
        if (!answer)
            return false;
        files_ = *answer;
        return true;
    }
    const FileDialogSettingsRestorer restorer; // outlives the dialog, which saves as it goes
    QFileDialog dialog(parent);
    prepare(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Qt reports paths with forward slashes; on Windows C:/a/b is stored with backslashes.
    for (const QString &path : dialog.selectedFiles())
        files_.append(QDir::toNativeSeparators(path));
    return true;
}

} // namespace vastrel
