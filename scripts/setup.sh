#!/usr/bin/env bash
# Installs the system packages and Python tools, builds and installs the
# _quarnel module, and shows one evaluation and one derivative.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq g++ cmake libboost-dev libgtest-dev >/dev/null

python3 -m pip install -q pytest mpmath
python3 -m pip install -q .

python3 - <<'PY'
import _quarnel
q = _quarnel.Quarnel("sin(x)^2 + cos(x)^2 + pi*y", 50)
print("value:     ", q.get({"x": "0.5", "y": "2"}, 50, _quarnel.FmtFlags.fixed))
print("d/dy value:", q.get_derivative("y", {"x": "0.5", "y": "2"}, 50))
PY
