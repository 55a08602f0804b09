#!/usr/bin/env bash
# Runs one libFuzzer target for a fixed time: new inputs go to a work folder of the build tree,
# the seed corpus in the source tree is only read. Fails on any crash, leak, timeout or
# sanitizer report, printing the end of the log and the input that caused it.
# Usage: run_fuzzer.sh BINARY WORKDIR SEEDDIR [MOST_SECONDS]
# The run lasts QUORVEL_FUZZ_SECONDS (default 30), or MOST_SECONDS when that is shorter.
set -uo pipefail
bin=$1 work=$2 seeds=$3 most=${4:-}
secs=${QUORVEL_FUZZ_SECONDS:-30}
if [ -n "$most" ] && [ "$most" -lt "$secs" ]; then secs=$most; fi
name=$(basename "$bin")
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
"$bin" -max_total_time="$secs" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" >"$work/log" 2>&1
rc=$?
if [ $rc -ne 0 ] || ls "$work/artifacts"/* >/dev/null 2>&1; then
  echo "$name: FAILED (exit $rc); last lines of $work/log:"
  tail -n 60 "$work/log"
  for a in "$work/artifacts"/*; do
    [ -e "$a" ] || continue
    echo "input: $a ($(stat -c %s "$a") bytes): $(head -c 160 "$a" | od -An -c | head -n 4 | tr -s ' ')"
  done
  exit 1
fi
echo "$name: ok, $(grep -E '^stat::number_of_executed_units' "$work/log" | awk '{print $2}') runs in ${secs}s," \
  "corpus $(ls "$work/corpus" | wc -l) new input(s)"
