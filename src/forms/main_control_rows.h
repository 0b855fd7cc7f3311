// SPDX-License-Identifier: MIT
#pragma once
// The main window's controls, one row each: every list of them the window keeps (the controls
// FormCreate moves onto the panel, the ones a run locks, the tab order, what assistive technology
// is told, the focus frames, which of them the layout rule moves) is read from these rows. A new
// control is a row here and its handler.

#include <QList>
#include <QString>
#include <span>

class QWidget;

namespace vastrel {

// What the layout rule does with a control when the window's client area changes size (the rule
// itself is TfrmMain::FormResize).
enum class ResizeRule {
    None,
    FillWidth,          // as wide as the client area, less its left margin on both sides
    FillWidthAndHeight, // FillWidth, and down to the bottom row
    BesideFileList,     // follows the file list's right edge
    Bottom,             // stays in the bottom row
    BottomRight,        // stays in the bottom row, at the right margin
    BottomCentre,       // stays in the bottom row, centred
    Right,              // stays at the right margin
};

struct MainControl {
    enum Flag : unsigned {
        OnPanel = 1,     // designed in main.ui and moved onto panelMain by FormCreate
        TabStop = 2,     // a stop of Tab; the rows are in the order Tab visits them
        LockedByRun = 4, // takes no input while a run is under way
    };
    // A focus rectangle (FocusFrame::attach) this far inside the control and this wide; width 0:
    // none, the control shows its focus itself.
    struct Frame {
        int inset = 0;
        int width = 0;
    };

    // The object name; "textDir.browse" is the directory field's browse button.
    const char *name;
    // Texts for assistive technology, translated at run time; null: none (a name then comes from
    // the caption).
    const char *accessibleName;
    const char *description;
    unsigned flags;
    Frame focusFrame;
    ResizeRule resize;

    bool onPanel() const { return flags & OnPanel; }
    bool tabStop() const { return flags & TabStop; }
    bool lockedByRun() const { return flags & LockedByRun; }
};

std::span<const MainControl> mainControls();

// The row's control in the main window; null until FormCreate has made it.
QWidget *mainControl(const QWidget &window, const MainControl &row);
// The row's texts for assistive technology in the language at hand; empty where it has none.
QString accessibleNameOf(const MainControl &row);
QString descriptionOf(const MainControl &row);

// The controls of the rows that answer `which`, in the rows' order; those not made yet left out.
template <class Which> QList<QWidget *> mainControls(const QWidget &window, Which which)
{
    QList<QWidget *> controls;
    for (const MainControl &row : mainControls()) {
        if (QWidget *control = which(row) ? mainControl(window, row) : nullptr)
            controls.append(control);
    }
    return controls;
}

} // namespace vastrel
