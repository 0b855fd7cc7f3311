// SPDX-License-Identifier: MIT
#pragma once
// The open-file dialog: options as the window sets them, execute() shows it, files() holds
// the chosen paths in the dialog's order (empty at each opening).

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace vastrel {

class TOpenDialog : public QObject {
    Q_OBJECT
public:
    enum Option {
        ofAllowMultiSelect = 0x1,
        ofFileMustExist = 0x2,
        ofEnableSizing = 0x4,
        ofViewDetail = 0x8,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit TOpenDialog(QObject *owner = nullptr);

    void setOptions(Options options);
    Options options() const;
    QStringList files() const;
    bool execute(QWidget *parent); // true when the user accepted

    QString title() const;                   // "Open existing file"
    QString filter() const;                  // the one file-type choice, listing every file
    void prepare(QFileDialog &dialog) const; // title, filter and options onto a dialog

    // Seam for tests: answers the dialog instead of the system one; nullopt means cancel.
    using Answer = std::function<std::optional<QStringList>(const TOpenDialog &dialog)>;
    static void setAnswer(Answer answer); // empty: the real dialog

private:
    Options options_;
    QStringList files_;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenDialog::Options)

} // namespace vastrel
