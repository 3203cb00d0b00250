#!/usr/bin/env bash
# Proves the README's two commands on a clean Debian 12 root file system:
#   1. a pristine bookworm root (debootstrap --variant=minbase, kept as a tarball under
#      $GOWB_FRESH_CACHE so that later runs skip the download; every run unpacks it afresh),
#   2. a clean `git clone` of this repository's HEAD copied into it (no build folders),
#   3. `make test` inside the chroot, as root, exactly as a newcomer would run it,
#   4. `make run` under xvfb-run: it passes when the program is still running after
#      $GOWB_FRESH_RUN_SECONDS seconds, or when it exits with status 0.
# With --deb FILE it checks the Debian package instead (made by `make deb`), in the same kind of
# fresh root: `apt-get install ./FILE` and nothing else, then `gowb-cli --version`, a chain of
# gowb-cli commands over a generated collection in a fresh folder, `gowb --help`, and gowb itself
# for $GOWB_FRESH_RUN_SECONDS seconds offscreen and then under xvfb-run (xvfb is installed for that
# last run only, after everything else has run on what the package alone brought).
# The chroot's mounts are always undone and its folder removed, whatever happens.
#
# Usage: scripts/check-fresh.sh [--new-root] [--keep] [--deb FILE]
#   --new-root  debootstrap a new pristine root instead of using the cached tarball
#   --keep      leave the chroot folder in place for inspection (the mounts are still undone)
#   --deb FILE  check the package FILE instead of `make test` and `make run`
# Needs root (uses sudo otherwise); installs debootstrap with apt-get when it is missing.
set -euo pipefail
{  # read to the end before running, so that editing this file cannot change a run in progress

args=("$@")
new_root=0
keep=0
deb=""
while [ $# -gt 0 ]; do
  case "$1" in
    --new-root) new_root=1 ;;
    --keep) keep=1 ;;
    --deb) [ $# -ge 2 ] || { echo "check-fresh: --deb needs a FILE" >&2; exit 2; }
           deb=$(realpath "$2") && [ -f "$deb" ] || { echo "check-fresh: no such package: $2" >&2; exit 2; }
           shift ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "check-fresh: unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=GOWB_FRESH_CACHE,GOWB_FRESH_MIRROR,GOWB_FRESH_RUN_SECONDS "$0" "${args[@]}"
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${GOWB_FRESH_CACHE:-/var/cache/gowb-check-fresh}
run_seconds=${GOWB_FRESH_RUN_SECONDS:-20}
suite=bookworm
# The Debian mirror this machine's apt already uses (the first URI that serves the plain suite),
# unless GOWB_FRESH_MIRROR names one: no mirror is written into the repository.
apt_mirror() {
  local f uri
  for f in /etc/apt/sources.list.d/*.sources; do  # deb822: URIs: and Suites: lines of one stanza
    [ -r "$f" ] || continue
    uri=$(awk -v suite="$suite" '
      function flush() { if (uri != "" && deb && has) { print uri; found = 1; exit } uri = ""; deb = 0; has = 0 }
      /^[ \t]*$/ { flush(); next }
      tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
      tolower($1) == "uris:" { uri = $2 }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == suite) has = 1 }
      END { if (!found) flush() }' "$f")
    [ -n "$uri" ] && { echo "$uri"; return 0; }
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do  # one-line form: deb [opts] URI suite ...
    [ -r "$f" ] || continue
    uri=$(awk -v suite="$suite" '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) == suite) { print $i; exit } }' "$f")
    [ -n "$uri" ] && { echo "$uri"; return 0; }
  done
  return 0
}
mirror=${GOWB_FRESH_MIRROR:-$(apt_mirror)}
arch=$(dpkg --print-architecture)
tarball="$cache/$suite-minbase-$arch.tar"

started=$(date +%s)
say() { printf '[check-fresh %4ss] %s\n' "$(( $(date +%s) - started ))" "$*"; }
fail() { say "FAIL: $*"; exit 1; }

root=""
mounts=()

# Kills what still runs inside the chroot (by process id), undoes the mounts in reverse order
# and removes the folder only when nothing is mounted below it any more.
cleanup() {
  local rc=$?
  set +e
  if [ -n "$root" ] && [ -d "$root" ]; then
    local pid link
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      link=$(readlink "/proc/$pid/root" 2>/dev/null) || continue
      case "$link" in "$root"|"$root"/*) kill -KILL "$pid" 2>/dev/null ;; esac
    done
    local i
    for (( i=${#mounts[@]}-1; i>=0; i-- )); do
      umount "${mounts[$i]}" 2>/dev/null || umount -l "${mounts[$i]}"
    done
    if grep -q " $root/" /proc/mounts; then
      echo "check-fresh: mounts remain under $root; not removing it" >&2
      rc=1
    elif [ "$keep" -eq 1 ]; then
      echo "check-fresh: chroot kept at $root"
    else
      rm -rf --one-file-system "$root"
    fi
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_in() {  # mount_in <target below root> <mount arguments...>
  local target="$root$1"; shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}

if ! command -v debootstrap >/dev/null; then
  say "debootstrap is missing: installing it with apt-get"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

mkdir -p "$cache" "$cache/archives/partial"
if [ "$new_root" -eq 1 ] || [ ! -s "$tarball" ]; then
  [ -n "$mirror" ] || fail "no Debian mirror serving $suite in /etc/apt/sources.list{,.d}: set GOWB_FRESH_MIRROR"
  say "debootstrap --variant=minbase $suite from $mirror (a few minutes)"
  root=$(mktemp -d /var/tmp/gowb-fresh.XXXXXX)
  chmod 0755 "$root"
  debootstrap --variant=minbase "$suite" "$root" "$mirror" > "$cache/debootstrap.log" 2>&1 \
    || fail "debootstrap failed, see $cache/debootstrap.log"
  rm -f "$root"/var/cache/apt/archives/*.deb
  tar -C "$root" --numeric-owner -cf "$tarball.tmp" . && mv "$tarball.tmp" "$tarball"
  rm -rf --one-file-system "$root"
  root=""
  say "pristine root cached in $tarball"
fi

root=$(mktemp -d /var/tmp/gowb-fresh.XXXXXX)
say "unpacking the pristine root into $root"
tar -C "$root" --numeric-owner -xf "$tarball"
chmod 0755 "$root"  # mktemp makes it 0700; as the chroot's / it must be readable by every user
cp /etc/resolv.conf "$root/etc/resolv.conf"

if [ -n "$deb" ]; then
  cp "$deb" "$root/root/"
  say "copied the package $(basename "$deb")"
else
  # The repository as a newcomer gets it: a clean clone of HEAD, without build folders.
  head=$(git -C "$repo" rev-parse HEAD)
  if [ -n "$(git -C "$repo" status --porcelain)" ]; then
    say "note: uncommitted changes in $repo are not part of the check (HEAD is cloned)"
  fi
  git clone -q --no-hardlinks "$repo" "$root/root/gowb"
  git -C "$root/root/gowb" checkout -q --detach "$head"
  say "cloned $(git -C "$repo" log -1 --format='%h %s' "$head")"
fi

mount_in /proc -t proc proc
mount_in /sys -t sysfs -o ro sysfs
mount_in /dev -t tmpfs -o mode=0755,nosuid tmpfs
for node in "null c 1 3" "zero c 1 5" "full c 1 7" "random c 1 8" "urandom c 1 9" "tty c 5 0"; do
  set -- $node
  mknod -m 0666 "$root/dev/$1" "$2" "$3" "$4"
done
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts
ln -s pts/ptmx "$root/dev/ptmx"
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
# Downloaded packages are kept between runs; what gets installed is still decided afresh.
mount_in /var/cache/apt/archives --bind "$cache/archives"

in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$1"
}

dpkg_chatter='^(Selecting previously|Preparing to unpack|Unpacking |Setting up |Processing triggers|\(Reading database|update-alternatives:)'

# Runs `script` in the root with its output indented and without dpkg's per-package chatter; the
# whole output goes to $cache/LOG.
in_root_logged() {  # in_root_logged LOG script
  local log="$cache/$1"
  set -o pipefail
  in_root "$2" 2>&1 | tee "$log" | grep --line-buffered -v -E "$dpkg_chatter" | sed -u 's/^/  | /'
}

if [ -n "$deb" ]; then
  name=$(basename "$deb")
  say "apt-get install ./$name (and nothing else)"
  in_root_logged deb-install.log "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq && cd /root && apt-get install -y -q ./$name" \
    || fail "the package did not install (full output: $cache/deb-install.log)"
  say "gowb-cli and gowb --help and --version, then a chain of gowb-cli commands in a fresh folder"
  in_root_logged deb-cli.log 'set -e -x; cd /root
    gowb-cli --version
    gowb --version
    gowb --help > help.txt && head -3 help.txt
    gzip -dc /usr/share/man/man1/gowb-cli.1.gz | grep -c "^\.SS"
    mkdir /root/work && cd /root/work
    /usr/share/gowb/scripts/make_sgf_games.py games 24 120
    gowb-cli sample sgf -j 2 . games
    gowb-cli table build 0 18
    gowb-cli model
    gowb-cli tree --levels 4 > tree.txt && tail -2 tree.txt
    gowb-cli tree-test 18 24
    gowb-cli zhegalkin 0110100110010110' \
    || fail "a gowb-cli command failed (full output: $cache/deb-cli.log)"
  say "gowb offscreen, then under xvfb-run: each must still run after $run_seconds s"
  in_root_logged deb-gowb.log "set -e
    mkdir -p /root/desk && cd /root/desk
    status=0; QT_QPA_PLATFORM=offscreen timeout $run_seconds gowb >/dev/null || status=\$?
    [ \$status -eq 124 ] || { echo \"gowb offscreen ended with status \$status\"; exit 1; }
    echo 'gowb ran offscreen'
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
    status=0; timeout $run_seconds xvfb-run -a -s '-screen 0 1280x1024x24' gowb >/dev/null || status=\$?
    [ \$status -eq 124 ] || { echo \"gowb under xvfb-run ended with status \$status\"; exit 1; }
    echo 'gowb ran under xvfb-run'" \
    || fail "gowb did not keep running (full output: $cache/deb-gowb.log)"
  say "PASS: the package installs and runs on a clean Debian 12 root ($(( $(date +%s) - started )) s in all)"
  exit 0
fi

say "installing make (a fresh Debian has no make; README: apt-get install make)"
in_root 'export DEBIAN_FRONTEND=noninteractive; apt-get update -qq && apt-get install -y -qq --no-install-recommends make' \
  > "$cache/make-install.log" 2>&1 || { cat "$cache/make-install.log"; fail "could not install make"; }

say "make test (set-up, configure, build, every test)"
test_started=$(date +%s)
# The full output goes to a log; the screen gets it without dpkg's per-package chatter.
if ! in_root 'cd /root/gowb && make test' 2>&1 | tee "$cache/make-test.log" \
    | grep --line-buffered -v -E "$dpkg_chatter" | sed -u 's/^/  | /'; then
  fail "make test failed in the clean root (full output: $cache/make-test.log)"
fi
say "make test passed ($(( $(date +%s) - test_started )) s)"

say "make run under xvfb-run: the program must still run after $run_seconds s or exit 0"
run_status=0
# setsid is started as a simple command (not a list, which bash would fork a subshell for), so the
# program, make and Xvfb run in the process group whose id is \$!.
in_root "cd /root/gowb || exit 1
  setsid xvfb-run -a -s '-screen 0 1280x1024x24' make run > /root/run.log 2>&1 &
  pid=\$!
  for (( i = 0; i < $run_seconds; i++ )); do
    sleep 1
    kill -0 \$pid 2>/dev/null || break
  done
  if kill -0 \$pid 2>/dev/null; then
    alive=0
    for p in /proc/[0-9]*; do  # a process of this group running the program
      [ \"\$(readlink \$p/exe 2>/dev/null)\" = /root/gowb/build/gowb ] || continue
      [ \"\$(cut -d' ' -f5 \$p/stat 2>/dev/null)\" = \"\$pid\" ] && alive=1
    done
    kill -TERM -- -\$pid 2>/dev/null
    sleep 1
    kill -KILL -- -\$pid 2>/dev/null
    [ \$alive -eq 1 ] && echo 'program still running' && exit 0
    echo 'make run still busy, but the program is not running'
    exit 1
  fi
  wait \$pid" || run_status=$?
sed 's/^/  | /' "$root/root/run.log"
[ "$run_status" -eq 0 ] || fail "make run did not keep the program running (status $run_status)"

say "PASS: make test and make run work on a clean Debian 12 root ($(( $(date +%s) - started )) s in all)"
exit 0
}
