#!/usr/bin/env python3
"""nmsweep run here: the small sweep of the C-core actuator gathered into
one CSV (parameters, then results); a failed point told with its folder and
reason while the others finish; a run killed half-way and started again
does only the points without a complete result; the graphs.

usage: check_nmsweep.py BUILD_DIR TESTS_DIR SCRATCH_DIR"""
import csv
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pycheck import check, finish, programs, run, scratch  # noqa: E402

build, tests, work = (os.path.abspath(a) for a in sys.argv[1:4])
scratch(work)
nmsweep, = programs(build, "nmsweep")
small = os.path.join(tests, "nmsweep/small.sweep")


def sweep(args):
    return run([nmsweep] + args, status=None)


def rows(out):
    with open(os.path.join(out, "results.csv"), newline="") as f:
        return list(csv.reader(f))


# ---- the whole sweep ----
p = sweep([small, "-o", "a", "-j", "2", "--plot"])
check(p.returncode == 0, "small sweep: status 0 (%s)" % p.stderr[-300:])
r = rows("a")
check(r[0][:3] == ["gap", "energy.W (J/m)", "energy.Wco (J/m)"] and [x[0] for x in r[1:]] == ["1", "2", "3"],
      "results.csv: the parameter, then the results, a row per point: %s" % r[0][:3])
fx = [float(x[r[0].index("F.Fx (N/m)")]) for x in r[1:]]
check(all(f < 0 for f in fx), "the armature is pulled towards the core: %s" % fx)
for i in (1, 2, 3):
    d = "a/points/%04d" % i
    check(all(os.path.exists(os.path.join(d, f)) for f in ("actuator.elf", "memo.dat", "solve.log", "result.csv")),
          f"{d}: its own problem, memo.dat, log and result")
check(os.path.islink("a/points/0001/nmmat.dat"), "the library is linked, not copied")
check(os.path.getsize("a/plots/F.Fx.png") > 1000, "--plot: a PNG of the force against the gap")
check("3/3 points done" in p.stderr, "the progress line counts the points")

# ---- started again: nothing to do ----
stamp = os.path.getmtime("a/points/0002/result.csv")
p = sweep([small, "-o", "a"])
check("3 done before" in p.stdout and os.path.getmtime("a/points/0002/result.csv") == stamp,
      "started again: the points done are skipped")
# a point whose values changed (another sweep file in the same folder) is done again
os.remove("a/points/0002/result.csv")
p = sweep([small, "-o", "a"])
check("2 done before" in p.stdout and rows("a") == r, "a point without its result is done again, the CSV is the same")

# ---- a failing point: told with its folder and reason, the others go on ----
with open(small) as f:
    text = f.read()
text = text.replace("param gap = 1 : 3 : 1", "param gap = 1, 2, 3").replace("../../examples", os.path.join(tests, "../examples"))
text = text.replace("B=point:{= 40 + gap / 2},50", "B=point:{= 40 + gap / 2 + (gap - 2) * (gap - 1) * 200},50")
with open("fail.sweep", "w") as f:
    f.write(text)
p = sweep(["fail.sweep", "-o", "f", "-j", "2"])
check(p.returncode == 1, "a failed point: status 1")
check("fail-sweep" not in p.stderr and "f/points/0003" in p.stderr and "lies outside the mesh" in p.stderr,
      "the failed point is told with its folder and reason: %s" % p.stderr.strip().splitlines()[-1])
check([x[0] for x in rows("f")[1:]] == ["1", "2"], "the other points are gathered")

# ---- killed half-way, started again ----
with open("slow.sweep", "w") as f:
    f.write(text.replace("param gap = 1, 2, 3", "param gap = 1 : 2.5 : 0.25").replace(
        "B=point:{= 40 + gap / 2 + (gap - 2) * (gap - 1) * 200},50", "B=point:{= 40 + gap / 2},50"))
proc = subprocess.Popen([nmsweep, "slow.sweep", "-o", "k", "-j", "1"], stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE, start_new_session=True)
deadline = time.time() + 120
while time.time() < deadline and not os.path.exists("k/points/0002/result.csv"):
    time.sleep(0.05)
os.killpg(proc.pid, signal.SIGKILL)
proc.wait()
done = [i for i in range(1, 8) if os.path.exists("k/points/%04d/result.csv" % i)]
complete = all(len(open("k/points/%04d/result.csv" % i).read().splitlines()) == 2 for i in done)
check(2 <= len(done) < 7 and complete, f"killed half-way: {len(done)} complete results, no half-written one")
p = sweep(["slow.sweep", "-o", "k", "-j", "2"])
check(p.returncode == 0 and f"{len(done)} done before" in p.stdout and len(rows("k")) == 8,
      "started again: the rest is done and all 7 points gathered")

# ---- a wrong sweep file is refused with its line ----
with open("bad.sweep", "w") as f:
    f.write("param gap = 1:3:0\n")
p = sweep(["bad.sweep"])
check(p.returncode == 1 and "bad.sweep:1:" in p.stderr, "a wrong sweep file: its line told (%s)" % p.stderr.strip())

finish()
