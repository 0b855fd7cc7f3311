// SPDX-License-Identifier: MIT
#include "app/form_registry.h"

#include <QHash>

namespace vastrel {

namespace {

// Function-local, so registrations from other translation units' static initialisers are safe.
QHash<QString, FormLayout> &registry()
{
    static QHash<QString, FormLayout> layouts;
    return layouts;
}

} // namespace

bool registerFormLayout(const QString &resourceName, FormLayout layout)
{
    registry().insert(resourceName.toUpper(), std::move(layout));
    return true;
}

const FormLayout *findFormLayout(const QString &resourceName)
{
    auto &layouts = registry();
    auto it = layouts.constFind(resourceName.toUpper());
    return it == layouts.constEnd() ? nullptr : &it.value();
}

} // namespace vastrel
