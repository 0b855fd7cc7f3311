// SPDX-License-Identifier: MIT
#include "designed_layout.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <stdexcept>

namespace {

// The value element inside a <property> when it is a <rect>, <point>, <size> or <number>; any
// other is passed over.
QVariant readValue(QXmlStreamReader &xml)
{
    // Copied into a string of its own, because the reader's name changes as soon as it moves on to
    // the children.
    const QString kind = xml.name().toString();
    if (kind == QLatin1String("number"))
        return xml.readElementText().toInt();
    const QStringList shapes{QStringLiteral("rect"), QStringLiteral("point"),
                             QStringLiteral("size")};
    if (!shapes.contains(kind)) {
        // Reads up to the matching end tag, so the caller continues after the value. The invalid
        // QVariant returned next tells it to store nothing.
        xml.skipCurrentElement();
        return {};
    }
    QHash<QString, int> field;
    // Collects the child elements by name, so their order does not matter, and stops at the end
    // tag of the shape.
    while (xml.readNextStartElement())
        field.insert(xml.name().toString(), xml.readElementText().toInt());
    // A missing child counts as 0, the default of QHash::value.
    const auto at = [&field](const char *name) { return field.value(QLatin1String(name)); };
    if (kind == QLatin1String("rect"))
        return QRect(at("x"), at("y"), at("width"), at("height"));
    if (kind == QLatin1String("point"))
        return QPoint(at("x"), at("y"));
    return QSize(at("width"), at("height"));
}

} // namespace

DesignedLayout::DesignedLayout(const QString &name)
{
    QFile file(QStringLiteral(":/layouts/%1.ui").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no layout file " + file.fileName().toStdString());
    QXmlStreamReader xml(&file);
    QStringList widgets; // the <widget> elements around the reader
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("widget")) {
            // Every widget start tag appended a name, so removing one here brings the enclosing
            // widget back to the end of the list.
            widgets.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("widget")) {
            widgets.append(xml.attributes().value(QLatin1String("name")).toString());
            // The start tags come in document order, so the first name found is that of the
            // outermost widget.
            if (top_.isEmpty())
                top_ = widgets.last();
        } else if (xml.name() == QLatin1String("property") && !widgets.isEmpty()) {
            const QString property = xml.attributes().value(QLatin1String("name")).toString();
            if (xml.readNextStartElement()) {
                const QVariant value = readValue(xml);
                // Kinds that readValue passes over are left out, so a later lookup reports them as
                // not designed.
                if (value.isValid())
                    properties_[widgets.last()].insert(property, value);
            }
        }
    }
    // A parse error also ends the loop above, so it is told apart from a normal end only here.
    if (xml.hasError() || top_.isEmpty())
        throw std::runtime_error("unreadable layout file " + file.fileName().toStdString());
}

QRect DesignedLayout::rect(const QString &widget) const
{
    // value() gives an empty default for an unknown key, so an unknown widget and one without
    // geometry both end in the exception below.
    const QVariant geometry = properties_.value(widget).value(QStringLiteral("geometry"));
    if (!geometry.isValid())
        throw std::runtime_error("no designed geometry for " + widget.toStdString());
    return geometry.toRect();
}

QVariant DesignedLayout::windowProperty(const QString &property) const
{
    // The type follows the element in the file: an int for a number, a QSize for a size. The
    // caller converts it.
    const QVariant value = properties_.value(top_).value(property);
    if (!value.isValid())
        throw std::runtime_error("no designed " + property.toStdString());
    return value;
}
