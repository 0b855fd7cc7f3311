// SPDX-License-Identifier: MIT
// Linked into every QtTest program: from the moment the application object exists, the toolkit's
// writable locations (configuration, data, caches) are its test folders below the home, which
// CTest makes the test's own, never the user's own folders.

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

void enableTestMode() { QStandardPaths::setTestModeEnabled(true); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(enableTestMode)
