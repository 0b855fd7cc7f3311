// SPDX-License-Identifier: MIT
#include "app/png_icon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QtEndian>
#include <memory>
#include <vector>

namespace {

// The width and height in a PNG's header (the signature, then the IHDR chunk); empty if the
// file is no PNG or cannot be read.
QSize pngHeaderSize(const QString &file)
{
    QFile png(file);
    if (!png.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = png.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {};
    const auto number = [&head](int at) {
        return static_cast<int>(qFromBigEndian<quint32>(head.constData() + at) & 0x7fffffff);
    };
    const QSize size(number(16), number(20));
    return size.isEmpty() ? QSize() : size;
}

QPixmap decodePng(const QString &file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// The density a file is drawn for, as Qt's image reader gives it: 2 for NAME@2x.png, up to 9.
qreal nameScale(const QString &file)
{
    static const bool ignored = !qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING");
    const QString base = QFileInfo(file).baseName();
    if (ignored || base.size() < 3)
        return 1;
    const QChar at = base.at(base.size() - 3), n = base.at(base.size() - 2),
                x = base.at(base.size() - 1);
    return at == u'@' && x == u'x' && n >= u'2' && n <= u'9' ? n.unicode() - u'0' : 1;
}

// The files of one icon, each decoded on first use; shared by an icon's copies, so each file is
// decoded once.
struct PngFiles {
    struct File {
        QString name;
        QSize size; // in pixels, as the header gives it
        qreal scale;
        QPixmap pixmap;
        bool decoded = false;

        bool usable() const { return !decoded || !pixmap.isNull(); }
    };
    std::vector<File> files;

    // Of two files, the one that serves `size` pixels at `scale` (as an icon of added pixmaps
    // chooses): the density nearest the one asked for, then the smallest at least as large by
    // area, else the largest. `a` wins ties of size.
    static File *better(const QSize &size, qreal scale, File *a, File *b)
    {
        if (a->scale != b->scale)
            return qAbs(a->scale - scale) < qAbs(b->scale - scale) ? a : b;
        const auto area = [](const QSize &s) { return qint64(s.width()) * s.height(); };
        const qint64 wanted = area(size), areaA = area(a->size), areaB = area(b->size);
        const qint64 chosen =
            qMin(areaA, areaB) >= wanted ? qMin(areaA, areaB) : qMax(areaA, areaB);
        return chosen == areaA ? a : b;
    }

    File *bestFor(const QSize &size, qreal scale)
    {
        File *best = nullptr;
        for (File &file : files) {
            if (file.usable())
                best = best ? better(size, scale, &file, best) : &file;
        }
        return best;
    }

    // As bestFor, decoding what it needs; a file that cannot be decoded gives way to the next.
    File *decodedFor(const QSize &size, qreal scale)
    {
        for (;;) {
            File *file = bestFor(size, scale);
            if (!file || file->decoded)
                return file;
            file->pixmap = decodePng(file->name);
            file->decoded = true;
            if (!file->pixmap.isNull())
                return file;
        }
    }
};

// The size a file's image is shown at for `wanted`: its own, scaled down to fit if larger.
QSize shownSize(QSize own, const QSize &wanted)
{
    if (!own.isNull() && (own.width() > wanted.width() || own.height() > wanted.height()))
        own.scale(wanted, Qt::KeepAspectRatio);
    return own;
}

class PngIconEngine : public QIconEngine {
public:
    explicit PngIconEngine(std::shared_ptr<PngFiles> files) : files_(std::move(files)) {}

    // In device-independent pixels: chosen among the files for normal density.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const PngFiles::File *file = files_->bestFor(size, 1);
        return file ? shownSize(file->size, size) : QSize();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const PngFiles::File *file = files_->decodedFor(size, scale);
        if (!file)
            return {};
        QPixmap pixmap = file->pixmap;
        const QSize shown = shownSize(pixmap.size(), size);
        // Scaled and shaded once for each size, mode and palette, as the toolkit's own icons.
        const QString key = QStringLiteral("vastrel_png_%1_%2_%3_%4x%5")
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
        for (const PngFiles::File &file : files_->files) {
            if (file.usable())
                sizes << file.size;
        }
        return sizes;
    }

    bool isNull() override { return files_->bestFor(QSize(), 1) == nullptr; }
    QString key() const override { return QStringLiteral("VastrelPng"); }
    QIconEngine *clone() const override { return new PngIconEngine(files_); }

private:
    std::shared_ptr<PngFiles> files_;
};

} // namespace

QIcon pngIcon(const QStringList &files)
{
    auto known = std::make_shared<PngFiles>();
    for (const QString &file : files) {
        const QSize size = pngHeaderSize(file);
        if (!size.isEmpty())
            known->files.push_back({file, size, nameScale(file), QPixmap(), false});
    }
    if (known->files.empty())
        return QIcon();
    return QIcon(new PngIconEngine(std::move(known)));
}

QIcon glyphIcon(const QString &name)
{
    const QString base = QStringLiteral(":/glyphs/") + name;
    return pngIcon({base + QStringLiteral(".png"), base + QStringLiteral("@2x.png")});
}

QIcon applicationIcon()
{
    // Filtered here rather than by a name filter, which would compile a pattern for it.
    const QDir icons(QStringLiteral(":/icons"));
    QStringList files;
    for (const QString &file : icons.entryList(QDir::Files)) {
        if (file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            files << icons.filePath(file);
    }
    return pngIcon(files);
}
