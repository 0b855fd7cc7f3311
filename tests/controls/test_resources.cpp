// SPDX-License-Identifier: MIT
// The art as the program loads it (PNGs from the compiled-in resources, each rendered from its
// SVG) and the platform files built from it: the Windows icon group, the .rc and the manifest
// (on Windows, as the program file carries them), the desktop entry.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <utility>

#ifdef VASTREL_HAVE_SVG
#include <QSvgRenderer>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "app/deferred_icon.h"
#include "app/png_icon.h"
#include "app/qt_text.h"
#include "product.h"

using namespace vastrel;

class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void glyphRenders16x16_data();
    void glyphRenders16x16();
    void disabledGlyphIsGrey_data();
    void disabledGlyphIsGrey();
    void applicationIconRenders();
    void iconServesAsItsDecodedPixmaps_data();
    void iconServesAsItsDecodedPixmaps();
    void unreadableFilesAreLeftOut();
    void imagesAreMadeOnlyWhenNeeded();
    void rasterArtMatchesItsSvg();
    void iconGroupHoldsSixImages();
    void iconGroupMatchesArt();
    void manifestAsDesigned();
    void resourceScriptCompiles();
    void programFileCarriesIconAndManifest();
    void desktopEntryNamesProgram();
};

namespace {

const QString sourceDir = QStringLiteral(VASTREL_RESOURCES_DIR);

// The art is compared with its SVGs where Qt SVG is: natively. The Windows build has no Qt SVG,
// and the art it compiles in is the same files.
#ifdef VASTREL_HAVE_SVG
#define REQUIRE_SVG()
bool svgIsValid(const QString &path, QSize size)
{
    const QSvgRenderer renderer(path);
    return renderer.isValid() && renderer.defaultSize() == size;
}

QImage render(const QString &path, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
#else
#define REQUIRE_SVG() QSKIP("compared with the SVGs natively: Qt for Windows has no Qt SVG")
bool svgIsValid(const QString &, QSize) { return true; }
QImage render(const QString &, int) { return {}; }
#endif

// How many pixels are opaque and roughly of the given colour.
int countNear(const QImage &image, const QColor &colour, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) <= tolerance
                && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

int transparentCount(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).alpha() == 0;
    return n;
}

// Mean difference per pixel over the four channels.
double differencePerPixel(const QImage &a, const QImage &b)
{
    qint64 difference = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            difference += std::abs(p.alpha() - q.alpha()) + std::abs(p.red() - q.red())
                          + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return double(difference) / (a.width() * a.height());
}

struct IconEntry {
    int width, height, bitsPerPixel;
    bool png;
    QByteArray bytes;
};

QList<IconEntry> readIconDirectory(const QByteArray &data)
{
    auto u16 = [&data](int at) { return int(uchar(data[at])) | int(uchar(data[at + 1])) << 8; };
    auto u32 = [&data, &u16](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    QList<IconEntry> entries;
    if (data.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return entries;
    for (int i = 0; i < u16(4); ++i) {
        const int at = 6 + 16 * i;
        IconEntry e;
        e.width = uchar(data[at]) == 0 ? 256 : uchar(data[at]);
        e.height = uchar(data[at + 1]) == 0 ? 256 : uchar(data[at + 1]);
        e.bitsPerPixel = u16(at + 6);
        e.bytes = data.mid(int(u32(at + 12)), int(u32(at + 8)));
        e.png = e.bytes.startsWith("\x89PNG\r\n\x1a\n");
        if (!e.png && e.bytes.size() >= 16) // a BMP header: its own bit count
            e.bitsPerPixel =
                std::min(e.bitsPerPixel, int(uchar(e.bytes[14]) | uchar(e.bytes[15]) << 8));
        entries.append(e);
    }
    return entries;
}

} // namespace

void ResourcesTest::glyphRenders16x16_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("mark");   // a colour the description names
    QTest::addColumn<QColor>("second"); // and another
    QTest::newRow("add files: blue pages, gold badge")
        << "add_files" << QColor(240, 180, 20) << QColor(47, 111, 192);
    QTest::newRow("delete files: pages crossed in red")
        << "delete_files" << QColor(224, 32, 32) << QColor(47, 111, 192);
    QTest::newRow("information: white i on blue")
        << "information" << QColor(255, 255, 255) << QColor(50, 120, 210);
}

void ResourcesTest::glyphRenders16x16()
{
    QFETCH(QString, name);
    QFETCH(QColor, mark);
    QFETCH(QColor, second);
    QVERIFY(svgIsValid(sourceDir + "/glyphs/" + name + ".svg", QSize(16, 16)));

    const QString path = ":/glyphs/" + name + ".png";
    QVERIFY(QFile::exists(path));
    const QIcon icon = glyphIcon(name);
    // With its twin for screens of double density.
    QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    const QImage image =
        icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(16, 16));
    QVERIFY(image.hasAlphaChannel());
    QVERIFY(transparentCount(image) > 0);   // a shape, not a square
    QVERIFY(transparentCount(image) < 200); // that fills its place
    QVERIFY2(countNear(image, mark, 60) >= 3, qPrintable(path));
    QVERIFY2(countNear(image, second, 60) >= 3, qPrintable(path));
    QCOMPARE(countNear(image, QColor(224, 32, 32), 60) >= 3, path.contains("delete"));
}

