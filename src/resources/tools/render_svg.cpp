// SPDX-License-Identifier: MIT
// render_svg [--stored] IN.svg SIZE OUT.png: renders an SVG into a SIZE x SIZE 32-bit PNG with
// alpha.
//
// --stored writes the PNG with no filter and stored, not deflated, for the art compiled into the
// program: it is a few kilobytes of pixels either way, and the program decodes every icon and
// glyph before its first paint, where inflating and unfiltering cost more than the reading itself.
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <cstdio>

namespace {

std::uint32_t crc32(const QByteArray &bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffU;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffU;
}

void appendBigEndian(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &body)
{
    appendBigEndian(png, static_cast<std::uint32_t>(body.size()));
    const QByteArray typed = QByteArray(type, 4) + body;
    png.append(typed);
    appendBigEndian(png, crc32(typed));
}

// 8-bit RGBA, not interlaced, each row with filter 0, in a stored zlib stream.
QByteArray storedPng(const QImage &argb)
{
    QByteArray rows;
    for (int y = 0; y < argb.height(); ++y) {
        rows.append('\0');
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const char rgba[4] = {
                static_cast<char>(qRed(line[x])), static_cast<char>(qGreen(line[x])),
                static_cast<char>(qBlue(line[x])), static_cast<char>(qAlpha(line[x]))};
            rows.append(rgba, 4);
        }
    }
    QByteArray header;
    appendBigEndian(header, static_cast<std::uint32_t>(argb.width()));
    appendBigEndian(header, static_cast<std::uint32_t>(argb.height()));
    header.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", qCompress(rows, 0).mid(4)); // without qCompress's length prefix
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const bool stored = argc == 5 && QByteArray(argv[1]) == "--stored";
    const int first = stored ? 2 : 1;
    if (argc != first + 3) {
        std::fprintf(stderr, "usage: render_svg [--stored] IN.svg SIZE OUT.png\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[first]));
    const int size = QString::fromLocal8Bit(argv[first + 1]).toInt();
    if (!renderer.isValid() || size <= 0) {
        std::fprintf(stderr, "render_svg: cannot render %s at %s\n", argv[first], argv[first + 1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QString path = QString::fromLocal8Bit(argv[first + 2]);
    if (!stored)
        return image.save(path, "PNG") ? 0 : 1;
    QFile out(path);
    const QByteArray png = storedPng(image);
    return out.open(QIODevice::WriteOnly) && out.write(png) == png.size() ? 0 : 1;
}
