#!/bin/sh
# Times the held-out checks on a generated collection: `tree-test` over about a million held-out
# rows against `table build` over as many rows, and `suggest-test` with -j 1 and -j 2 against single
# `suggest` runs over the same positions. Prints every run and the medians; then, when scikit-learn
# is installed, bench/heldout_sklearn.py on the same table and held-out games.
#
#   bench/heldout_bench.sh [GOWB_CLI] [FOLDER] [GAMES] [RUNS]
#
# FOLDER (default /tmp/gowb-heldout-bench) gets GAMES (default 9000) games from bench/make_games.py
# and their sample files when it has none. Games 0 .. GAMES/2 − 1 make the table (all records of
# each file: --window 0 1000), the other half is held out.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../build/gowb-cli}")
folder=${2:-/tmp/gowb-heldout-bench}
games=${3:-9000}
runs=${4:-3}
half=$((games / 2))
last=$((games - 1))

. "$here/bench_lib.sh"

mkdir -p "$folder"
generate "$folder/kelvardo/kelvardo$(printf %03d "$last").sgf" "$here/make_games.py" "$folder" "$games"
cd "$folder"
[ -f "go_1u/$(printf %03d "$last").dat" ] || "$cli" sample master 0 "$last" >/dev/null

build_t=""; test_t=""; build_r=""; test_r=""; tree_t=""
for run in $(seq "$runs"); do
  t=$(now); line=$("$cli" table build 0 "$half" --window 0 1000); s=$(since "$t")
  rows=$(echo "$line" | awk '{ print $2 }')
  t=$(now); "$cli" tree --levels 8 >/dev/null; tree_t="$tree_t $(since "$t")"
  t=$(now); out=$("$cli" tree-test "$half" "$games" --window 0 1000); s2=$(since "$t")
  held=$(echo "$out" | tail -1 | awk '{ print $2 }')
  printf 'run %d: table build %d rows %.3f s (%.0f rows/s) | tree-test %d rows %.3f s (%.0f rows/s)\n' \
    "$run" "$rows" "$s" "$(echo "$rows / $s" | bc -l)" "$held" "$s2" "$(echo "$held / $s2" | bc -l)"
  build_t="$build_t $s"; test_t="$test_t $s2"
  build_r="$build_r $(echo "$rows / $s" | bc -l)"; test_r="$test_r $(echo "$held / $s2" | bc -l)"
done
echo "$out"
mb=$(echo "$build_r" | median); mt=$(echo "$test_r" | median)
printf 'median: table build %.0f rows/s (%.3f s) | tree-test %.0f rows/s (%.3f s) | ratio %.2f | tree --levels 8 %.3f s\n' \
  "$mb" "$(echo "$build_t" | median)" "$mt" "$(echo "$test_t" | median)" "$(echo "$mt / $mb" | bc -l)" \
  "$(echo "$tree_t" | median)"

# The suggestion: games G .. G + 1 of the held-out half, positions after 20 .. 59 moves.
"$cli" model >/dev/null
g0=$half; g1=$((half + 1))
positions=$("$cli" suggest-test "$g0" "$g1" --moves 20 59 -j 1 | awk '{ print $2 }')
single_t=""
for k in 20 30 40 50; do
  t=$(now); "$cli" suggest "$g0" --moves "$k" >/dev/null; single_t="$single_t $(since "$t")"
done
j1=""; j2=""
for run in $(seq "$runs"); do
  t=$(now); "$cli" suggest-test "$g0" "$g1" --moves 20 59 -j 1 >/dev/null; a=$(since "$t")
  t=$(now); "$cli" suggest-test "$g0" "$g1" --moves 20 59 -j 2 >/dev/null; b=$(since "$t")
  printf 'run %d: suggest-test %d positions: -j 1 %.3f s (%.1f positions/s) | -j 2 %.3f s (%.1f positions/s)\n' \
    "$run" "$positions" "$a" "$(echo "$positions / $a" | bc -l)" "$b" "$(echo "$positions / $b" | bc -l)"
  j1="$j1 $a"; j2="$j2 $b"
done
ms=$(echo "$single_t" | median); m1=$(echo "$j1" | median); m2=$(echo "$j2" | median)
printf 'median: suggest %.3f s a position | suggest-test -j 1 %.4f s a position (%.1f/s) | -j 2 %.4f s a position (%.1f/s) | -j 1 / -j 2 %.2f\n' \
  "$ms" "$(echo "$m1 / $positions" | bc -l)" "$(echo "$positions / $m1" | bc -l)" \
  "$(echo "$m2 / $positions" | bc -l)" "$(echo "$positions / $m2" | bc -l)" "$(echo "$m1 / $m2" | bc -l)"

/usr/bin/python3 "$here/heldout_sklearn.py" . "$half" "$games" --levels 8 --window 0 1000 || true
