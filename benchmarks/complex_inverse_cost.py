"""Cost of complex tan, asin, acos and atan, and of their derivatives, on
ordinary arguments.

For each function and precision (24, 256 and 1024 digits by default) the
script times `get` of a sum of the function at eight moderate arguments, and
`get_derivative` of the same sum, best of several runs, and prints the time
per call. Times are the process's CPU time, which a machine busy with other
work disturbs less than the wall clock. With `--baseline DIR` it measures
this build and the module found in DIR (another build of `_quarnel`) in
alternating rounds, each in a fresh interpreter, keeps the best time of each,
and prints the ratio of the two, this build's time over the baseline's.

    python benchmarks/complex_inverse_cost.py [--precisions 24 256 1024]
        [--repeat R] [--baseline DIR]
"""

import argparse
import json
import os
import subprocess
import sys
import time

from timing import best_time

FUNCTIONS = ("tan", "asin", "acos", "atan")

# Moderate arguments, away from the cuts and branch points, in all quadrants.
ARGUMENTS = ("x+0.4*i", "x-1.7*i", "2.5*x-3*i", "0.9*x+0.05*i", "0-x+0.8*i", "0-3*x-0.5*i", "0.1*x+2*i", "x/3-0.2*i")
VALUES = {"x": "0.625"}


def measure(precisions, repeat):
    import _quarnel

    results = {}
    for precision in precisions:
        for name in FUNCTIONS:
            expression = "+".join(f"{name}({a})" for a in ARGUMENTS)
            q = _quarnel.Quarnel(expression, precision)
            value = best_time(lambda: q.get(VALUES, precision), repeat, clock=time.process_time)[0] / len(ARGUMENTS)
            derivative = best_time(lambda: q.get_derivative("x", VALUES, precision), repeat, clock=time.process_time)[0] / len(ARGUMENTS)
            results[f"{name} {precision}"] = (value, derivative)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--precisions", type=int, nargs="+", default=[24, 256, 1024])
    parser.add_argument("--repeat", type=int, default=10)
    parser.add_argument("--baseline", help="directory holding another build of _quarnel")
    parser.add_argument("--rounds", type=int, default=3, help="alternating rounds with --baseline")
    parser.add_argument("--json", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()

    if args.json:
        json.dump(measure(args.precisions, args.repeat), sys.stdout)
        return
    if not args.baseline:
        results, baseline = measure(args.precisions, args.repeat), None
    else:
        command = [sys.executable, os.path.abspath(__file__), "--json", "--repeat", str(args.repeat), "--precisions"]
        command += [str(p) for p in args.precisions]

        def run(path):
            env = dict(os.environ)
            if path:
                env["PYTHONPATH"] = os.path.abspath(path)
            output = subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout
            return json.loads(output)

        def best(a, b):
            return {k: [min(x, y) for x, y in zip(a[k], b[k])] for k in a} if a else b

        results = baseline = None
        for _ in range(args.rounds):
            results = best(results, run(None))
            baseline = best(baseline, run(args.baseline))

    header = f"{'function':10} {'value us':>10} {'deriv. us':>10}"
    if baseline:
        header += f" {'base value':>10} {'base deriv.':>11} {'ratio':>6} {'ratio d.':>8}"
    print(header)
    for key, (value, derivative) in results.items():
        line = f"{key:10} {value * 1e6:10.1f} {derivative * 1e6:10.1f}"
        if baseline:
            base_value, base_derivative = baseline[key]
            line += f" {base_value * 1e6:10.1f} {base_derivative * 1e6:11.1f}"
            line += f" {value / base_value:6.2f} {derivative / base_derivative:8.2f}"
        print(line)


if __name__ == "__main__":
    main()