void ResourcesTest::disabledGlyphIsGrey_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("add") << "add_files";
    QTest::newRow("delete") << "delete_files";
    QTest::newRow("information") << "information";
}

void ResourcesTest::disabledGlyphIsGrey()
{
    QFETCH(QString, name);
    const QIcon icon = glyphIcon(name);
    const QImage normal =
        icon.pixmap(QSize(16, 16), QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(disabled.size(), QSize(16, 16));
    QVERIFY(disabled != normal);
    int coloured = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor c = disabled.pixelColor(x, y);
            if (c.alpha() > 0
                && std::max({c.red(), c.green(), c.blue()})
                           - std::min({c.red(), c.green(), c.blue()})
                       > 24)
                ++coloured;
        }
    QCOMPARE(coloured, 0);
}

// The window icon: one image per size.
void ResourcesTest::applicationIconRenders()
{
    const QIcon icon = applicationIcon();
    QCOMPARE(icon.availableSizes(),
             QList<QSize>({QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    for (const QSize &size : icon.availableSizes()) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        QVERIFY(image.hasAlphaChannel());
    }
}

void ResourcesTest::iconServesAsItsDecodedPixmaps_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio"); // the screen's device pixel ratio
    const QStringList glyph{":/glyphs/add_files.png", ":/glyphs/add_files@2x.png"};
    QStringList window;
    for (const char *size : {"16", "32", "48", "64"})
        window << QStringLiteral(":/icons/vastrel_%1.png").arg(QLatin1String(size));
    const struct {
        const char *name;
        QSize size;
        qreal ratio;
    } requests[] = {{"own size", {16, 16}, 1},
                    {"twin's size", {32, 32}, 1},
                    {"between, scaled", {24, 24}, 1},
                    {"below the smallest", {8, 8}, 1},
                    {"above the largest", {100, 100}, 1},
                    {"not square", {40, 20}, 1},
                    {"double density", {16, 16}, 2},
                    {"one and a half", {16, 16}, 1.5}};
    for (const auto &request : requests) {
        QTest::addRow("glyph, %s", request.name) << glyph << request.size << request.ratio;
        QTest::addRow("window icon, %s", request.name) << window << request.size << request.ratio;
    }
}

// Decoding on demand changes nothing that is shown: each size, in each mode and at each density,
// is what an icon made of the decoded pixmaps gives.
void ResourcesTest::iconServesAsItsDecodedPixmaps()
{
    QFETCH(QStringList, files);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QIcon decoded;
    for (const QString &file : files)
        decoded.addPixmap(QPixmap::fromImage(QImageReader(file, "png").read()));
    const QIcon icon = pngIcon(files);
    QCOMPARE(icon.isNull(), false);
    QCOMPARE(icon.availableSizes(), decoded.availableSizes());
    for (const QIcon::Mode mode :
         {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        const QByteArray what = QByteArray::number(int(mode));
        QCOMPARE(icon.actualSize(size, mode), decoded.actualSize(size, mode));
        const QPixmap shown = icon.pixmap(size, ratio, mode);
        const QPixmap expected = decoded.pixmap(size, ratio, mode);
        QVERIFY2(shown.size() == expected.size(), what);
        QVERIFY2(shown.devicePixelRatio() == expected.devicePixelRatio(), what);
        QVERIFY2(shown.toImage() == expected.toImage(), what);
        // Painted into a rectangle, as a button paints its icon.
        QImage painted(size * ratio, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(ratio);
        QImage paintedExpected = painted;
        for (auto [target, source] : {std::pair{&painted, &icon}, {&paintedExpected, &decoded}}) {
            target->fill(Qt::transparent);
            QPainter painter(target);
            source->paint(&painter, QRect(QPoint(), size), Qt::AlignCenter, mode);
        }
        QVERIFY2(painted == paintedExpected, what);
    }
}

// A file without a PNG header is left out at once; one whose image then cannot be decoded is left
// out when it is first needed, and the next best size serves.
void ResourcesTest::unreadableFilesAreLeftOut()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile source(":/glyphs/information@2x.png");
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray png = source.readAll();
    const QString truncated = folder.filePath("truncated.png");
    const QString notPng = folder.filePath("not.png");
    for (const auto &[path, bytes] :
         {std::pair{truncated, png.left(60)}, std::pair{notPng, QByteArray("GIF89a")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QVERIFY(pngIcon({notPng, folder.filePath("missing.png")}).isNull());

    const QIcon icon = pngIcon({":/glyphs/information.png", truncated, notPng});
    QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    const QPixmap shown = icon.pixmap(QSize(32, 32), 1.0);
    QCOMPARE(shown.size(), QSize(16, 16));
    QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(16, 16)}));
}

// Nothing is made for the icon's sizes, its emptiness or its layout; each image is made once,
// when a size that it serves is first drawn, and only that one.
void ResourcesTest::imagesAreMadeOnlyWhenNeeded()
{
    QList<int> made;
    std::vector<DeferredImage> images;
    for (const auto &[side, scale] : {std::pair{16, 1}, {32, 2}, {48, 1}}) {
        images.push_back({QSize(side, side), qreal(scale), [&made, side, scale] {
                              made << side;
                              QPixmap pixmap(side, side);
                              pixmap.fill(Qt::red);
                              pixmap.setDevicePixelRatio(scale);
                              return pixmap;
                          }});
    }
    images.push_back({QSize(8, 8), 1, {}}); // no way to make it: left out
    const QIcon icon = deferredIcon(std::move(images));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
    QCOMPARE(icon.actualSize(QSize(20, 20)), QSize(20, 20));
    QCOMPARE(made, QList<int>());
    QCOMPARE(icon.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16));
    QCOMPARE(made, QList<int>({16}));
    icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled);
    QCOMPARE(made, QList<int>({16}));
    QCOMPARE(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
    QCOMPARE(made, QList<int>({16, 32}));
    QVERIFY(deferredIcon({}).isNull());
}

// Catches a PNG left stale after its SVG changed: each is the SVG rendered at its size.
void ResourcesTest::rasterArtMatchesItsSvg()
{
    REQUIRE_SVG();
    int compared = 0;
    for (const QString &folder : {QStringLiteral("glyphs"), QStringLiteral("icons")}) {
        const QDir art(":/" + folder, QStringLiteral("*.png"));
        for (const QString &file : art.entryList(QDir::Files)) {
            QString source = file;
            source.remove(QRegularExpression(QStringLiteral("(@2x|_[0-9]+)?\\.png$")));
            const QImage png = QImage(art.filePath(file)).convertToFormat(QImage::Format_ARGB32);
            const QImage fromSvg =
                render(sourceDir + "/" + folder + "/" + source + ".svg", png.width());
            const double perPixel = differencePerPixel(png, fromSvg);
            QVERIFY2(perPixel < 4.0,
                     qPrintable(QString("%1 differs by %2").arg(file).arg(perPixel)));
            ++compared;
        }
    }
    QCOMPARE(compared, 10);
}

void ResourcesTest::iconGroupHoldsSixImages()
{
    QFile file(sourceDir + "/vastrel.ico");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<IconEntry> entries = readIconDirectory(file.readAll());
    QCOMPARE(entries.size(), 6);
    const QList<int> sizes = {256, 128, 64, 48, 32, 16};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(entries[i].width, sizes[i]);
        QCOMPARE(entries[i].height, sizes[i]);
        QCOMPARE(entries[i].bitsPerPixel, 32);
        QCOMPARE(entries[i].png, sizes[i] == 256);
    }
    const QImage big = QImage::fromData(entries[0].bytes, "PNG");
    QCOMPARE(big.size(), QSize(256, 256));
    QVERIFY(big.hasAlphaChannel());
}

