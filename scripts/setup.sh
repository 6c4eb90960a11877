#!/usr/bin/env bash
# Sets up everything on a Debian 12 machine: the system packages, a project
# virtual environment in .venv with the build and test tools, and the _quarnel
# module built and installed into it; then shows one evaluation and one
# derivative. Safe to run again: what is there already is kept, and the
# module is rebuilt only where the sources changed.
#
# No system interpreter is written to. The environment is made by the first
# python3 on the PATH when that is a CPython 3.11 able to make one, otherwise
# by Debian's /usr/bin/python3.11.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake libboost-dev libgmp-dev libmpfr-dev libmpc-dev libgtest-dev python3-venv python3-dev)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  echo "Installing system packages: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

is_python_311() {
  "$1" -c 'import sys; sys.exit(sys.implementation.name != "cpython" or sys.version_info[:2] != (3, 11))' \
    >/dev/null 2>&1
}

if ! is_python_311 .venv/bin/python; then
  made=""
  if is_python_311 python3; then
    python3 -m venv --clear .venv && made=yes || true
  fi
  if [ -z "$made" ]; then
    /usr/bin/python3.11 -m venv --clear .venv
  fi
fi
echo "Python environment: .venv ($(.venv/bin/python -c 'import sys; print(sys.version.split()[0], sys._base_executable)'))"

# The build tools live in the environment and the build runs without
# isolation, so that scikit-build-core keeps its build directory under build/
# from one install to the next and rebuilds only what changed.
mapfile -t build_requires < <(.venv/bin/python -c '
import tomllib
with open("pyproject.toml", "rb") as f:
    print("\n".join(tomllib.load(f)["build-system"]["requires"]))')
.venv/bin/python -m pip install -q "${build_requires[@]}"

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "Building and installing the module (${CMAKE_BUILD_PARALLEL_LEVEL} parallel jobs)"
.venv/bin/python -m pip install -q --no-build-isolation '.[test]'

.venv/bin/python - <<'PY'
import _quarnel
q = _quarnel.Quarnel("sin(x)^2 + cos(x)^2 + pi*y", 50)
print("value:     ", q.get({"x": "0.5", "y": "2"}, 50, _quarnel.FmtFlags.fixed))
print("d/dy value:", q.get_derivative("y", {"x": "0.5", "y": "2"}, 50))
PY
