// SPDX-License-Identifier: MIT
#include "app/png_icon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

QIcon pngIcon(const QStringList &files)
{
    QIcon icon;
    for (const QString &file : files) {
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon glyphIcon(const QString &name)
{
    const QString base = QStringLiteral(":/glyphs/") + name;
    return pngIcon({base + QStringLiteral(".png"), base + QStringLiteral("@2x.png")});
}

QIcon applicationIcon()
{
    const QDir icons(QStringLiteral(":/icons"), QStringLiteral("*.png"));
    QStringList files;
    for (const QString &file : icons.entryList(QDir::Files))
        files << icons.filePath(file);
    return pngIcon(files);
}
