#!/usr/bin/env bash
# Checks the Debian packages that `make deb` makes (it runs this): gowb's menu entry passes
# desktop-file-validate, its manual page gowb-cli(1) has every command of the gowb-cli it holds, every
# link and picture of the documents it installs points to a file it installs too, and lintian finds no error in any package given. Lintian's warnings, if any, are printed (the README's
# "Installed like a desktop program" says what it still reports).
#
# Usage: scripts/check-deb.sh gowb_VERSION_ARCH.deb [OTHER.deb...]
set -euo pipefail

deb=${1:?usage: check-deb.sh gowb_VERSION_ARCH.deb [OTHER.deb...]}
for f in "$@"; do [ -f "$f" ] || { echo "check-deb: no such file: $f" >&2; exit 2; }; done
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

# Every link of every installed document (README, the guide and its pictures, ...) holds in the package.
for f in "$@"; do
  docs=$(mktemp -d)
  dpkg-deb -x "$f" "$docs"
  if [ -d "$docs/usr/share/doc" ]; then
    /usr/bin/python3 "$(dirname "$0")/check_doc_links.py" "$docs/usr/share/doc" \
      || { rm -rf "$docs"; echo "check-deb: $(basename "$f") installs a document with a broken link" >&2; exit 1; }
  fi
  rm -rf "$docs"
done

for f in "$@"; do
  echo "check-deb: lintian $(basename "$f")"
  lintian --fail-on error --display-level '>=warning' "$f"
done
echo "check-deb: no lintian error"
