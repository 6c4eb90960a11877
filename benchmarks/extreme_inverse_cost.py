"""Cost of complex asin, acos and atan (and their derivatives) at arguments
with extreme parts, against the same function at 0.7+0.3i.

Each case runs in its own interpreter with a timeout (a build that holds
the interpreter shows "> T s"), and times `get` (or `get_derivative`), best
of several runs, at 24 and 1024 digits. `--python` picks the interpreter,
so that another build (one that may hang) can be measured the same way.

    python benchmarks/extreme_inverse_cost.py [--python PATH]
        [--precisions 24 1024] [--timeout 30]
"""

import argparse
import subprocess
import sys

CASES = [
    "asin(0.5+1e-300000*i)",
    "acos(0.5+1e-300000*i)",
    "acos(1+1e-300000*i)",
    "atan(1+1e-300000*i)",
    "atan(0.5+1e-300000*i)",
    "asin(1e-300000+3*i)",
    "acos(1e-300000+0.5*i)",
    "acos(1+1e-39000*i)",
    "asin(1e5000+i)",
    "acos(1e-300000000*(1+i))",
    "asin(0-1-1e-300000000*i)",
    "asin(0.5+1e-2000*i)",
    "acos(0.5+1e-3000*i)",
    "atan(1e-300000+i)",
    "asin(1e646440000+1e646440000*i)",
    "asin(1.25+0.75*i)",
    # derivatives: d/dx of f(x+y*i) at x, y
    "asin' 0.5 1e-300000",
    "atan' 1e-300000 1",
    "acos' 1e300000 1",
]

CHILD = """
import sys, time
sys.path.insert(0, {benchmarks!r})
from timing import best_time
from _quarnel import Quarnel
case, precision = {case!r}, {precision}
if "'" in case:
    name, x, y = case.replace("'", "").split()
    q = Quarnel(name + "(x+y*i)", precision)
    action = lambda: q.get_derivative("x", {{"x": x, "y": y}}, precision)
else:
    q = Quarnel(case, precision)
    action = lambda: q.get({{}}, precision)
print(best_time(action, 20, budget=1.0, clock=time.process_time)[0])
"""


def ordinary(case):
    if "'" in case:
        name = case.split("'")[0]
        return f"{name}' 0.7 0.3"
    return case[: case.index("(")] + "(0.7+0.3*i)"


def measure(python, case, precision, timeout):
    import os

    code = CHILD.format(benchmarks=os.path.dirname(os.path.abspath(__file__)), case=case, precision=precision)
    try:
        result = subprocess.run([python, "-c", code], capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    if result.returncode != 0:
        return float("nan")
    return float(result.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--python", default=sys.executable)
    parser.add_argument("--precisions", type=int, nargs="+", default=[24, 1024])
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()
    print(f"{'case':36} {'P':>5} {'time':>12} {'at 0.7+0.3i':>12} {'ratio':>8}")
    for precision in args.precisions:
        for case in CASES:
            base = measure(args.python, ordinary(case), precision, args.timeout)
            time = measure(args.python, case, precision, args.timeout)
            shown = f"> {args.timeout:g} s" if time is None else f"{time * 1e3:.3f} ms"
            ratio = "" if time is None or not base else f"{time / base:.1f}"
            print(f"{case:36} {precision:>5} {shown:>12} {base * 1e3:>9.3f} ms {ratio:>8}")


if __name__ == "__main__":
    main()
