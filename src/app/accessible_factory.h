// SPDX-License-Identifier: MIT
#pragma once
// What assistive technology is told about one of our widget classes: a factory installed once,
// the first time a widget of the class is made. The toolkit asks each factory with the full
// name of every class in the widget's ancestry, namespace included.

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>

namespace vastrel {

// `Interface` has a constructor taking a `Widget *`.
template <class Widget, class Interface> void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(
            [](const QString &className, QObject *object) -> QAccessibleInterface * {
                if (className != QLatin1String(Widget::staticMetaObject.className()) || !object
                    || !object->isWidgetType())
                    return nullptr;
                return new Interface(static_cast<Widget *>(object));
            });
        return true;
    }();
    (void)installed;
}

} // namespace vastrel
