"""What the checks of the command-line programs share: a scratch folder to
work in, the programs of a build, one line per check, the final status."""
import os
import shutil
import subprocess
import sys

failures = []

# The programs of a build, by name, under the build folder.
PROGRAMS = {
    "nmmesh": "nmmesh/nmmesh",
    "nmstat": "solver/nmstat",
    "nmpost": "post/nmpost",
    "nmcalc": "nmcalc/nmcalc",
    "nmexport": "nmexport/nmexport",
    "nmsweep": "nmsweep/nmsweep",
    "nmsample": "examples/samples/nmsample",
}


def programs(build, *names):
    """The paths of the named programs of a build, in the order asked."""
    return tuple(os.path.join(build, PROGRAMS[n]) for n in names)


def scratch(work, examples=None):
    """An empty scratch folder, made the working folder, holding the example
    material library when the examples folder is given."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.chdir(work)
    if examples is not None:
        shutil.copy(os.path.join(examples, "nmmat.dat"), ".")


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def run(cmd, answers="", status=0, env=None):
    """Runs a command with its answers on standard input; a status other than
    the one expected (None: any) ends the check with the command's output."""
    p = subprocess.run(cmd, input=answers, capture_output=True, text=True, env=env)
    if status is not None and p.returncode != status:
        print(p.stdout[-3000:], p.stderr[-3000:])
        raise SystemExit(f"{cmd} ended with status {p.returncode}")
    return p


def finish():
    print("FAILED: %d" % len(failures) if failures else "all checks passed")
    sys.exit(1 if failures else 0)
