#!/usr/bin/env bash
# Runs the test suites on as many cores as different machines have: `make test` and `make test-asan`
# under taskset on 1, 2 and 4 of this process's CPUs and on all of them, ctest's -j (and the build's)
# equal to the cores given, each configuration N times. One line per configuration; the log of
# every run is kept in the log folder, and a failed run names its log. Run it before a submission
# that touches threads or tests: a test that depends on the number of cores, the order of workers
# or the speed of the machine shows here. Exit status 1 when any run failed.
#
# Usage: scripts/check-cores.sh [-n RUNS] [-t TARGET]... [-k CORES]... [-l LOGS]
#   -n RUNS    runs of each configuration (default 3)
#   -t TARGET  test or test-asan (default both; repeat for several)
#   -k CORES   1, 2, 4 ... or all (default 1 2 4 all; repeat for several)
#   -l LOGS    the folder of the logs (default build-cores)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
targets=()
cores=()
logs=build-cores
while getopts "n:t:k:l:h" option; do
  case $option in
    n) runs=$OPTARG ;;
    t) targets+=("$OPTARG") ;;
    k) cores+=("$OPTARG") ;;
    l) logs=$OPTARG ;;
    *) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
[[ ${#targets[@]} -gt 0 ]] || targets=(test test-asan)
[[ ${#cores[@]} -gt 0 ]] || cores=(all 4 2 1)  # all first: the first run of a target builds it
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "check-cores.sh: -n wants a count of runs, not '$runs'" >&2; exit 2; }
for t in "${targets[@]}"; do
  [[ $t == test || $t == test-asan ]] || { echo "check-cores.sh: -t wants test or test-asan, not '$t'" >&2; exit 2; }
done

# The CPUs this process may use, one a line, in the order of their numbers.
allowed=()
while IFS= read -r cpu; do allowed+=("$cpu"); done < <(
  grep '^Cpus_allowed_list:' /proc/self/status | cut -f2 | tr ',' '\n' |
    awk -F- '{ last = NF > 1 ? $2 : $1; for (c = $1; c <= last; c++) print c }')

# The first `count` allowed CPUs as a taskset list.
cpu_list() { local IFS=,; echo "${allowed[*]:0:$1}"; }

mkdir -p "$logs"
failed=0
for target in "${targets[@]}"; do
  for k in "${cores[@]}"; do
    [[ $k == all ]] && k=${#allowed[@]}
    label=$(printf '%-9s on %2s core(s)' "$target" "$k")
    if ! [[ $k =~ ^[1-9][0-9]*$ ]]; then echo "$label: -k wants a count of cores or all"; failed=1; continue; fi
    if (( k > ${#allowed[@]} )); then echo "$label: not run, this process may use ${#allowed[@]}"; continue; fi
    list=$(cpu_list "$k")
    passed=0 times="" bad=""
    for ((run = 1; run <= runs; run++)); do
      log="$logs/$target-cores$k-run$run.log"
      started=$(date +%s)
      if taskset -c "$list" make "$target" JOBS="$k" >"$log" 2>&1; then
        passed=$((passed + 1))
      else
        bad+=" $log"
      fi
      times+=" $(( $(date +%s) - started ))s"
    done
    line="$label (taskset -c $list, -j $k): $passed of $runs passed, times$times"
    [[ -z $bad ]] || { line+="; failed:$bad"; failed=1; }
    echo "$line"
  done
done
exit $failed
