#!/usr/bin/env bash
# Runs all tests: brings the module installed in .venv up to date with the
# sources (an incremental build, nothing to do right after setup.sh), then
# the C++ unit tests under ctest and the Python tests under pytest. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -x .venv/bin/python ]; then
  echo "No .venv here: run 'bash scripts/setup.sh' first." >&2
  exit 1
fi

jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs"
.venv/bin/python -m pip install -q --no-build-isolation .

cmake -S . -B build/tests -DQUARNEL_BUILD_MODULE=OFF -DQUARNEL_BUILD_TESTS=ON >/dev/null
cmake --build build/tests -j "$jobs"
ctest --test-dir build/tests --output-on-failure -j "$jobs"

.venv/bin/python -m pytest tests/python -q
