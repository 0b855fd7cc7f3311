// SPDX-License-Identifier: MIT
#include "controls/device_pixel_frame.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

namespace vastrel {

namespace {

// The colour the style gives the frame's bottom line, read off a small frame it draws.
QColor frameColour(const QFrame &frame)
{
    QStyleOptionFrame option;
    option.initFrom(&frame);
    option.rect = QRect(0, 0, 8, 8);
    option.lineWidth = frame.lineWidth();
    option.midLineWidth = frame.midLineWidth();
    option.frameShape = QFrame::Shape(frame.frameShape());
    option.state |=
        frame.frameShadow() == QFrame::Sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    QImage sample(8, 8, QImage::Format_ARGB32_Premultiplied);
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    frame.style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, &frame);
    painter.end();
    return sample.pixelColor(4, 7);
}

} // namespace

void paintFrameEdgeOnDevicePixels(QFrame &frame)
{
    const qreal scale = frame.devicePixelRatioF();
    if (frame.frameShape() == QFrame::NoFrame || std::abs(scale - std::round(scale)) < 0.01)
        return;
    const QColor colour = frameColour(frame);
    if (colour.alpha() == 0)
        return;
    QPainter painter(&frame);
    // The widget's edges where the window's device pixels round them, as they round the
    // viewport's: one whole row or column on each side, outside the viewport.
    const QTransform device = painter.deviceTransform();
    const QRectF exact = device.mapRect(QRectF(frame.rect()));
    const QPointF origin = device.map(QPointF(0, 0));
    const int left = qRound(exact.left());
    const int top = qRound(exact.top());
    const int right = qRound(exact.right()); // one past the last column
    const int bottom = qRound(exact.bottom());
    if (right - left < 2 || bottom - top < 2)
        return;
    painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
    const auto onDevice = [&origin](int x, int y, int width, int height) {
        return QRectF(x - origin.x(), y - origin.y(), width, height);
    };
    painter.fillRect(onDevice(left, top, right - left, 1), colour);
    painter.fillRect(onDevice(left, bottom - 1, right - left, 1), colour);
    painter.fillRect(onDevice(left, top, 1, bottom - top), colour);
    painter.fillRect(onDevice(right - 1, top, 1, bottom - top), colour);
}

} // namespace vastrel
