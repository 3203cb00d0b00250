#!/bin/sh
# Times `gowb-cli sample sgf` over a generated collection of standard SGF games against, in the
# same run, `cp -r` of its own output tree and `dd conv=fsync` of the same number of bytes, each
# followed by `sync` so that the figures are the time to the disk. Prints every run and medians.
#
#   bench/sample_sgf_bench.sh [GOWB_CLI] [FOLDER] [GAMES] [RUNS] [WORKERS]
#
# FOLDER (default /tmp/gowb-sgf-bench) gets in/NNNN.sgf from bench/make_sgf_games.py when it has
# none; generated data stays out of the source tree. WORKERS is passed as -j (default: cores).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../build/gowb-cli}")
folder=${2:-/tmp/gowb-sgf-bench}
games=${3:-4000}
runs=${4:-5}
workers=${5:-$(nproc)}

. "$here/bench_lib.sh"

mkdir -p "$folder"
generate "$folder/in/$(printf %04d $((games - 1))).sgf" "$here/make_sgf_games.py" "$folder/in" "$games"
cd "$folder"

cli_t=""; cp_t=""; dd_t=""; rates=""; inner_rates=""
for run in $(seq "$runs"); do
  rm -rf out cp.out dd.out; sync
  t=$(now); line=$("$cli" sample sgf -j "$workers" out in); sync; cli_s=$(since "$t")
  positions=$(echo "$line" | awk '{ print $4 }')
  seconds=$(echo "$line" | awk '{ print $8 }')
  bytes=$(du -cb out | tail -1 | cut -f1)
  blocks=$(( (bytes + 1048575) / 1048576 ))
  sync
  t=$(now); cp -r out cp.out; sync; cp_s=$(since "$t")
  rm -rf cp.out; sync
  t=$(now); dd if=/dev/zero of=dd.out bs=1M count=$blocks conv=fsync 2>/dev/null; dd_s=$(since "$t")
  rm -f dd.out
  rate=$(echo "$positions / $cli_s" | bc -l)
  inner=$(echo "$positions / $seconds" | bc -l)
  printf 'run %d: %s | bytes %d | sample sgf+sync %.3f s  cp -r+sync %.3f s  dd fsync %.3f s | vs cp %.2f  vs dd %.2f | positions/s %.0f (to disk) %.0f (to cache)\n' \
    "$run" "$line" "$bytes" "$cli_s" "$cp_s" "$dd_s" "$(echo "$cli_s / $cp_s" | bc -l)" \
    "$(echo "$cli_s / $dd_s" | bc -l)" "$rate" "$inner"
  cli_t="$cli_t $cli_s"; cp_t="$cp_t $cp_s"; dd_t="$dd_t $dd_s"; rates="$rates $rate"; inner_rates="$inner_rates $inner"
done
mc=$(echo "$cli_t" | median); mp=$(echo "$cp_t" | median); md=$(echo "$dd_t" | median)
mr=$(echo "$rates" | median); mi=$(echo "$inner_rates" | median)
printf 'median of %d: sample sgf -j %s + sync %.3f s | cp -r + sync %.3f s (ratio %.2f) | dd conv=fsync %.3f s (ratio %.2f) | positions/s %.0f to disk, %.0f to cache\n' \
  "$runs" "$workers" "$mc" "$mp" "$(echo "$mc / $mp" | bc -l)" "$md" "$(echo "$mc / $md" | bc -l)" "$mr" "$mi"
