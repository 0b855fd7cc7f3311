// SPDX-License-Identifier: MIT
#include "controls/quiet_sign.h"

#include <QPainter>
#include <QPixmap>
#include <vector>

#include "app/deferred_icon.h"

namespace vastrel {

// Drawn at both device pixel ratios the window may meet, each when first shown: the sign is
// hidden most of the time.
QIcon quietSignGlyph()
{
    std::vector<DeferredImage> images;
    for (const int scale : {1, 2}) {
        // The lambda copies `scale`, so each image keeps its own ratio after the loop has moved
        // on; the size given here equals the pixmap's, 32 by 32 pixels at scale 2.
        images.push_back({QSize(16, 16) * scale, qreal(scale), [scale] {
                              QPixmap pixmap(16 * scale, 16 * scale);
                              // With the ratio set before the painter opens, both scales share one
                              // set of 16-unit coordinates: at scale 2 the 13-unit disc covers 26
                              // pixels.
                              pixmap.setDevicePixelRatio(scale);
                              pixmap.fill(Qt::transparent);
                              QPainter painter(&pixmap);
                              painter.setRenderHint(QPainter::Antialiasing);
                              painter.setPen(QPen(QColor(166, 98, 0), 1));
                              painter.setBrush(QColor(232, 150, 20));
                              painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
                              painter.setPen(Qt::NoPen);
                              painter.setBrush(Qt::white);
                              painter.drawRoundedRect(QRectF(7, 4, 2, 5.5), 1, 1);
                              painter.drawEllipse(QRectF(7, 10.5, 2, 2));
                              // Locals are destroyed only after the return value is made, so
                              // painting has to end explicitly first.
                              painter.end();
                              return pixmap;
                          }});
    }
    return deferredIcon(std::move(images));
}

} // namespace vastrel
