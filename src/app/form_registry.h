// SPDX-License-Identifier: MIT
#pragma once
// Layout descriptions of the windows, registered by resource name before the windows are made.
// Names are looked up without regard to case, as Windows resource names are. Each window's unit
// registers its own layout at program initialisation: the main window as "TFRMMAIN", the About
// dialog as "TfrmAbout".

#include <QString>
#include <functional>

namespace vastrel {

class TForm;

// Applies a window's designed controls, settings and event bindings to a fresh window.
using FormLayout = std::function<void(TForm &form)>;

// Returns true so that a namespace-scope constant can register at program initialisation.
bool registerFormLayout(const QString &resourceName, FormLayout layout);
// nullptr when no layout is registered under that name.
const FormLayout *findFormLayout(const QString &resourceName);

} // namespace vastrel
