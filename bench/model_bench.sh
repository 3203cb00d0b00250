#!/bin/sh
# The model's agreement counting: gowb (popcount over bit columns, Google Benchmark medians of
# BM_CountAgreements and BM_ComputeModel) against numpy's S.T @ S on ±1 float32 matrices (median of
# bench/model_numpy.py), 2 048 and 100 000 rows of 723 columns; prints the medians and the ratios.
# The numpy side is fair only with OpenBLAS (Debian libopenblas0-pthread); the reference BLAS of
# libblas3 is tens of times slower. The script prints which library numpy loaded.
# Usage: bench/model_bench.sh [build/gowb-bench]
set -eu
here=$(dirname "$0")
bench=${1:-build/gowb-bench}
[ -x "$bench" ] || { echo "model_bench.sh: $bench is not built (cmake --build build --target gowb-bench)" >&2; exit 1; }

# "BM_CountAgreements/100000/repeats:5_median  185 ms  50.5 ms ..." -> "count 100000 185"
ours=$("$bench" --benchmark_filter='BM_CountAgreements|BM_ComputeModel' 2>/dev/null |
  awk '/_median/ { split($1, p, "/"); name = (p[1] == "BM_CountAgreements") ? "count" : "model";
                   t = $2; if ($3 == "us") t /= 1000; if ($3 == "s") t *= 1000; print name, p[2], t }')
# The Debian numpy lives beside /usr/bin/python3; another python3 first on PATH may lack it.
python=${PYTHON:-}
for p in python3 /usr/bin/python3; do
  [ -n "$python" ] && break
  "$p" -c 'import numpy' 2>/dev/null && python=$p
done
theirs=$("${python:-python3}" "$here/model_numpy.py" || true)

echo "median wall time in ms (OPENBLAS_CORETYPE=${OPENBLAS_CORETYPE:-unset}, kernel: see gowb-bench labels)"
echo "$ours" | while read -r name rows ms; do echo "gowb $name $rows rows: $ms ms"; done
if [ -z "$theirs" ]; then
  echo "numpy: skipped"
  exit 0
fi
echo "$theirs" | awk '$1 == "blas" { print "numpy uses " $2 }'
echo "$theirs" | awk '$1 == "numpy"' | while read -r _ rows _ ms; do
  echo "numpy S.T@S $rows rows: $ms ms"
  count=$(echo "$ours" | awk -v r="$rows" '$1 == "count" && $2 == r { print $3 }')
  model=$(echo "$ours" | awk -v r="$rows" '$1 == "model" && $2 == r { print $3 }')
  awk -v n="$ms" -v c="$count" -v m="$model" -v r="$rows" \
    'BEGIN { printf "ratio numpy / gowb at %s rows: counting %.1fx, whole \"Расшифровать 22\" %.1fx\n", r, n / c, n / m }'
done
