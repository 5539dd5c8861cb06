#!/usr/bin/env bash
# Retakes the documentation's screenshots from the real window and copies
# them into resources/docs/img/<lang>/. Usage: scripts/update-doc-screenshots.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-_build}
cmake --build "$BUILD" --target tst_docscreenshots -j8
rm -rf "$BUILD/artefacts/docs"
(cd "$BUILD" && ctest -R '^tst_docscreenshots$' --output-on-failure)
for dir in "$BUILD"/artefacts/docs/*/; do
  lang=$(basename "$dir")
  mkdir -p "resources/docs/img/$lang"
  rm -f "resources/docs/img/$lang"/*.png
  cp "$dir"*.png "resources/docs/img/$lang/"
  echo "resources/docs/img/$lang: $(ls "resources/docs/img/$lang" | wc -l) images"
done
