#!/usr/bin/env bash
# Builds the C++ unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# in build/sanitize and runs them. Every report is fatal: UBSan is built with
# -fno-sanitize-recover=all and both sanitizers halt on their first report, so
# a finding cannot scroll past as a warning while the test still passes.
#
#   scripts/sanitize.sh [ctest arguments...]   e.g. -R NumberReading
#
# Parallelism follows CMAKE_BUILD_PARALLEL_LEVEL (default 4): the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
build=build/sanitize

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_BUILD_MODULE=OFF \
  -DQUARNEL_BUILD_TESTS=ON -DQUARNEL_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
