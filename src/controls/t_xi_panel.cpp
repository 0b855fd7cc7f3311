// SPDX-License-Identifier: MIT
#include "controls/t_xi_panel.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace vastrel {

TXiPanel::TXiPanel(QWidget *parent) : QWidget(parent)
{
    // The whole face is painted here, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateMargins();
    applyTextColors();
}

void TXiPanel::setColorScheme(ColorScheme scheme)
{
    scheme_ = scheme;
    applyTextColors();
    update();
}

namespace {

// A desktop whose windows or fields are dark: its colours are meant for dark surroundings.
bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128
           || palette.color(QPalette::Base).lightness() < 128;
}

// Light colours for every control on a light panel; the desktop's selection colours stay, as
// they are meant to stand out on fields of either kind.
QPalette lightPalette(const QPalette &desktop)
{
    QPalette light(QColor(239, 239, 239), QColor(239, 239, 239));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            light.setColor(group, role, desktop.color(group, role));
    }
    return light;
}

} // namespace

void TXiPanel::applyTextColors()
{
    const QPalette desktop =
        parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    // On a light desktop only the role of text drawn straight on the panel: the other roles stay
    // unset and follow the desktop's, even as it changes.
    QPalette palette = isDark(desktop) ? lightPalette(desktop) : QPalette();
    const PanelColors colors = panelColors(scheme_);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, colors.text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colors.disabledText);
    applyingColors_ = true;
    setPalette(palette);
    applyingColors_ = false;
}

bool TXiPanel::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        // The desktop's colours, or the parent's, may have turned dark or light.
        if (!applyingColors_)
            applyTextColors();
        break;
    default:
        break;
    }
    return result;
}

ColorScheme TXiPanel::colorScheme() const { return scheme_; }

void TXiPanel::setBevelInner(BevelCut cut)
{
    inner_ = cut;
    updateMargins();
}

void TXiPanel::setBevelOuter(BevelCut cut)
{
    outer_ = cut;
    updateMargins();
}

void TXiPanel::setBevelWidth(int width)
{
    bevelWidth_ = std::max(0, width);
    updateMargins();
}

void TXiPanel::setBorderStyle(BorderStyle style)
{
    border_ = style;
    updateMargins();
}

void TXiPanel::setFillDirection(FillDirection direction)
{
    direction_ = direction;
    update();
}

BevelCut TXiPanel::bevelInner() const { return inner_; }
BevelCut TXiPanel::bevelOuter() const { return outer_; }
int TXiPanel::bevelWidth() const { return bevelWidth_; }
BorderStyle TXiPanel::borderStyle() const { return border_; }
FillDirection TXiPanel::fillDirection() const { return direction_; }

int TXiPanel::frameWidth() const
{
    int width = border_ == BorderStyle::bsSingle ? 1 : 0;
    if (outer_ != BevelCut::bvNone)
        width += bevelWidth_;
    if (inner_ != BevelCut::bvNone)
        width += bevelWidth_;
    return width;
}

void TXiPanel::updateMargins()
{
    const int m = frameWidth();
    setContentsMargins(m, m, m, m);
    update();
}

namespace {

// One bevel ring of `width` pixels just inside `rect`; returns the rect inside it.
QRect paintBevel(QPainter &painter, QRect rect, BevelCut cut, int width, const PanelColors &colors)
{
    if (cut == BevelCut::bvNone)
        return rect;
    const QColor &topLeft = cut == BevelCut::bvRaised ? colors.bevelLight : colors.bevelDark;
    const QColor &bottomRight = cut == BevelCut::bvRaised ? colors.bevelDark : colors.bevelLight;
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        // Right and bottom edges last, so they own the top-right and bottom-left corners, as
        // a raised frame casts its shadow.
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

} // namespace

void TXiPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const PanelColors colors = panelColors(scheme_);
    QRect rect = this->rect();
    if (border_ == BorderStyle::bsSingle && !rect.isEmpty()) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    rect = paintBevel(painter, rect, outer_, bevelWidth_, colors);
    rect = paintBevel(painter, rect, inner_, bevelWidth_, colors);
    fillGradient(painter, rect, colors.gradientTop, colors.gradientBottom, direction_,
                 event->rect());
}

namespace {

// Keeps one widget filling its parent's contentsRect(); lives as the widget's child, so it
// goes with the widget, and moves its watch when the widget changes parent.
class AlignClientKeeper : public QObject {
public:
    explicit AlignClientKeeper(QWidget *widget) : QObject(widget), widget_(widget)
    {
        widget_->installEventFilter(this);
        watch(widget_->parentWidget());
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget_) {
            if (event->type() == QEvent::ParentChange) {
                watch(widget_->parentWidget());
                apply();
            }
        } else if (watched == parent_) {
            switch (event->type()) {
            case QEvent::Resize:
            case QEvent::ContentsRectChange:
            case QEvent::Show:
                apply();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void watch(QWidget *parent)
    {
        if (parent_)
            parent_->removeEventFilter(this);
        parent_ = parent;
        if (parent_)
            parent_->installEventFilter(this);
    }

    void apply()
    {
        if (parent_)
            widget_->setGeometry(parent_->contentsRect());
    }

    QWidget *widget_;
    QPointer<QWidget> parent_;
};

} // namespace

void alignClient(QWidget *widget)
{
    if (!widget)
        return;
    for (QObject *child : widget->children()) {
        if (dynamic_cast<AlignClientKeeper *>(child))
            return; // already aligned
    }
    new AlignClientKeeper(widget);
}

} // namespace vastrel
