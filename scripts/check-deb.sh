#!/usr/bin/env bash
# Checks a gowb Debian package (`make deb` runs it): its menu entry passes desktop-file-validate,
# its manual pages list every command of the gowb-cli it holds, and lintian finds no error. The
# warnings lintian still gives are printed (README: "The Debian package" says why each is left).
#
# Usage: scripts/check-deb.sh gowb_VERSION_ARCH.deb
set -euo pipefail

deb=${1:?usage: check-deb.sh gowb_VERSION_ARCH.deb}
[ -f "$deb" ] || { echo "check-deb: no such file: $deb" >&2; exit 2; }
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"

desktop-file-validate "$tree/usr/share/applications/gowb.desktop"
echo "check-deb: the desktop entry is valid"

# Every command of the packaged gowb-cli has a section in its manual page.
page=$(gzip -dc "$tree/usr/share/man/man1/gowb-cli.1.gz")
commands=$("$tree/usr/bin/gowb-cli" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
for c in $commands; do
  grep -q "^\.SS \"${c//-/\\\\-}[ \"]" <<<"$page" || { echo "check-deb: gowb-cli(1) lacks the command $c" >&2; exit 1; }
done
echo "check-deb: gowb-cli(1) has every command:" $commands

echo "check-deb: lintian $(basename "$deb")"
lintian --fail-on error --display-level '>=warning' "$deb"
echo "check-deb: no lintian error"
