#!/usr/bin/env bash
# Makes the PNG sizes of the program's icon from packaging/icons/gowb.svg (run after changing it;
# the PNGs are kept in the repository so that the build needs no SVG renderer).
# Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
command -v rsvg-convert >/dev/null || { echo "make_icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" gowb.svg -o "gowb-$size.png.tmp"
  mv "gowb-$size.png.tmp" "gowb-$size.png"
done
