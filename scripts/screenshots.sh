#!/usr/bin/env bash
# Remakes the guide's pictures (docs/guide/*.png) from the real windows: the window test of the
# guide's first session runs offscreen in a fresh folder with generated collections and saves each
# step's window. Run it after the windows change (`make screenshots` builds first).
#
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
test=$build/ui_app_first_session_test
[ -x "$test" ] || { echo "screenshots: $test is missing: build first (make build)" >&2; exit 1; }

out=$repo/docs/guide
staged=$(mktemp -d "$repo/docs/.guide-XXXXXX")
trap 'rm -rf "$staged"' EXIT
QT_QPA_PLATFORM=offscreen GOWB_SCREENSHOTS=$staged "$test" -silent
# The new pictures replace the old ones together.
rm -rf "$out.old"
[ -d "$out" ] && mv "$out" "$out.old"
mv "$staged" "$out"
chmod 0755 "$out"
rm -rf "$out.old"
ls -l "$out"
du -sh "$out"
