// SPDX-License-Identifier: MIT
#include "forms/main_control_rows.h"

#include <QCoreApplication>
#include <QWidget>
#include <array>
#include <cstring>

#include "controls/t_directory_edit.h"

namespace vastrel {

namespace {

// The texts for assistive technology: the names under the window's context, the keys under
// their own.
const char *const dirName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Directory");
const char *const filesName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Files to rename");
const char *const addName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Add files");
const char *const deleteName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Remove selected files");
const char *const logName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Log");
const char *const aboutName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "About");
// The toggle's name stays while its caption follows the state.
const char *const caseName = QT_TRANSLATE_NOOP("vastrel::TfrmMain", "Upper case");

const char *const modeKeys =
    QT_TRANSLATE_NOOP("MainKeyboard", "Up and Down switch between the two modes.");
const char *const filesKeys = QT_TRANSLATE_NOOP(
    "MainKeyboard", "Insert adds files; Delete or Backspace removes the selected ones.");
const char *const addKeys = QT_TRANSLATE_NOOP(
    "MainKeyboard", "Space opens the file chooser; Insert in the file list does too.");
const char *const deleteKeys = QT_TRANSLATE_NOOP(
    "MainKeyboard",
    "Space removes the selected files from the list; Delete in the file list does too.");
const char *const logKeys = QT_TRANSLATE_NOOP(
    "MainKeyboard", "One line per rename; the arrow keys move through the lines, Shift extends the "
                    "selection, Ctrl+A selects every line, Ctrl+C copies the selected ones and "
                    "Ctrl+Shift+C all of them; Shift+F10 opens the menu.");
const char *const caseKeys =
    QT_TRANSLATE_NOOP("MainKeyboard", "Space switches between upper and lower case.");
const char *const goKeys = QT_TRANSLATE_NOOP("MainKeyboard", "Enter or Space renames.");
const char *const aboutKeys =
    QT_TRANSLATE_NOOP("MainKeyboard", "Space opens the About dialog; Escape closes it.");

using enum ResizeRule;
constexpr unsigned OnPanel = MainControl::OnPanel, Tab = MainControl::TabStop,
                   Locked = MainControl::LockedByRun;

// In the order Tab visits them; AT: assistive technology. The focus frame (inset, width): the style
// shows no focus on the speed buttons, nor on a radio button here (whose rectangle takes in its
// caption); a list shows it only on its current line, which an empty one lacks; the toggle marks it
// faintly. The browse button is part of the directory field (locked and moved with it); the log is
// left free, to be read and scrolled while a run works; Go and the notice's panel are made by
// FormCreate, and the notice's label locks in place of its panel; About stands beside the caption
// but, the least used, comes last for Tab.
// clang-format off
const std::array rows{
    //          object name       AT name     AT keys     where and when              frame   resize
    MainControl{"checkDir",       nullptr,    modeKeys,   OnPanel | Tab | Locked,     {0, 1}, None},
    MainControl{"checkFiles",     nullptr,    modeKeys,   OnPanel | Tab | Locked,     {0, 1}, None},
    MainControl{"textDir",        dirName,    nullptr,    OnPanel | Tab | Locked,     {},     FillWidth},
    MainControl{"textDir.browse", nullptr,    nullptr,    Tab,                        {1, 1}, None},
    MainControl{"listFiles",      filesName,  filesKeys,  OnPanel | Tab | Locked,     {0, 2}, FillWidth},
    MainControl{"btnAddFile",     addName,    addKeys,    OnPanel | Tab | Locked,     {1, 1}, BesideFileList},
    MainControl{"btnDeleteFile",  deleteName, deleteKeys, OnPanel | Tab | Locked,     {1, 1}, BesideFileList},
    MainControl{"listOutput",     logName,    logKeys,    OnPanel | Tab,              {0, 2}, FillWidthAndHeight},
    MainControl{"toggleCase",     caseName,   caseKeys,   OnPanel | Tab | Locked,     {3, 1}, Bottom},
    MainControl{"btnGo",          nullptr,    goKeys,     Tab | Locked,               {},     BottomRight},
    MainControl{"btnAbout",       aboutName,  aboutKeys,  OnPanel | Tab | Locked,     {1, 1}, Right},
    MainControl{"panelUpdate",    nullptr,    nullptr,    0,                          {},     BottomCentre},
    MainControl{"labelUpdate",    nullptr,    nullptr,    Locked,                     {},     None},
};
// clang-format on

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
