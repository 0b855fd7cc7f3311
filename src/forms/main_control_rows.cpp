// SPDX-License-Identifier: MIT
#include "forms/main_control_rows.h"

#include <QCoreApplication>
#include <QWidget>
#include <array>
#include <cstring>

#include "controls/t_directory_edit.h"

namespace vastrel {

namespace {

const char *const modeKeys =
    QT_TRANSLATE_NOOP("MainKeyboard", "Up and Down switch between the two modes.");

// The toggle's name stays while its caption follows the state. The style shows no focus on the
// speed buttons, nor on a radio button here (whose rectangle takes in its caption); a list shows
// it only on its current line, which an empty one lacks; the toggle marks it faintly. Go and the
// notice's panel are made by FormCreate.
const std::array rows{
    MainControl{.name = "checkDir",
                .description = modeKeys,
                .onPanel = true,
                .tabStop = true,
                .lockedByRun = true,
                .focusInset = 0,
                .focusWidth = 1},
    MainControl{.name = "checkFiles",
                .description = modeKeys,
                .onPanel = true,
                .tabStop = true,
                .lockedByRun = true,
                .focusInset = 0,
                .focusWidth = 1},
    MainControl{.name = "textDir",
                .accessibleName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Directory"),
                .onPanel = true,
                .tabStop = true,
                .lockedByRun = true,
                .resize = ResizeRule::FillWidth},
    // Part of the directory field: locked with it, and moved with it.
    MainControl{.name = "textDir.browse", .tabStop = true, .focusInset = 1, .focusWidth = 1},
    MainControl{
        .name = "listFiles",
        .accessibleName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Files to rename"),
        .description = QT_TRANSLATE_NOOP(
            "MainKeyboard", "Insert adds files; Delete or Backspace removes the selected ones."),
        .onPanel = true,
        .tabStop = true,
        .lockedByRun = true,
        .focusInset = 0,
        .focusWidth = 2,
        .resize = ResizeRule::FillWidth},
    MainControl{
        .name = "btnAddFile",
        .accessibleName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Add files"),
        .description = QT_TRANSLATE_NOOP(
            "MainKeyboard", "Space opens the file chooser; Insert in the file list does too."),
        .onPanel = true,
        .tabStop = true,
        .lockedByRun = true,
        .focusInset = 1,
        .focusWidth = 1,
        .resize = ResizeRule::BesideFileList},
    MainControl{.name = "btnDeleteFile",
                .accessibleName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Remove selected files"),
                .description = QT_TRANSLATE_NOOP("MainKeyboard",
                                                 "Space removes the selected files from the list; "
                                                 "Delete in the file list does too."),
                .onPanel = true,
                .tabStop = true,
                .lockedByRun = true,
                .focusInset = 1,
                .focusWidth = 1,
                .resize = ResizeRule::BesideFileList},
    // Not locked: it can be read and scrolled while a run works.
    MainControl{.name = "listOutput",
                .accessibleName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Log"),
                .description = QT_TRANSLATE_NOOP(
                    "MainKeyboard", "One line per rename; the arrow keys move through the lines."),
                .onPanel = true,
                .tabStop = true,
                .focusInset = 0,
                .focusWidth = 2,
                .resize = ResizeRule::FillWidthAndHeight},
    MainControl{.name = "toggleCase",
                .accessibleName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Upper case"),
                .description = QT_TRANSLATE_NOOP("MainKeyboard",
                                                 "Space switches between upper and lower case."),
                .onPanel = true,
                .tabStop = true,
                .lockedByRun = true,
                .focusInset = 3,
                .focusWidth = 1,
                .resize = ResizeRule::Bottom},
    MainControl{.name = "btnGo",
                .description = QT_TRANSLATE_NOOP("MainKeyboard", "Enter or Space renames."),
                .tabStop = true,
                .lockedByRun = true,
                .resize = ResizeRule::BottomRight},
    // Beside the caption, but the least used: last for Tab.
    MainControl{.name = "btnAbout",
                .accessibleName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "About"),
                .description = QT_TRANSLATE_NOOP("MainKeyboard",
                                                 "Space opens the About dialog; Escape closes it."),
                .onPanel = true,
                .tabStop = true,
                .lockedByRun = true,
                .focusInset = 1,
                .focusWidth = 1,
                .resize = ResizeRule::Right},
    MainControl{.name = "panelUpdate", .resize = ResizeRule::BottomCentre},
    // The notice's label locks in place of its panel, which it fills.
    MainControl{.name = "labelUpdate", .lockedByRun = true},
};

} // namespace

std::span<const MainControl> mainControls() { return rows; }

QString accessibleNameOf(const MainControl &row)
{
    return row.accessibleName ? QCoreApplication::translate("vastrel::TfrmMain", row.accessibleName)
                              : QString();
}

QString descriptionOf(const MainControl &row)
{
    return row.description ? QCoreApplication::translate("MainKeyboard", row.description)
                           : QString();
}

QWidget *mainControl(const QWidget &window, const MainControl &row)
{
    if (std::strcmp(row.name, "textDir.browse") == 0) {
        const auto *field = window.findChild<TDirectoryEdit *>(QStringLiteral("textDir"));
        return field ? field->browseButton() : nullptr;
    }
    return window.findChild<QWidget *>(QLatin1String(row.name));
}

} // namespace vastrel
