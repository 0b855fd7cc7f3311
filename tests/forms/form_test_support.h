// SPDX-License-Identifier: MIT
#pragma once
// Small pieces the window tests share: the main window shown, a colour comparison for pictures
// of painted windows, the contrast of two colours and a dark desktop's palette, and a stand-in
// for the system's URL handler.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QUrl>

#include <string>

namespace vastrel {
class TfrmMain;
}

// An address for the update check where the loopback refuses: the check, should it fire, fails
// at once and silently.
std::string refusedVersionUrl();

// Shows the main window, its update check on refusedVersionUrl(), and waits until it is exposed;
// false when it is not in time.
bool showMainWindow(vastrel::TfrmMain *form);

// The same, and waits until it is the active window as well.
bool showActiveMainWindow(vastrel::TfrmMain *form);

// Whether each channel of actual is within tolerance of expected's.
bool near(QColor actual, QColor expected, int tolerance = 2);

// The contrast ratio of the accessibility guidelines (WCAG), from 1 to 21.
double contrast(QColor a, QColor b);

// A desktop with dark colours, as a dark GTK theme gives them.
QPalette darkPalette();

// Stands in for the system's URL handler.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};
