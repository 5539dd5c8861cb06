#!/usr/bin/env bash
# Builds and launches QUORLIX. Without a display it says so and starts under
# xvfb-run, so that the start can still be checked.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
APP="${BUILD_DIR:-_build}/bundle/bin/QUORLIX"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display available: starting QUORLIX under xvfb-run."
  exec xvfb-run -a "$APP" "$@"
fi
exec "$APP" "$@"
