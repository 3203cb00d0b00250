#!/usr/bin/env python3
"""For comparison only: a general-purpose decision tree (scikit-learn's DecisionTreeClassifier,
Debian package python3-sklearn) of the same depth as the workbench's tree, trained on the saved
table TR/data/ of WORKDIR and tested on the held-out games FIRST .. END - 1 read as `tree-test`
reads them. Prints the times of training and testing and both accuracies. Stops with a message when
scikit-learn is not installed: it is no dependency of the workbench.

    bench/heldout_sklearn.py WORKDIR FIRST END [--levels N] [--window N0 N1]

The held-out rows are those `gowb-cli tree-test FIRST END` takes with the same --window, whose
default (records 10 .. 59 of each file) is also this script's.
"""
import argparse
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from check_heldout import held_out_rows, saved_table  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("workdir")
    ap.add_argument("first", type=int)
    ap.add_argument("end", type=int)
    ap.add_argument("--levels", type=int, default=8)
    ap.add_argument("--window", type=int, nargs=2, default=(10, 60))
    a = ap.parse_args()
    try:
        from sklearn.tree import DecisionTreeClassifier
    except ImportError:
        print("scikit-learn is not installed (Debian: python3-sklearn); no comparison")
        return 0

    t = time.perf_counter()
    table, ncol = saved_table(a.workdir)
    x, y = table[:, 1:ncol], table[:, 0]
    held = held_out_rows(a.workdir, a.first, a.end, a.window[0], a.window[1], False)
    load = time.perf_counter() - t

    t = time.perf_counter()
    model = DecisionTreeClassifier(max_depth=a.levels, random_state=0).fit(x, y)
    fit = time.perf_counter() - t
    t = time.perf_counter()
    predicted = model.predict(held[:, 1:ncol])
    predict = time.perf_counter() - t
    accuracy = float((predicted == held[:, 0]).mean()) if held.shape[0] else 0.0
    majority = 1 if y.sum() * 2 > y.size else 0
    baseline = float((held[:, 0] == majority).mean()) if held.shape[0] else 0.0
    print("sklearn depth %d: %d table rows, %d held-out rows; load %.3f s, fit %.3f s, predict %.3f s; "
          "accuracy %.6f baseline %.6f" % (a.levels, x.shape[0], held.shape[0], load, fit, predict, accuracy, baseline))
    return 0


if __name__ == "__main__":
    sys.exit(main())
