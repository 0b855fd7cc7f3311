// SPDX-License-Identifier: MIT
#include "app/png_icon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <QtEndian>
#include <vector>

#include "app/deferred_icon.h"

namespace {

// The first bytes of a file: read in place for a resource stored uncompressed, as the art is.
QByteArray firstBytes(const QString &file, int count)
{
    const QResource resource(file);
    if (resource.isValid() && resource.data()
        && resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray(reinterpret_cast<const char *>(resource.data()),
                          int(qMin<qint64>(count, resource.size())));
    QFile png(file);
    return png.open(QIODevice::ReadOnly) ? png.read(count) : QByteArray();
}

// The width and height in a PNG's header (the signature, then the IHDR chunk); empty if the
// file is no PNG or cannot be read.
QSize pngHeaderSize(const QString &file)
{
    const QByteArray head = firstBytes(file, 24);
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

} // namespace

namespace vastrel {

QIcon pngIcon(const QStringList &files)
{
    std::vector<DeferredImage> images;
    for (const QString &file : files)
        images.push_back(
            {pngHeaderSize(file), nameScale(file), [file] { return decodePng(file); }});
    return deferredIcon(std::move(images));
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

} // namespace vastrel
