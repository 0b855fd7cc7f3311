// SPDX-License-Identifier: MIT
#pragma once
// The main window's designed controls, found by their object names as any tool that inspects a
// window finds them: the window keeps its controls to itself.

#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>
#include <string>

#include "controls/t_directory_edit.h"
#include "controls/t_list_box.h"
#include "controls/t_open_dialog.h"
#include "controls/t_toggle_box.h"
#include "forms/t_frm_main.h"
#include "forms/t_label.h"

namespace vastrel {

struct MainControls {
    QRadioButton *checkDir;
    QRadioButton *checkFiles;
    TDirectoryEdit *textDir;
    TListBox *listFiles;
    QToolButton *btnAddFile;
    QToolButton *btnDeleteFile;
    TListBox *listOutput;
    TToggleBox *toggleCase;
    TLabel *labelUpdate;
    QToolButton *btnAbout;
    TOpenDialog *OpenDialog1;
    QTimer *updatesTimer;
};

// The object of that name and class in `window`; a window without it fails the test that asks.
template <class T> T *foundIn(const QObject &window, const char *name)
{
    if (T *found = window.findChild<T *>(QLatin1String(name)))
        return found;
    throw std::logic_error(std::string("the window has no ") + name);
}

inline MainControls mainControlsOf(const QObject &window)
{
    return {
        foundIn<QRadioButton>(window, "checkDir"),   foundIn<QRadioButton>(window, "checkFiles"),
        foundIn<TDirectoryEdit>(window, "textDir"),  foundIn<TListBox>(window, "listFiles"),
        foundIn<QToolButton>(window, "btnAddFile"),  foundIn<QToolButton>(window, "btnDeleteFile"),
        foundIn<TListBox>(window, "listOutput"),     foundIn<TToggleBox>(window, "toggleCase"),
        foundIn<TLabel>(window, "labelUpdate"),      foundIn<QToolButton>(window, "btnAbout"),
        foundIn<TOpenDialog>(window, "OpenDialog1"), foundIn<QTimer>(window, "updatesTimer")};
}

// The controls of frmMain, found afresh: the window may have been made anew since.
inline MainControls ui() { return mainControlsOf(*frmMain); }

} // namespace vastrel
