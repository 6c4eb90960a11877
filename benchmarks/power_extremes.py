"""Cost of complex powers of extreme operands against an ordinary power.

Each case runs in a fresh interpreter (so that a case that holds the
interpreter is killed at the timeout and reported, and one that exhausts
memory aborts only its own process, under an address-space cap), which times
the case and the same kind of call at an ordinary argument,
(0.7+0.3i)^(0.7+0.3i), at the same precision, best of several runs, and the
script prints both and their ratio. `--python` picks the interpreter, so
that another build of the module can be measured the same way.

    python benchmarks/power_extremes.py [--python PATH] [--timeout 30]
"""

import argparse
import json
import os
import resource
import subprocess
import sys

# (label, expression, precision, variable or None, values)
CASES = [
    ("(1+1e-300000i)^(2.5+0i)", "(1+1e-300000*i)^(2.5+0*i)", 24, None, {}),
    ("(1+1e-300000i)^(2.5+0i)", "(1+1e-300000*i)^(2.5+0*i)", 1024, None, {}),
    ("(1+1e-300000i)^(0.5+0.5i)", "(1+1e-300000*i)^(0.5+0.5*i)", 24, None, {}),
    ("(1+1e-300000i)^(0.5+0.5i)", "(1+1e-300000*i)^(0.5+0.5*i)", 1024, None, {}),
    ("(11+0i)^(1e100000000+i)", "(11+0*i)^(1e100000000+i)", 24, None, {}),
    ("(11+0i)^(1e100000000+i)", "(11+0*i)^(1e100000000+i)", 64, None, {}),
    ("(1e300000+i)^(2.5+0i)", "(1e300000+i)^(2.5+0*i)", 24, None, {}),
    ("(1+1e-39000i)^(2.5+0i)", "(1+1e-39000*i)^(2.5+0*i)", 24, None, {}),
    ("(-1-1e-2000i)^2.5", "(0-1-1e-2000*i)^2.5", 24, None, {}),
    ("(0.6+0.8i)^(2.5+0.5i)", "(0.6+0.8*i)^(2.5+0.5*i)", 1024, None, {}),
    ("(0.6+0.8i)^(2.5+0.5i)", "(0.6+0.8*i)^(2.5+0.5*i)", 8192, None, {}),
    ("(1e-3000+i)^3", "(1e-3000+i)^3", 24, None, {}),
    ("i^(2^3000000)", "i^(2^3000000)", 16, None, {}),
    ("i^(2^100000000)", "i^(2^100000000)", 16, None, {}),
    ("(1+i)^1e4000000", "(1+i)^1e4000000", 16, None, {}),
    ("(1e-600000000+i)^0.5", "(1e-600000000+i)^0.5", 16, None, {}),
    ("d/dx (x+yi)^3 at 1e300000+i", "(x+y*i)^3", 24, "x", {"x": "1e300000", "y": "1"}),
    ("d/dx (x+yi)^3 at 1+1e-2000i", "(x+y*i)^3", 24, "x", {"x": "1", "y": "1e-2000"}),
    ("d/dx (x+yi)^(2.5+0i) at 1+1e-300000i", "(x+y*i)^(2.5+0*i)", 24, "x", {"x": "1", "y": "1e-300000"}),
    ("random differential case (d/dinf)", "(inf*-+atan(11)^(--1e100000000+inf+i))+i*inf", 64, "inf", {"inf": "1"}),
]

ORDINARY = {None: ("(0.7+0.3*i)^(0.7+0.3*i)", {}), "x": ("(x+0.3*i)^(0.7+0.3*i)", {"x": "0.7"})}

CHILD = r"""
import json, sys, time
sys.path.insert(0, {benchmarks!r})
from timing import best_time
from _quarnel import Quarnel
expression, precision, variable, values, ordinary, ordinary_values = json.loads({arguments!r})
def call(text, vals, var):
    q = Quarnel(text, precision)
    if var is None:
        return lambda: q.get(vals, 20)
    return lambda: q.get_derivative(var, vals, 20)
case = best_time(call(expression, values, variable), 20, budget=1.0)
base = best_time(call(ordinary, ordinary_values, None if variable is None else "x"), 200, budget=0.5)
print(json.dumps([case[0], base[0], case[1]]))
"""


def run(python, case, timeout, memory):
    label, expression, precision, variable, values = case
    ordinary, ordinary_values = ORDINARY[None if variable is None else "x"]
    arguments = json.dumps([expression, precision, variable, values, ordinary, ordinary_values])
    code = CHILD.format(benchmarks=os.path.dirname(os.path.abspath(__file__)), arguments=arguments)

    def cap():
        resource.setrlimit(resource.RLIMIT_AS, (memory, memory))

    try:
        done = subprocess.run([python, "-c", code], capture_output=True, text=True, timeout=timeout, preexec_fn=cap)
    except subprocess.TimeoutExpired:
        return f"> {timeout:g} s", "", "", ""
    if done.returncode != 0:
        return "died", "", "", (done.stderr.strip().splitlines() or [""])[-1][:60]
    case_time, base_time, value = json.loads(done.stdout)
    return f"{case_time * 1e3:.3f} ms", f"{base_time * 1e3:.3f} ms", f"{case_time / base_time:.1f}", value[:50]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--python", default=sys.executable, help="interpreter whose _quarnel is measured")
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--memory", type=int, default=4 << 30, help="address-space cap of each case, in bytes")
    args = parser.parse_args()
    print(f"| case | P | time | ordinary | ratio | result |")
    print(f"|---|---|---|---|---|---|")
    for case in CASES:
        time, base, ratio, value = run(args.python, case, args.timeout, args.memory)
        print(f"| {case[0]} | {case[2]} | {time} | {base} | {ratio} | {value} |", flush=True)


if __name__ == "__main__":
    main()
