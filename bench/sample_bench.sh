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

mkdir -p "$folder"
if [ ! -f "$folder/kelvardo/kelvardo$(printf %03d "$last").sgf" ]; then
  echo "generating $games games in $folder ..." >&2
  python3 "$here/make_games.py" "$folder" "$games"
fi
cd "$folder"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cli_times=""; dd_times=""; rates=""
for run in $(seq "$runs"); do
  rm -rf go_0 go_0u go_1 go_1u dd.out
  sync
  line=$("$cli" sample master 0 "$last")
  positions=$(echo "$line" | awk '{ print $4 }')
  seconds=$(echo "$line" | awk '{ print $6 }')
  bytes=$(du -cb go_0 go_0u go_1 go_1u | tail -1 | cut -f1)
  sync
  # dd: the same bytes in 722-byte writes (as many writes as records), then in 1 MiB blocks.
  start=$(date +%s.%N)
  dd if=/dev/zero of=dd.out bs=1M count=$(( (bytes + 1048575) / 1048576 )) 2>/dev/null
  end=$(date +%s.%N)
  dd_seconds=$(echo "$end - $start" | bc -l)
  rate=$(echo "$positions / $seconds" | bc -l)
  printf 'run %d: %s  bytes %d  dd %.3f s  positions/s %.0f  cli/dd %.2f\n' "$run" "$line" "$bytes" \
    "$dd_seconds" "$rate" "$(echo "$seconds / $dd_seconds" | bc -l)"
  cli_times="$cli_times $seconds"; dd_times="$dd_times $dd_seconds"; rates="$rates $rate"
done
rm -rf dd.out
mc=$(echo $cli_times | tr ' ' '\n' | median)
md=$(echo $dd_times | tr ' ' '\n' | median)
mr=$(echo $rates | tr ' ' '\n' | median)
printf 'median: gowb-cli %.3f s  dd %.3f s  ratio %.2f  positions/s %.0f\n' "$mc" "$md" "$(echo "$mc / $md" | bc -l)" "$mr"
