#!/bin/sh
# Times `gowb-cli sample master` over a generated collection and, in the same run, dd writing the
# same number of bytes to the same disk. Prints every run and the medians.
#
#   bench/sample_bench.sh [GOWB_CLI] [FOLDER] [GAMES] [RUNS]
#
# FOLDER (default /tmp/gowb-bench) gets kelvardo/kelvardoNNN.sgf from bench/make_games.py when
# it has none; generated data stays out of the source tree.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../build/gowb-cli}")
folder=${2:-/tmp/gowb-bench}
games=${3:-2000}
runs=${4:-5}
last=$((games - 1))

. "$here/bench_lib.sh"

mkdir -p "$folder"
generate "$folder/kelvardo/kelvardo$(printf %03d "$last").sgf" "$here/make_games.py" "$folder" "$games"
cd "$folder"

# Three comparisons per run: into the page cache (gowb-cli as it runs; dd of the same size in
# 1 MiB blocks to one file), the same 8 000 files (cp -r of gowb-cli's output: the same bytes in the
# same files), and to the disk (gowb-cli followed by sync; dd with conv=fsync).
cli_t=""; dd_t=""; cp_t=""; clis_t=""; dds_t=""; rates=""
for run in $(seq "$runs"); do
  rm -rf go_0 go_0u go_1 go_1u dd.out; sync
  line=$("$cli" sample master 0 "$last")
  positions=$(echo "$line" | awk '{ print $4 }')
  seconds=$(echo "$line" | awk '{ print $6 }')
  bytes=$(du -cb go_0 go_0u go_1 go_1u | tail -1 | cut -f1)
  blocks=$(( (bytes + 1048575) / 1048576 ))
  sync
  t=$(now); dd if=/dev/zero of=dd.out bs=1M count=$blocks 2>/dev/null; dd_s=$(since "$t")
  rm -rf cp.out dd.out; mkdir cp.out; sync
  t=$(now); cp -r go_0 go_0u go_1 go_1u cp.out/; cp_s=$(since "$t")
  rm -rf cp.out
  rm -rf go_0 go_0u go_1 go_1u dd.out; sync
  t=$(now); "$cli" sample master 0 "$last" >/dev/null; sync; clis_s=$(since "$t")
  t=$(now); dd if=/dev/zero of=dd.out bs=1M count=$blocks conv=fsync 2>/dev/null; dds_s=$(since "$t")
  rate=$(echo "$positions / $seconds" | bc -l)
  printf 'run %d: %s  bytes %d | cache: dd %.3f s ratio %.2f | files: cp %.3f s ratio %.2f | disk: cli+sync %.3f s dd+fsync %.3f s ratio %.2f\n' \
    "$run" "$line" "$bytes" "$dd_s" "$(echo "$seconds / $dd_s" | bc -l)" "$cp_s" \
    "$(echo "$seconds / $cp_s" | bc -l)" "$clis_s" "$dds_s" \
    "$(echo "$clis_s / $dds_s" | bc -l)"
  cli_t="$cli_t $seconds"; dd_t="$dd_t $dd_s"; cp_t="$cp_t $cp_s"; clis_t="$clis_t $clis_s"; dds_t="$dds_t $dds_s"; rates="$rates $rate"
done
rm -rf dd.out
mc=$(echo "$cli_t" | median); md=$(echo "$dd_t" | median); mp=$(echo "$cp_t" | median)
mcs=$(echo "$clis_t" | median); mds=$(echo "$dds_t" | median); mr=$(echo "$rates" | median)
printf 'median: positions/s %.0f | cache: gowb-cli %.3f s dd %.3f s ratio %.2f | files: cp %.3f s ratio %.2f | disk: gowb-cli+sync %.3f s dd+fsync %.3f s ratio %.2f\n' \
  "$mr" "$mc" "$md" "$(echo "$mc / $md" | bc -l)" "$mp" "$(echo "$mc / $mp" | bc -l)" "$mcs" "$mds" "$(echo "$mcs / $mds" | bc -l)"
