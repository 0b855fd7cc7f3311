// SPDX-License-Identifier: MIT
#include "app/deferred_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <memory>
#include <utility>

namespace vastrel {

namespace {

// The images of one icon, each made on first use; shared by an icon's copies, so each is made
// once.
struct IconImages {
    struct Entry {
        DeferredImage image;
        QPixmap pixmap;
        bool made = false;

        bool usable() const { return !made || !pixmap.isNull(); }
        QSize size() const { return image.size; }
        qreal scale() const { return image.scale; }
    };
    std::vector<Entry> entries;

    // Of two images, the one that serves `size` pixels at `scale` (as an icon of added pixmaps
    // chooses): the density nearest the one asked for, then the smallest at least as large by
    // area, else the largest. `a` wins ties of size.
    static Entry *better(const QSize &size, qreal scale, Entry *a, Entry *b)
    {
        if (a->scale() != b->scale())
            return qAbs(a->scale() - scale) < qAbs(b->scale() - scale) ? a : b;
        const auto area = [](const QSize &s) { return qint64(s.width()) * s.height(); };
        const qint64 wanted = area(size), areaA = area(a->size()), areaB = area(b->size());
        const qint64 chosen =
            qMin(areaA, areaB) >= wanted ? qMin(areaA, areaB) : qMax(areaA, areaB);
        return chosen == areaA ? a : b;
    }

    Entry *bestFor(const QSize &size, qreal scale)
    {
        Entry *best = nullptr;
        for (Entry &entry : entries) {
            if (entry.usable())
                best = best ? better(size, scale, &entry, best) : &entry;
        }
        return best;
    }

    // As bestFor, making what it needs; an image that cannot be made gives way to the next.
    Entry *madeFor(const QSize &size, qreal scale)
    {
        for (;;) {
            Entry *entry = bestFor(size, scale);
            if (!entry || entry->made)
                return entry;
            entry->pixmap = entry->image.make();
            entry->made = true;
            if (!entry->pixmap.isNull())
                return entry;
        }
    }
};

// The size a entry's image is shown at for `wanted`: its own, scaled down to fit if larger.
QSize shownSize(QSize own, const QSize &wanted)
{
    if (!own.isNull() && (own.width() > wanted.width() || own.height() > wanted.height()))
        own.scale(wanted, Qt::KeepAspectRatio);
    return own;
}

class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<IconImages> entries) : entries_(std::move(entries))
    {
    }

    // In device-independent pixels: chosen among the entries for normal density.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const IconImages::Entry *entry = entries_->bestFor(size, 1);
        return entry ? shownSize(entry->size(), size) : QSize();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const IconImages::Entry *entry = entries_->madeFor(size, scale);
        if (!entry)
            return {};
        QPixmap pixmap = entry->pixmap;
        const QSize shown = shownSize(pixmap.size(), size);
        // Scaled and shaded once for each size, mode and palette, as the toolkit's own icons.
        const QString key = QStringLiteral("vastrel_icon_%1_%2_%3_%4x%5")
                                .arg(pixmap.cacheKey())
                                .arg(int(mode))
                                .arg(QGuiApplication::palette().cacheKey())
                                .arg(shown.width())
                                .arg(shown.height());
        QPixmap cached;
        if (QPixmapCache::find(key, &cached))
            return cached;
        if (pixmap.size() != shown)
            pixmap = pixmap.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated =
                QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!generated.isNull())
                pixmap = generated;
        }
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // As for added pixmaps: each was added for the normal mode and the off state.
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off)
            return sizes;
        for (const IconImages::Entry &entry : entries_->entries) {
            if (entry.usable())
                sizes << entry.size();
        }
        return sizes;
    }

    bool isNull() override { return entries_->bestFor(QSize(), 1) == nullptr; }
    QString key() const override { return QStringLiteral("VastrelDeferred"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(entries_); }

private:
    std::shared_ptr<IconImages> entries_;
};

} // namespace

QIcon deferredIcon(std::vector<DeferredImage> images)
{
    auto known = std::make_shared<IconImages>();
    for (DeferredImage &image : images) {
        if (!image.size.isEmpty() && image.make)
            known->entries.push_back({std::move(image), QPixmap(), false});
    }
    if (known->entries.empty())
        return QIcon();
    return QIcon(new DeferredIconEngine(std::move(known)));
}

} // namespace vastrel
