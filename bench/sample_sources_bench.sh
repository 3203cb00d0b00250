#!/bin/sh
# Times `gowb-cli sample sgf` over a collection as it is published, side by side with the tools a
# user would otherwise run first, and prints every run and medians:
#   - five yearly archives (.tar.gz) converted straight, against `tar xzf` of them alone and against
#     `tar xzf` followed by `sample sgf` of the unpacked folder;
#   - the collection as one .sgf.xz file streamed from `xzcat` (`sample sgf OUT -`), against
#     `xzcat > /dev/null` alone and against `sample sgf -j 1` of the same games as plain files;
#   - the peak resident memory of the one-file collection and of one sixteen times as long (the
#     same games sixteen times over), at -j WORKERS.
# Each conversion is followed by `sync`, so that the figures are the time to the disk.
#
#   bench/sample_sources_bench.sh [GOWB_CLI] [FOLDER] [GAMES] [RUNS] [MOVES] [WORKERS]
#
# FOLDER (default /tmp/gowb-sources-bench) gets the collection from bench/make_sgf_games.py when it
# has none; generated data stays out of the source tree.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../build/gowb-cli}")
folder=${2:-/tmp/gowb-sources-bench}
games=${3:-20000}
runs=${4:-3}
moves=${5:-40}
workers=${6:-$(nproc)}

. "$here/bench_lib.sh"

mkdir -p "$folder"
cd "$folder"
if [ ! -f all16.sgf ]; then
  echo "generating $games games of up to $moves moves in $folder ..." >&2
  rm -rf in years all.sgf all.sgf.xz all10.sgf
  python3 "$here/make_sgf_games.py" in "$games" "$moves"
  mkdir years
  per=$(( (games + 4) / 5 ))
  ls in | sort | split -l "$per" - years/list-
  year=2001
  for list in years/list-*; do
    tar czf "years/$year.tar.gz" -C in -T "$list"
    rm "$list"
    year=$((year + 1))
  done
  find in -name '*.sgf' | sort | xargs cat > all.sgf
  xz -T1 -k -6 all.sgf
  for k in $(seq 16); do cat all.sgf; done > all16.sgf
fi

# peak KB: the peak resident memory of a command.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

tar_t=""; both_t=""; direct_t=""; xz_t=""; stream_t=""; plain_t=""
for run in $(seq "$runs"); do
  rm -rf unpacked out-*; sync
  t=$(now); mkdir unpacked; for a in years/*.tar.gz; do tar xzf "$a" -C unpacked; done; sync; tar_s=$(since "$t")
  rm -rf unpacked; sync
  t=$(now); mkdir unpacked; for a in years/*.tar.gz; do tar xzf "$a" -C unpacked; done
  "$cli" sample sgf -j "$workers" out-unpacked unpacked >/dev/null; sync; both_s=$(since "$t")
  t=$(now); "$cli" sample sgf -j "$workers" out-direct years >/dev/null; sync; direct_s=$(since "$t")
  rm -rf unpacked out-*; sync
  t=$(now); xzcat all.sgf.xz >/dev/null; xz_s=$(since "$t")
  t=$(now); xzcat all.sgf.xz | "$cli" sample sgf out-stream - >/dev/null; sync; stream_s=$(since "$t")
  t=$(now); "$cli" sample sgf -j 1 out-plain in >/dev/null; sync; plain_s=$(since "$t")
  printf 'run %d: archives: tar xzf %.3f s  tar xzf + sample sgf %.3f s  sample sgf straight %.3f s | one file: xzcat %.3f s  xzcat | sample sgf - %.3f s  sample sgf -j 1 of plain files %.3f s\n' \
    "$run" "$tar_s" "$both_s" "$direct_s" "$xz_s" "$stream_s" "$plain_s"
  tar_t="$tar_t $tar_s"; both_t="$both_t $both_s"; direct_t="$direct_t $direct_s"
  xz_t="$xz_t $xz_s"; stream_t="$stream_t $stream_s"; plain_t="$plain_t $plain_s"
done
rm -rf out-*
mt=$(echo "$tar_t" | median); mb=$(echo "$both_t" | median); md=$(echo "$direct_t" | median)
mx=$(echo "$xz_t" | median); ms=$(echo "$stream_t" | median); mp=$(echo "$plain_t" | median)
printf 'median of %d, %d games: five archives: sample sgf -j %s straight %.3f s | tar xzf then sample sgf %.3f s (straight/that %.2f) | tar xzf alone %.3f s (straight/that %.2f)\n' \
  "$runs" "$games" "$workers" "$md" "$mb" "$(echo "$md / $mb" | bc -l)" "$mt" "$(echo "$md / $mt" | bc -l)"
printf 'median of %d: one .sgf.xz: xzcat | sample sgf - %.3f s | xzcat alone %.3f s | added %.3f s against sample sgf -j 1 of plain files %.3f s\n' \
  "$runs" "$ms" "$mx" "$(echo "$ms - $mx" | bc -l)" "$mp"
one=$(peak "$cli" sample sgf -j "$workers" out-rss1 all.sgf); rm -rf out-rss1
sixteen=$(peak "$cli" sample sgf -j "$workers" out-rss16 all16.sgf); rm -rf out-rss16
printf 'peak RSS: one file of %d games %d KB | sixteen times as long %d KB (ratio %.3f)\n' "$games" "$one" \
  "$sixteen" "$(echo "$sixteen / $one" | bc -l)"
