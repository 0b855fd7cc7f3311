// SPDX-License-Identifier: MIT
#pragma once
// Gradient panel: a vertical (or horizontal) two-colour gradient recomputed for the current
// size, an optional 1-pixel border and inner/outer bevels. The contents margins equal the
// border plus bevel widths, so alignClient() children stand inside the frame. The scheme's text
// colours go to the panel's palette, so labels and radio buttons on it stay readable whatever
// the desktop's colours. On a light desktop the other controls on it keep the desktop's own
// colours; on a dark one (a dark theme, say) they take light ones that fit the light panel, so
// a field, a list or a radio button's mark is not a dark hole in it and checked and unchecked
// still look apart.

#include <QWidget>

#include "controls/color_scheme.h"
#include "controls/gradient_fill.h"

namespace vastrel {

enum class BevelCut { bvNone, bvLowered, bvRaised };
enum class BorderStyle { bsNone, bsSingle };

class TXiPanel : public QWidget {
    Q_OBJECT
public:
    explicit TXiPanel(QWidget *parent = nullptr);

    void setColorScheme(ColorScheme scheme);
    ColorScheme colorScheme() const;
    void setBevelInner(BevelCut cut);
    void setBevelOuter(BevelCut cut);               // default bvRaised
    void setBevelWidth(int width);                  // default 1
    void setBorderStyle(BorderStyle style);         // default bsNone
    void setFillDirection(FillDirection direction); // default fdVertical
    BevelCut bevelInner() const;
    BevelCut bevelOuter() const;
    int bevelWidth() const;
    BorderStyle borderStyle() const;
    FillDirection fillDirection() const;
    int frameWidth() const; // border plus bevels: the contents margin on every side

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateMargins();
    void applyTextColors();
    bool applyingColors_ = false;
    ColorScheme scheme_ = ColorScheme::csSky;
    BevelCut inner_ = BevelCut::bvNone;
    BevelCut outer_ = BevelCut::bvRaised;
    int bevelWidth_ = 1;
    BorderStyle border_ = BorderStyle::bsNone;
    FillDirection direction_ = FillDirection::fdVertical;
};

// Align alClient: keeps the widget filling its parent's contentsRect() from now on,
// following every resize of the parent.
void alignClient(QWidget *widget);

} // namespace vastrel
