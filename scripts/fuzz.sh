#!/usr/bin/env bash
# Runs the libFuzzer targets built by `make fuzz` (docs/fuzzing.md).
#
#   scripts/fuzz.sh smoke BUILD [SECONDS]      every target over its seed corpus, then SECONDS more
#                                              (default 10) of fuzzing; fails on the first fault
#   scripts/fuzz.sh run BUILD NAME [SECONDS]   one target for SECONDS (0 or none: until Ctrl-C)
#
# A run fails on a crash, a leak, undefined behaviour, an input that takes more than
# FUZZ_TIMEOUT seconds (default 2) or a process above FUZZ_RSS_MB of memory (default 512). The
# seeds of fuzz/corpus/NAME are read, never written: inputs the fuzzer finds go to
# BUILD/fuzz-corpus/NAME, faults to BUILD/fuzz-faults/NAME/. The targets write their files under
# FUZZ_TMPDIR (default /dev/shm when it is there: no disk writes, no waits for the disk).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
build=${2:-}
timeout=${FUZZ_TIMEOUT:-2}
rss=${FUZZ_RSS_MB:-512}

usage() {
  sed -n '4,5p' "$0" | sed 's/^# *//' >&2
  exit 2
}
[ -n "$mode" ] && [ -n "$build" ] || usage

if [ -z "${FUZZ_TMPDIR:-}" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then FUZZ_TMPDIR=/dev/shm; else FUZZ_TMPDIR=${TMPDIR:-/tmp}; fi
fi
symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer UBSAN_SYMBOLIZER_PATH=$symbolizer
# A quarantine of freed memory smaller than ASan's 256 MB keeps the big reused states within the bound.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_tmp=
trap '[ -z "$run_tmp" ] || rm -rf "$run_tmp"' EXIT

targets() {
  for f in fuzz/*_fuzz.cpp; do
    basename "$f" _fuzz.cpp
  done
}

# run_target NAME SECONDS LOG: the target over its seeds and a working corpus, for SECONDS.
run_target() {
  local name=$1 seconds=$2 log=$3
  local bin="$build/fuzz/fuzz-$name" seeds="fuzz/corpus/$name" work="$build/fuzz-corpus/$name"
  local faults="$build/fuzz-faults/$name/"
  [ -x "$bin" ] || { echo "$bin is missing: run make fuzz first" >&2; return 2; }
  [ -d "$seeds" ] || { echo "$seeds is missing: every target needs its seed corpus" >&2; return 2; }
  mkdir -p "$work" "$faults"
  # A folder of the run's own for the target's files, removed afterwards even when the target
  # stopped at a fault (its own clean-up does not run then).
  local status=0
  run_tmp=$(mktemp -d "$FUZZ_TMPDIR/gowb-fuzz-run.XXXXXX")
  local args=(-timeout="$timeout" -rss_limit_mb="$rss" -malloc_limit_mb="$rss" -max_total_time="$seconds"
              -artifact_prefix="$faults" -print_final_stats=1)
  [ -f "fuzz/dict/$name.dict" ] && args+=(-dict="fuzz/dict/$name.dict")
  if [ "$log" = - ]; then
    TMPDIR=$run_tmp "$bin" "${args[@]}" "$work" "$seeds" || status=$?
  else
    TMPDIR=$run_tmp "$bin" "${args[@]}" "$work" "$seeds" >"$log" 2>&1 || status=$?
  fi
  rm -rf "$run_tmp"
  run_tmp=
  return $status
}

# The figures of a finished run's log: executions, coverage (edges) and features at the end.
figures() {
  local runs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -1)
  cov=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$1" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  echo "executions ${runs:-?}, ${cov:-cov: ? ft: ?}"
}

case "$mode" in
  smoke)
    seconds=${3:-10}
    mkdir -p "$build/fuzz-logs"
    failed=()
    for name in $(targets); do
      log="$build/fuzz-logs/$name.log"
      start=$SECONDS
      if run_target "$name" "$seconds" "$log"; then
        echo "fuzz-$name: ok in $((SECONDS - start)) s: $(figures "$log")"
      else
        echo "fuzz-$name: FAILED (log: $log, faults: $build/fuzz-faults/$name/)"
        grep -E 'ERROR|SUMMARY|runtime error|fuzz check failed|Test unit written' "$log" | head -20 || true
        failed+=("$name")
      fi
    done
    if [ ${#failed[@]} -gt 0 ]; then
      echo "fuzz-smoke: failed: ${failed[*]}"
      exit 1
    fi
    echo "fuzz-smoke: every target passed"
    ;;
  run)
    name=${3:-}
    [ -n "$name" ] || usage
    if ! targets | grep -x "$name" >/dev/null; then
      echo "no target '$name'; the targets are: $(targets | tr '\n' ' ')" >&2
      exit 2
    fi
    run_target "$name" "${4:-0}" -
    ;;
  *) usage ;;
esac
