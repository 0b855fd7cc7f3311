// SPDX-License-Identifier: MIT
#pragma once
// The places a window's layout file (main.ui, about.ui, built into the test support as
// ":/layouts/NAME.ui") gives its controls, read without making a window: the designed geometry
// of each control, and the window's own designed position and the places of the controls its
// FormCreate adds (kept there as properties of the window).

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

class DesignedLayout {
public:
    // "main" or "about".
    explicit DesignedLayout(const QString &name);

    // A control's designed geometry; the top-level widget's is its size at 0, 0.
    QRect rect(const QString &widget) const;
    // A property of the top-level widget (a point, rect or number).
    QVariant windowProperty(const QString &property) const;
    QPoint position() const { return windowProperty(QStringLiteral("designedPosition")).toPoint(); }
    QSize size() const { return rect(top_).size(); }

private:
    QString top_;
    QHash<QString, QHash<QString, QVariant>> properties_; // by widget, then by property
};
