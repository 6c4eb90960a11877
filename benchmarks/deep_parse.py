"""Time to parse and to free the deepest trees the parser accepts.

For 300,000 nested bracket pairs and for trees at the depth bound (chains,
sign runs, nested calls, nested brackets), real and complex, at precisions
16 and 8192, the script times building a `Quarnel` (best of several runs)
and then dropping it, on a thread whose stack is only 256 KiB: the parser,
the copy and the release keep no machine stack per tree level. Dropping is
timed separately because every node of an 8192-digit tree is a few
kilobytes.

    python benchmarks/deep_parse.py [--repeat R] [--depth N] [--stack-kib K]
"""

import argparse
import threading
import time

import _quarnel


def shapes(depth):
    return [
        ("brackets ((...(x)...)) x300000", "(" * 300000 + "x" + ")" * 300000),
        ("chain x+x+...+x", "x" + "+x" * (depth - 1)),
        ("chain x-x-...-x", "x" + "-x" * (depth - 1)),
        ("signs ---...-x", "-" * (depth - 1) + "x"),
        ("calls sin(sin(...x...))", "sin(" * (depth - 1) + "x" + ")" * (depth - 1)),
        ("brackets ((x+x)+x)+...", "(" * (depth - 2) + "x" + "+x)" * (depth - 2) + "+x"),
        ("brackets x+(x+(...))", "x+(" * (depth - 2) + "x+x" + ")" * (depth - 2)),
    ]


def best_of(repeat, text, precision):
    """The shortest build time and the shortest release time of `repeat`
    runs."""
    build = release = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        q = _quarnel.Quarnel(text, precision)
        built = time.perf_counter()
        del q
        done = time.perf_counter()
        build = min(build, built - start)
        release = min(release, done - built)
    return build, release


def run(repeat, depth):
    print(f"{'tree':34} {'kind':8} {'digits':>6} {'parse s':>9} {'free s':>9}")
    for name, text in shapes(depth):
        for kind, suffix in (("real", ""), ("complex", "+0*i")):
            for precision in (16, 8192):
                build, release = best_of(repeat, text + suffix, precision)
                print(f"{name:34} {kind:8} {precision:6} {build:9.4f} {release:9.4f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--depth", type=int, default=19999,
                        help="levels of the deep shapes (the complex suffix adds one)")
    parser.add_argument("--stack-kib", type=int, default=256,
                        help="stack of the thread that runs the benchmark")
    args = parser.parse_args()
    threading.stack_size(args.stack_kib * 1024)
    thread = threading.Thread(target=run, args=(args.repeat, args.depth))
    thread.start()
    thread.join()


if __name__ == "__main__":
    main()
