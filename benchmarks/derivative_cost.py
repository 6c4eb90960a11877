"""How much a derivative costs compared with one evaluation of the same
expression.

For chains of 2,000 terms, real and complex, at precisions 24 and 1024, the
script times `get` and `get_derivative` (best of several runs each) and
prints their ratio. A derivative computes each value once and adds the
derivative rules and the chain rule's products, so the ratio stays a small
constant however long the chain; it is meant to stay at or below 5. The exit
status is 1 when some ratio exceeds the bound.

    python benchmarks/derivative_cost.py [--terms N] [--repeat R] [--bound B]
"""

import argparse
import sys

import _quarnel
from timing import best_time

# name, term (a function of the term's index), values
CHAINS = [
    ("sum x+x+...", lambda k: "x", {"x": "1.2345"}),
    ("product x*x*...", lambda k: "x", {"x": "1.0001"}),
    ("mixed x*y-k/x+...", lambda k: f"x*y-{k}/x", {"x": "1.2345", "y": "-0.75"}),
    ("sines sin(k*x)+...", lambda k: f"sin({k}*x)", {"x": "0.001"}),
    ("complex sum (x+i)+...", lambda k: "(x+i)", {"x": "1.2345"}),
    ("complex mixed x*i-k/x+...", lambda k: f"x*i-{k}/x", {"x": "1.2345"}),
]

JOINERS = {"product x*x*...": "*"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--terms", type=int, default=2000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--bound", type=float, default=5.0)
    args = parser.parse_args()

    print(f"{'chain':28} {'precision':>9} {'evaluation':>12} {'derivative':>12} {'ratio':>6}")
    worst = 0.0
    for precision in (24, 1024):
        for name, term, values in CHAINS:
            joiner = JOINERS.get(name, "+")
            expression = joiner.join(term(k) for k in range(1, args.terms + 1))
            quarnel = _quarnel.Quarnel(expression, precision)
            evaluation, _ = best_time(lambda: quarnel.get(values), args.repeat, budget=3.0)
            derivative, _ = best_time(lambda: quarnel.get_derivative("x", values), args.repeat, budget=3.0)
            ratio = derivative / evaluation
            worst = max(worst, ratio)
            print(f"{name:28} {precision:9} {evaluation * 1e3:10.2f}ms {derivative * 1e3:10.2f}ms {ratio:6.2f}")
    verdict = "within" if worst <= args.bound else "OVER"
    print(f"largest ratio {worst:.2f}: {verdict} the bound of {args.bound:g}")
    return 0 if worst <= args.bound else 1


if __name__ == "__main__":
    sys.exit(main())
