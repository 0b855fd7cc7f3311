// SPDX-License-Identifier: MIT
#include "controls/t_toggle_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

#include "app/accessible_factory.h"

namespace vastrel {

namespace {

class TToggleBoxAccessible : public QAccessibleWidget {
public:
    explicit TToggleBoxAccessible(TToggleBox *box) : QAccessibleWidget(box, QAccessible::Button) {}

    TToggleBox *box() const { return static_cast<TToggleBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // The caption says the state, which the state below already tells.
        if (t == QAccessible::Name && !box()->accessibleName().isEmpty())
            return box()->accessibleName();
        if (t == QAccessible::Name)
            return box()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = box()->isChecked();
        s.pressed = box()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        if (!box()->isEnabled())
            return {};
        return {pressAction(), toggleAction()};
    }

    void doAction(const QString &action) override
    {
        if (!box()->isEnabled())
            return;
        if (action == pressAction() || action == toggleAction())
            box()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// The relative luminance and contrast ratio of the accessibility guidelines.
double luminance(QColor c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The least contrast of a colour against any of the face's lightest and darkest pixels.
double leastContrast(double colour, double darkest, double lightest)
{
    const auto ratio = [](double a, double b) {
        return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    return std::min(ratio(colour, darkest), ratio(colour, lightest));
}

constexpr double LeastTextContrast = 4.5;

} // namespace

QColor TToggleBox::captionColor(const QImage &face, const QRect &where, const QColor &wanted)
{
    // The face as it shows: a style may leave parts transparent, which the panel then fills;
    // those are left out, as the caption stands on the button's own face.
    double darkest = 1, lightest = 0;
    bool seen = false;
    // A face is runs of one colour: each run's luminance is worked out once.
    QColor last;
    double l = 0;
    const QRect area = where.intersected(face.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = face.pixelColor(x, y);
            if (pixel.alpha() < 255)
                continue;
            if (!last.isValid() || pixel != last) {
                l = luminance(pixel);
                last = pixel;
            }
            darkest = std::min(darkest, l);
            lightest = std::max(lightest, l);
            seen = true;
        }
    }
    if (!seen || leastContrast(luminance(wanted), darkest, lightest) >= LeastTextContrast)
        return wanted;
    const double onBlack = leastContrast(0, darkest, lightest);
    const double onWhite = leastContrast(1, darkest, lightest);
    return onBlack >= onWhite ? QColor(Qt::black) : QColor(Qt::white);
}

void TToggleBox::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    // The button without its caption, as the style draws it, in device pixels.
    const qreal ratio = devicePixelRatioF();
    QImage face((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    {
        QPainter painter(&face);
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    }
    option.text = caption;
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QRect text = fontMetrics().boundingRect(contents, Qt::AlignCenter, caption);
    const QRect inDevice(QPoint(int(text.left() * ratio), int(text.top() * ratio)),
                         QPoint(int(text.right() * ratio), int(text.bottom() * ratio)));
    // A disabled caption is faint on purpose: it keeps the style's colour.
    if (isEnabled()) {
        const QColor colour =
            captionColor(face, inDevice, option.palette.color(QPalette::ButtonText));
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            option.palette.setColor(group, QPalette::ButtonText, colour);
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), face);
    option.rect = contents; // where the style's own push button puts its label
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}

TToggleBox::TToggleBox(QWidget *parent) : QPushButton(parent)
{
    installAccessibleFactory<TToggleBox, TToggleBoxAccessible>();
    setCheckable(true);
}

} // namespace vastrel
