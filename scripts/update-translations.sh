#!/usr/bin/env bash
# Refreshes resources/i18n/*.ts from every source folder; lrelease compiles
# them at build time.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=$(command -v lupdate6 || echo /usr/lib/qt6/bin/lupdate)
"$LUPDATE" -no-obsolete -locations none -source-language fr \
  app core framework workspace editor build execution introspection ui plugins \
  -ts resources/i18n/quorlix_fr.ts resources/i18n/quorlix_en.ts resources/i18n/quorlix_es.ts resources/i18n/quorlix_de.ts
