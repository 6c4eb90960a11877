"""The timing loop the benchmark scripts share."""

import time


def best_time(action, repeat, budget=2.0, clock=time.perf_counter):
    """The shortest of up to `repeat` runs of `action`, by `clock`; a slow
    action stops repeating once `budget` seconds are spent. Returns the
    shortest time and the last run's result."""
    best = float("inf")
    spent = 0.0
    result = None
    for _ in range(repeat):
        start = clock()
        result = action()
        elapsed = clock() - start
        best = min(best, elapsed)
        spent += elapsed
        if spent > budget:
            break
    return best, result
