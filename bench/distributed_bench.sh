#!/bin/sh
# Counting and the Dask driver on a generated collection of standard SGF games:
#   1. rows per second of `gowb-cli count` against the table path (`table build` then `model`) over
#      the games that fit one table (NRAMAX rows, every record: --window 0 1000000), and of `count`
#      over every game of the collection; peak resident memory of `count` at both sizes
#      (/usr/bin/time -v), which stays flat in the rows;
#   2. scripts/distributed.py --local 2 against the single-process path on the same collection
#      (`sample sgf -j 2`, `count 0 G`, `model --counts`): both convert, count and model it all.
# Prints every run and the medians.
#
#   bench/distributed_bench.sh [GOWB_CLI] [FOLDER] [GAMES] [MOVES] [RUNS] [PARTS]
#
# Defaults: build/gowb-cli, /tmp/gowb-distributed-bench, 2 000 games of 300 moves, 3 runs, PARTS
# "count driver" (either alone runs one part): a few minutes. The full size, 20 000 games of 300
# moves (5.5 M positions, up to 8 GB of sample files in FOLDER while it runs, 30 to 60 minutes on
# 2 busy cores):
#   bench/distributed_bench.sh build/gowb-cli /tmp/gowb-distributed-bench 20000 300 3
# FOLDER gets in/NNNN.sgf from bench/make_sgf_games.py when it has none; generated data stays out of
# the source tree. Needs /usr/bin/time (Debian package time) and Debian's python3-distributed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../build/gowb-cli}")
folder=${2:-/tmp/gowb-distributed-bench}
games=${3:-2000}
moves=${4:-300}
runs=${5:-3}
parts=${6:-count driver}
python=/usr/bin/python3
all="--window 0 1000000"

. "$here/bench_lib.sh"

mkdir -p "$folder"
if [ ! -f "$folder/in/$(printf %04d $((games - 1))).sgf" ]; then
  echo "generating $games games of $moves moves in $folder/in ..." >&2
  rm -rf "$folder/in"
  "$python" "$here/make_sgf_games.py" "$folder/in" "$games" "$moves"
fi
cd "$folder"
rm -rf samples single dist

if [ "${parts#*count}" != "$parts" ]; then
"$cli" sample sgf -j 2 samples in > /dev/null

# The games whose records (all of them) fit one table, and the rows of all games.
fit=$("$python" - samples "$games" <<'EOF'
import struct, sys
folder, games = sys.argv[1], int(sys.argv[2])
rows, fit = 0, games
for k in range(games):
    name = "%03d.dat" % k if k < 100 else "%d.dat" % k
    n = sum(struct.unpack("<i", open("%s/%s/%s" % (folder, d, name), "rb").read(4))[0] for d in ("go_0u", "go_1u"))
    if rows + n > 1048576:
        fit = k
        break
    rows += n
print(fit)
EOF
)
echo "games $games, of which 0 .. $((fit - 1)) fit one table (every record)"

# timed LABEL COMMAND...: runs COMMAND in samples/, prints LABEL seconds and peak KB.
timed() {
  label=$1; shift
  if ! (cd samples && /usr/bin/time -v "$@" 2> ../time.log > ../out.log); then
    cat time.log >&2
    echo "$label failed" >&2
    kill $$
  fi
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' time.log)
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.log)
  echo "$label $wall $rss"
}

build_t=""; model_t=""; count_fit_t=""; count_all_t=""; rss_fit=""; rss_all=""
for run in $(seq "$runs"); do
  set -- $(timed build "$cli" table build 0 "$fit" $all); build_s=$2
  rows_fit=$(awk '{ print $2 }' out.log)
  set -- $(timed model "$cli" model); model_s=$2
  set -- $(timed count "$cli" count 0 "$fit" fit.counts $all); count_fit_s=$2; rss_fit="$rss_fit $3"
  set -- $(timed count "$cli" count 0 "$games" all.counts $all); count_all_s=$2; rss_all="$rss_all $3"
  rows_all=$(awk '{ print $2 }' out.log)
  printf 'run %d: table path %d rows: build %.2f s + model %.2f s = %.0f rows/s | count %d rows %.2f s = %.0f rows/s | count %d rows %.2f s = %.0f rows/s\n' \
    "$run" "$rows_fit" "$build_s" "$model_s" "$(echo "$rows_fit / ($build_s + $model_s)" | bc -l)" \
    "$rows_fit" "$count_fit_s" "$(echo "$rows_fit / $count_fit_s" | bc -l)" \
    "$rows_all" "$count_all_s" "$(echo "$rows_all / $count_all_s" | bc -l)"
  build_t="$build_t $build_s"; model_t="$model_t $model_s"
  count_fit_t="$count_fit_t $count_fit_s"; count_all_t="$count_all_t $count_all_s"
done
mb=$(echo "$build_t" | median); mm=$(echo "$model_t" | median)
mf=$(echo "$count_fit_t" | median); ma=$(echo "$count_all_t" | median)
printf 'median of %d: table path (build + model) %.0f rows/s, table build alone %.0f rows/s | count %.0f rows/s at %d rows, %.0f rows/s at %d rows (%.2f x the table path)\n' \
  "$runs" "$(echo "$rows_fit / ($mb + $mm)" | bc -l)" "$(echo "$rows_fit / $mb" | bc -l)" \
  "$(echo "$rows_fit / $mf" | bc -l)" "$rows_fit" "$(echo "$rows_all / $ma" | bc -l)" "$rows_all" \
  "$(echo "($rows_all / $ma) / ($rows_fit / ($mb + $mm))" | bc -l)"
printf 'peak RSS of count: %s KB at %d rows, %s KB at %d rows (medians)\n' \
  "$(echo "$rss_fit" | median)" "$rows_fit" "$(echo "$rss_all" | median)" "$rows_all"
rm -rf samples

fi

if [ "${parts#*driver}" != "$parts" ]; then
single_t=""; dist_t=""; ratios=""
# Each path is timed to the disk (its own sync included), from a synced start; the order of the two
# alternates from run to run.
single() {
  t=$(now)
  "$cli" sample sgf -j 2 single in > single.log
  g=$(awk '{ print $2 }' single.log)
  (cd single && "$cli" count 0 "$g" all.counts > /dev/null && "$cli" model --counts all.counts > /dev/null)
  sync
  single_s=$(since "$t")
}
driver() {
  t=$(now)
  "$python" "$here/../scripts/distributed.py" --local 2 --cli "$cli" dist in > dist.log
  sync
  dist_s=$(since "$t")
}
for run in $(seq "$runs"); do
  rm -rf single dist; sync
  if [ $((run % 2)) -eq 1 ]; then single; driver; else driver; single; fi
  cmp single/RESUL/DT.dat dist/RESUL/DT.dat
  printf 'run %d: single process %.2f s | distributed.py --local 2 %.2f s (%s) | ratio %.3f\n' \
    "$run" "$single_s" "$dist_s" "$(tail -n 1 dist.log)" "$(echo "$dist_s / $single_s" | bc -l)"
  single_t="$single_t $single_s"; dist_t="$dist_t $dist_s"; ratios="$ratios $(echo "$dist_s / $single_s" | bc -l)"
done
printf 'median of %d: single process %.2f s, distributed.py --local 2 %.2f s, ratio %.3f (overhead %.1f %%)\n' \
  "$runs" "$(echo "$single_t" | median)" "$(echo "$dist_t" | median)" "$(echo "$ratios" | median)" \
  "$(echo "($(echo "$ratios" | median) - 1) * 100" | bc -l)"
rm -rf single dist
fi
