// SPDX-License-Identifier: MIT
#include "app/toolkit_options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vastrel {

namespace {

// The options QGuiApplication, QApplication and the X11 platform read, as Qt 6 documents them.
constexpr std::array<std::string_view, 16> WithValue{"platform",
                                                     "platformpluginpath",
                                                     "platformtheme",
                                                     "plugin",
                                                     "qwindowgeometry",
                                                     "qwindowicon",
                                                     "qwindowtitle",
                                                     "session",
                                                     "display",
                                                     "geometry",
                                                     "title",
                                                     "icon",
                                                     "name",
                                                     "visual",
                                                     "style",
                                                     "stylesheet"};
// These stand alone, so the split moves them over without consuming the argument that follows.
constexpr std::array<std::string_view, 5> WithoutValue{"reverse", "widgetcount", "nograb", "dograb",
                                                       "sync"};
// Those the toolkit also takes as -NAME=VALUE.
constexpr std::array<std::string_view, 3> JoinedValue{"style", "stylesheet", "qmljsdebugger"};

// Exact, case-sensitive match of a name already stripped of its dashes. An empty name matches
// nothing, so a plain argument or a lone dash falls through to the program's own list.
template <std::size_t N>
bool among(const std::array<std::string_view, N> &names, const QString &name)
{
    const QByteArray bytes = name.toLatin1();
    // The view borrows from bytes, which therefore has to stay a named local until the search is
    // over.
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    return std::find(names.begin(), names.end(), view) != names.end();
}

} // namespace

// One pass from left to right: app -style Fusion -x a.txt gives toolkit -style and Fusion, and own
// app, -x and a.txt.
SplitArguments splitToolkitArguments(const QStringList &arguments)
{
    SplitArguments split;
    if (arguments.isEmpty())
        return split;
    split.own.append(arguments.front());
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // The marker goes along with the rest, so the program's parser also sees where the
            // options end.
            split.own.append(arguments.mid(i));
            break;
        }
        QString name;
        if (argument.startsWith(QLatin1String("--")))
            name = argument.mid(2);
        else if (argument.startsWith(QLatin1Char('-')))
            name = argument.mid(1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // For -style=Fusion the sign is at 5 and style is looked up. -platform=xcb is not in this
        // list, matches none below as a whole, and ends in own.
        if (equals > 0 && among(JoinedValue, name.left(equals))) {
            split.toolkit.append(argument);
            continue;
        }
        if (among(WithoutValue, name)) {
            split.toolkit.append(argument);
        } else if (among(WithValue, name) && i + 1 == arguments.size()) {
            // Handled before the next branch, which would otherwise read past the end of the list.
            split.missingValue = argument;
        } else if (among(WithValue, name)) {
            // Advancing i keeps the loop from seeing the value as an argument; it is taken even
            // when it starts with a dash.
            const QString &value = arguments[++i];
            split.toolkit.append({argument, value});
            if (name == QLatin1String("platform"))
                split.platform = value;
            else if (name == QLatin1String("display"))
                split.display = value;
        } else {
            split.own.append(argument);
        }
    }
    return split;
}

} // namespace vastrel
