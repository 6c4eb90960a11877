"""What the real operators and functions cost, per call, at a few precisions.

Each case evaluates a chain of the same term (sin(x)+sin(x)+..., x+y+...),
so that the evaluation, not the call, dominates; the time per term is the
best of several runs. With --baseline DIR the same cases are also timed with
the module found in DIR (another build) and the ratio this/baseline is
printed, so a change can be measured against the build before it. Both run
in subprocesses, alternating for --rounds rounds, and each keeps its best
time per case: a machine shared with other work slows both alike.

    python benchmarks/real_operator_cost.py [--precisions 16,64,1024] [--terms N]
        [--repeat R] [--baseline DIR] [--rounds K]
"""

import argparse
import json
import os
import subprocess
import sys

import _quarnel
from timing import best_time

# name, term, values: arguments below pi are the common case, which the
# library's own functions serve as before; the others take the exact
# reduction or the guards.
CASES = [
    ("sin small", "sin(x)", {"x": "0.5"}),
    ("cos small", "cos(x)", {"x": "2.5"}),
    ("tan small", "tan(x)", {"x": "-1.2"}),
    ("sin 10", "sin(x)", {"x": "10"}),
    ("cos 1e5", "cos(x)", {"x": "12345.678"}),
    ("tan 1e9", "tan(x)", {"x": "1.5e9"}),
    ("sin 1e22", "sin(x)", {"x": "1e22"}),
    ("sin 7e99", "sin(x)", {"x": "7e99"}),
    ("add", "x+y", {"x": "1.5", "y": "2.25"}),
    ("sub", "x-y", {"x": "1.5", "y": "2.25"}),
    ("pow", "x^y", {"x": "1.5", "y": "2.25"}),
    ("pow int", "x^y", {"x": "1.5", "y": "7"}),
    ("pow neg int", "x^y", {"x": "-1.5", "y": "7"}),
    ("d sin 10", "D sin(x)", {"x": "10"}),
]


def chain(term, terms):
    joiner = "*" if term.startswith("x^") else "+"
    return joiner.join([f"({term})"] * terms)


def per_term(term, values, precision, terms, repeat, budget=2.0):
    derivative = term.startswith("D ")
    expression = chain(term[2:] if derivative else term, terms)
    q = _quarnel.Quarnel(expression, precision)
    action = (lambda: q.get_derivative("x", values, 10)) if derivative else (lambda: q.get(values, 10))
    best, _ = best_time(action, repeat, budget)
    return best / terms


def measure(precisions, terms, repeat):
    results = {}
    for p in precisions:
        n = max(4, terms if p <= 64 else terms // 10)
        for name, term, values in CASES:
            results[f"{name} @{p}"] = per_term(term, values, p, n, repeat)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--precisions", default="16,64,1024")
    parser.add_argument("--terms", type=int, default=200)
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--baseline", help="directory holding another build of _quarnel")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--json", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    precisions = [int(v) for v in args.precisions.split(",") if v]

    if args.json or not args.baseline:
        results = measure(precisions, args.terms, args.repeat)
        if args.json:
            print(json.dumps(results))
            return 0
    baseline = None
    if args.baseline:
        command = [sys.executable, os.path.abspath(__file__), "--precisions", args.precisions,
                   "--terms", str(args.terms), "--repeat", str(args.repeat), "--json"]
        here = os.path.dirname(os.path.abspath(_quarnel.__file__))

        def run(path):
            env = dict(os.environ, PYTHONPATH=path)
            out = subprocess.run(command, env=env, capture_output=True, text=True, check=True, cwd="/").stdout
            return json.loads(out)

        results, baseline = {}, {}
        for _ in range(args.rounds):
            for target, path in ((baseline, args.baseline), (results, here)):
                for key, seconds in run(path).items():
                    target[key] = min(seconds, target.get(key, float("inf")))
    print(f"{'case':22} {'us per term':>12}" + (f" {'baseline':>10} {'ratio':>7}" if baseline else ""))
    for key, seconds in results.items():
        line = f"{key:22} {seconds * 1e6:12.2f}"
        if baseline:
            line += f" {baseline[key] * 1e6:10.2f} {seconds / baseline[key]:7.2f}"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
