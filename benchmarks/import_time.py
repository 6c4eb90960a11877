"""How long importing the module takes.

Each run imports `_quarnel` in a fresh interpreter and measures the import
alone, wall-clock and CPU time; the script prints the median and the best of
the runs. Loading the library and its dependencies and registering the
module's types is all an import should cost: a number type's constants are
built when that type is first used, so work done at load for every precision
(a static table, a constant per translation unit) shows here.

    python benchmarks/import_time.py [--runs N]
"""

import argparse
import statistics
import subprocess
import sys

CODE = (
    "import time\n"
    "wall, cpu = time.perf_counter(), time.process_time()\n"
    "import _quarnel\n"
    "print((time.perf_counter() - wall) * 1000, (time.process_time() - cpu) * 1000)\n"
)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    walls, cpus = [], []
    for _ in range(args.runs):
        out = subprocess.run([sys.executable, "-c", CODE], capture_output=True, text=True, check=True)
        wall, cpu = map(float, out.stdout.split())
        walls.append(wall)
        cpus.append(cpu)
    print(f"import wall: median {statistics.median(walls):.1f} ms, best {min(walls):.1f} ms")
    print(f"import CPU:  median {statistics.median(cpus):.1f} ms, best {min(cpus):.1f} ms")


if __name__ == "__main__":
    main()