void ResourcesTest::iconGroupMatchesArt()
{
    // Catches an .ico left stale after the SVG changed: each image is the SVG at its size.
    REQUIRE_SVG();
    if (!QImageReader::supportedImageFormats().contains("ico"))
        QSKIP("Qt's ICO reader is not installed");
    QImageReader reader(sourceDir + "/vastrel.ico");
    QCOMPARE(reader.imageCount(), 6);
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage fromIco = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!fromIco.isNull());
        const QImage fromSvg = render(sourceDir + "/icons/vastrel.svg", fromIco.width());
        const double perPixel = differencePerPixel(fromIco, fromSvg);
        QVERIFY2(perPixel < 4.0,
                 qPrintable(QString("image %1 differs by %2").arg(i).arg(perPixel)));
    }
}

void ResourcesTest::manifestAsDesigned()
{
    QFile file(sourceDir + "/vastrel.manifest");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    bool commonControls = false, asInvoker = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("assemblyIdentity")
            && a.value("name") == QLatin1String("Microsoft.Windows.Common-Controls"))
            commonControls = a.value("version") == QLatin1String("6.0.0.0")
                             && a.value("publicKeyToken") == QLatin1String("6595b64144ccf1df");
        if (xml.name() == QLatin1String("requestedExecutionLevel"))
            asInvoker = a.value("level") == QLatin1String("asInvoker")
                        && a.value("uiAccess") == QLatin1String("false");
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(commonControls);
    QVERIFY(asInvoker);
}

