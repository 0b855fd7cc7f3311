// SPDX-License-Identifier: MIT
#pragma once
// Small pieces the window tests share: a colour comparison for pictures of painted windows and a
// stand-in for the system's URL handler.

#include <QColor>
#include <QList>
#include <QObject>
#include <QUrl>

// Whether each channel of actual is within tolerance of expected's.
bool near(QColor actual, QColor expected, int tolerance = 2);

// Stands in for the system's URL handler.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};
