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


def interleaved_best(actions, repeat, warmup=1, clock=time.perf_counter):
    """The shortest of `repeat` runs of each of `actions`, run in turn within
    each repetition so that a change in machine load hits them alike, after
    `warmup` untimed runs of each. Returns the list of shortest times and the
    list of the last runs' results."""
    results = [None] * len(actions)
    for _ in range(warmup):
        for k, action in enumerate(actions):
            results[k] = action()
    best = [float("inf")] * len(actions)
    for _ in range(repeat):
        for k, action in enumerate(actions):
            start = clock()
            results[k] = action()
            best[k] = min(best[k], clock() - start)
    return best, results