void ResourcesTest::resourceScriptCompiles()
{
#ifdef Q_OS_WIN
    QSKIP("the build machine's windres compiled it into this program; "
          "programFileCarriesIconAndManifest reads what it made");
#endif
    const QString windres =
        QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-windres"));
    if (windres.isEmpty())
        QSKIP("no mingw-w64 windres here");
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess process;
    process.setWorkingDirectory(sourceDir);
    process.start(windres, {"-i", "vastrel.rc", "-O", "res", "-o", out.filePath("vastrel.res")});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

    // A .res is a run of resource headers: find MAINICON's group and manifest id 1.
    QFile res(out.filePath("vastrel.res"));
    QVERIFY(res.open(QIODevice::ReadOnly));
    const QByteArray data = res.readAll();
    const QByteArray mainIcon = QByteArray("M\0A\0I\0N\0I\0C\0O\0N\0", 16);
    QVERIFY(data.contains(mainIcon));
    // type 24 (manifest) with name id 1, as ordinals: 0xFFFF 24, 0xFFFF 1.
    QVERIFY(data.contains(QByteArray("\xff\xff\x18\x00\xff\xff\x01\x00", 8)));
    QVERIFY(data.contains("Microsoft.Windows.Common-Controls"));
}

// What Explorer, the taskbar and the loader read from the program file: the icon group with its
// six images and the manifest, as resources of the module, built from vastrel.rc as the
// program's are.
void ResourcesTest::programFileCarriesIconAndManifest()
{
#ifndef Q_OS_WIN
    QSKIP("a Windows program file's resources: checked in the Windows build");
#else
    const HMODULE self = GetModuleHandleW(nullptr);
    HRSRC group = FindResourceW(self, L"MAINICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    QVERIFY(group);
    // GRPICONDIR: reserved, type 1, count, then 14-byte entries ending in the image's id.
    const auto *dir = static_cast<const uchar *>(LockResource(LoadResource(self, group)));
    QVERIFY(dir);
    QCOMPARE(SizeofResource(self, group), DWORD(6 + 14 * 6));
    QCOMPARE(int(dir[2] | dir[3] << 8), 1);
    QCOMPARE(int(dir[4] | dir[5] << 8), 6);
    for (int i = 0; i < 6; ++i) {
        const uchar *entry = dir + 6 + 14 * i;
        const int id = entry[12] | entry[13] << 8;
        QVERIFY2(FindResourceW(self, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3)), // RT_ICON
                 qPrintable(QString::number(id)));
    }
    for (const int size : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(LoadImageW(self, L"MAINICON", IMAGE_ICON, size, size, 0));
        QVERIFY2(icon, qPrintable(QString::number(size)));
        DestroyIcon(icon);
    }

    HRSRC manifest = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    QVERIFY(manifest);
    const QByteArray carried(static_cast<const char *>(LockResource(LoadResource(self, manifest))),
                             int(SizeofResource(self, manifest)));
    QFile file(sourceDir + "/vastrel.manifest");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(carried, file.readAll());
#endif
}

void ResourcesTest::desktopEntryNamesProgram()
{
#ifdef Q_OS_WIN
    QSKIP("a Linux desktop's file: Windows has no desktop entries");
#endif
    // As the build configures it: named by the application id, and naming the icon by it too.
    const QString appId = toQString(vastrel::AppId);
    const QString path = QStringLiteral(VASTREL_DESKTOP_ENTRY);
    QCOMPARE(QFileInfo(path).fileName(), appId + ".desktop");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    // A folder from a file manager's "Open with" reaches the program as its one argument.
    for (const QString &line : {QStringLiteral("Type=Application"), QStringLiteral("Name=Vastrel"),
                                QStringLiteral("Exec=vastrel %f"), "Icon=" + appId})
        QVERIFY2(lines.contains(line), qPrintable(line));
    // No type claimed: a claim can make the program a type's default handler, and folders
    // belong to the file manager.
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith(QLatin1String("MimeType")), qPrintable(line));
}

QTEST_MAIN(ResourcesTest)
#include "test_resources.moc"
