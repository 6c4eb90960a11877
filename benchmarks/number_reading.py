"""CPU time of reading long numbers through the module: integer parts of
hundreds of thousands to millions of digits, as complex literals and as
complex value texts, with a real literal and a long fraction for scale.

    python benchmarks/number_reading.py [digits ...]
"""

import random
import sys
import time

from _quarnel import Quarnel


def cpu_seconds(action):
    start = time.process_time()
    action()
    return time.process_time() - start


def main(lengths):
    random.seed(1)
    print(f"{'digits':>10} {'complex literal':>16} {'complex value':>14} "
          f"{'real literal':>13} {'0.digits value':>15}")
    for length in lengths:
        digits = "7" + "".join(random.choice("0123456789") for _ in range(length - 1))
        print(
            f"{length:>10} "
            f"{cpu_seconds(lambda: Quarnel(digits + '*i')):>15.3f}s "
            f"{cpu_seconds(lambda: Quarnel('x*i').get({'x': digits})):>13.3f}s "
            f"{cpu_seconds(lambda: Quarnel(digits)):>12.3f}s "
            f"{cpu_seconds(lambda: Quarnel('x*i').get({'x': '0.' + digits})):>14.3f}s"
        )


if __name__ == "__main__":
    main([int(a) for a in sys.argv[1:]] or [300_000, 600_000, 3_000_000])
