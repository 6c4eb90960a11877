"""What one `get` of each real function costs in two builds of the module.

Each build runs in a worker interpreter of its own (the two modules have the
same name, so one process cannot hold both); the script sends the same
timing request to the workers in turn, many times over, so that a change in
machine load hits both alike, and keeps each worker's best time per call.
The workers time `number` calls of one `get` of a prepared object per
request, after a warm-up call. Rows: both times per call and their ratio
(after / before).

    python benchmarks/real_build_comparison.py BEFORE_PYTHON AFTER_PYTHON
        [--precisions 24,1024,8192] [--functions exp,log,...] [--rounds 7]

BEFORE_PYTHON and AFTER_PYTHON are interpreters that import the two builds
(e.g. the .venv/bin/python of two checkouts).
"""

import argparse
import json
import os
import subprocess
import sys

PRECISIONS = [24, 1024, 8192]

# name: (expression, values)
X = {"x": "0.7"}
XY = {"x": "0.7", "y": "1.3"}
FUNCTIONS = {
    "exp": ("exp(x)", X),
    "log": ("log(x)", X),
    "sqrt": ("sqrt(x)", X),
    "sin": ("sin(x)", X),
    "cos": ("cos(x)", X),
    "tan": ("tan(x)", X),
    "asin": ("asin(x)", X),
    "acos": ("acos(x)", X),
    "atan": ("atan(x)", X),
    "x^y": ("x^y", XY),
    "x^3": ("x^3", X),
    "sin*cos+tan": ("sin(x)*cos(y)+tan(x/y)", XY),
    "exp*log+sqrt": ("exp(x)*log(y)+sqrt(x)", XY),
}

WORKER = r"""
import json, sys, time
import _quarnel
print(_quarnel.__file__, flush=True)
cache = {}
for line in sys.stdin:
    expression, values, digits, number = json.loads(line)
    key = (expression, digits)
    if key not in cache:
        cache[key] = _quarnel.Quarnel(expression, digits)
        cache[key].get(values, digits)
    q = cache[key]
    start = time.perf_counter()
    for _ in range(number):
        q.get(values, digits)
    print((time.perf_counter() - start) / number, flush=True)
"""


class Worker:
    def __init__(self, python):
        self.process = subprocess.Popen(
            [python, "-c", WORKER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True
        )
        self.module = self.process.stdout.readline().strip()

    def time(self, expression, values, digits, number):
        self.process.stdin.write(json.dumps([expression, values, digits, number]) + "\n")
        self.process.stdin.flush()
        return float(self.process.stdout.readline())

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def calls_per_request(digits):
    return 400 if digits <= 64 else 40 if digits <= 1024 else 4


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--precisions", default=",".join(map(str, PRECISIONS)))
    parser.add_argument("--functions", default="", help="comma-separated names; default all")
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()

    precisions = [int(p) for p in args.precisions.split(",") if p]
    names = [f for f in args.functions.split(",") if f] or list(FUNCTIONS)
    workers = [Worker(args.before), Worker(args.after)]
    print(f"before: {workers[0].module}")
    print(f"after:  {workers[1].module}")
    print(f"rounds {args.rounds}, load {os.getloadavg()[0]:.1f}")
    print(f"{'function':13} {'digits':>6} {'before s':>10} {'after s':>10} {'ratio':>6}")
    for digits in precisions:
        for name in names:
            expression, values = FUNCTIONS[name]
            number = calls_per_request(digits)
            best = [float("inf"), float("inf")]
            for _ in range(args.rounds):
                for k, worker in enumerate(workers):
                    best[k] = min(best[k], worker.time(expression, values, digits, number))
            print(f"{name:13} {digits:6} {best[0]:10.3g} {best[1]:10.3g} {best[1] / best[0]:6.2f}", flush=True)
    for worker in workers:
        worker.close()


if __name__ == "__main__":
    sys.exit(main())
