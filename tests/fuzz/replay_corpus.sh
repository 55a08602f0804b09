#!/usr/bin/env bash
# Runs a libFuzzer target once on every file of a seed corpus (files given one by one, so
# libFuzzer runs each as it is and does not fuzz). Fails when there is no file or any run fails.
# Usage: replay_corpus.sh BINARY SEEDDIR
set -euo pipefail
bin=$1 seeds=$2
mapfile -t files < <(find "$seeds" -type f | LC_ALL=C sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "no input files in $seeds" >&2
  exit 1
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
exec "$bin" "${files[@]}"
