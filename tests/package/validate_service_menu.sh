#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Dolphin's service menu as desktop-file-validate sees it: no error and no warning, but for the
# two keys of KDE's service type that the freedesktop validator knows only for applications
# (MimeType, which says where the entry shows, and Actions, which names it).
#   tests/package/validate_service_menu.sh FILE
set -euo pipefail
file=$1
[ -f "$file" ] || { echo "validate_service_menu: no file $file" >&2; exit 1; }
out=$(desktop-file-validate "$file" 2>&1) || true
rest=$(printf '%s\n' "$out" | grep -v -E ': error: key "(MimeType|Actions)" is present in group "Desktop Entry", but the type is "Service" while this key is only valid for type "Application"$' | grep -v '^$' || true)
if [ -n "$rest" ]; then
  printf 'validate_service_menu: desktop-file-validate finds:\n%s\n' "$rest" >&2
  exit 1
fi
echo "desktop-file-validate: $file has a name and no fault beyond the service type's own keys"
