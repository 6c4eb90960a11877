#!/usr/bin/env bash
# Rebuilds and reinstalls the module, then runs the C++ unit tests (ctest) and
# the Python tests (pytest). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
python3 -m pip install -q .

cmake -S . -B build/tests -DQUARNEL_BUILD_MODULE=OFF -DQUARNEL_BUILD_TESTS=ON >/dev/null
cmake --build build/tests -j "$jobs"
ctest --test-dir build/tests --output-on-failure -j "$jobs"

python3 -m pytest tests/python -q
