#!/bin/sh
# The saved table's files on a table of 1 048 576 rows: `gowb-cli table build` (sample files in,
# TR/data written) and `gowb-cli model` (TR/data read, RESUL/DT.dat written), for one gowb-cli or
# two side by side (an earlier build as the first, to see what checking the files costs). Each
# binary works in a folder of its own over the same sample files; prints the median wall seconds
# of RUNS runs of each, taken in turn.
# Usage: bench/table_files_bench.sh [RUNS] build/gowb-cli [OTHER/gowb-cli]
set -eu
here=$(dirname "$0")
. "$here/bench_lib.sh"
runs=5
case "${1:-}" in [0-9]*) runs=$1; shift ;; esac
[ $# -ge 1 ] || { echo "usage: table_files_bench.sh [RUNS] GOWB_CLI [GOWB_CLI]" >&2; exit 2; }
data=${GOWB_BENCH_DATA:-/tmp/gowb-bench-samples}
if [ ! -f "$data/go_1u/1023.dat" ]; then
  echo "generating 1024 games of 2 x 512 records in $data ..." >&2
  "${PYTHON:-/usr/bin/python3}" "$here/make_sample_files.py" "$data" 1024 512
fi

k=0
for cli in "$@"; do
  k=$((k + 1))
  mkdir -p "$data/run$k"
  for sub in go_0 go_0u go_1 go_1u; do ln -sfn "$data/$sub" "$data/run$k/$sub"; done
done
for step in build model; do
  k=0
  for cli in "$@"; do k=$((k + 1)); : > "$data/run$k.$step"; done
  i=0
  while [ $i -lt "$runs" ]; do
    k=0
    for cli in "$@"; do
      k=$((k + 1))
      cli=$(realpath "$cli")
      start=$(now)
      if [ $step = build ]; then
        (cd "$data/run$k" && "$cli" table build 0 1024 --window 0 512 > /dev/null)
      else
        (cd "$data/run$k" && "$cli" model > /dev/null)
      fi
      echo "$(since "$start")" >> "$data/run$k.$step"
    done
    i=$((i + 1))
  done
  k=0
  for cli in "$@"; do
    k=$((k + 1))
    echo "$step $cli: median $(median < "$data/run$k.$step") s of $runs runs"
  done
done
