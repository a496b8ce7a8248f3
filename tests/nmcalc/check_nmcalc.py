#!/usr/bin/env python3
"""nmcalc against the post-processor: the C-core actuator (a Gmsh model)
solved in first and second order; the figures of a scripted nmpost session
(energy and coenergy, flux across a line, flux linkage, inductance, the
Maxwell-stress force and torque on a closed line) and nmcalc's figures of
the same queries must agree in every digit nmpost shows.  Then the bad
queries: a clear line each, the others answered, status 1; and the JSON form.

usage: check_nmcalc.py BUILD_DIR EXAMPLES_DIR SCRATCH_DIR"""
import csv
import io
import json
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pycheck import check, finish, programs, run, scratch  # noqa: E402

build, examples, work = (os.path.abspath(a) for a in sys.argv[1:4])
scratch(work, examples)
nmmesh, nmstat, nmpost, nmcalc = programs(build, "nmmesh", "nmstat", "nmpost", "nmcalc")


def shown(text):
    """A number as nmpost shows it (E form): its sign, digits and exponent."""
    m = re.fullmatch(r"\s*(-?)0?\.(\d+)E([+-]\d+)\s*", text)
    return (m.group(1) == "-", m.group(2), int(m.group(3)))


def same_digits(value, text):
    """nmcalc's value rounded to the digits nmpost shows."""
    neg, digits, exp = shown(text)
    v = struct.unpack("f", struct.pack("f", float(value)))[0]   # the float nmcalc printed
    if v == 0.0:
        return set(digits) == {"0"}
    e = "%.*e" % (len(digits) - 1, abs(v))
    mant, ex = e.split("e")
    return (v < 0) == neg and mant.replace(".", "") == digits and int(ex) + 1 == exp


line = "40.5,-65;67,-65;67,65;40.5,65;40.5,-65"
keyed = "".join("pick K\ntext %s\n" % p for p in line.split(";"))
events = ("pick X\npick M\n"
          "pick F\npick O\npick K\ntext -50,0\npick K\ntext -50,100\npick L\npick X\n"
          "pick S\n" + keyed + "pick L\npick E\n"
          "pick S\npick I\npick L\nclick -0.03 0.0\ntext 1\npick X\n"
          "pick F\npick L\npick L\nclick -0.03 0.0\ntext 100\npick X\n"
          "pick I\nclick -0.03 0.0\nclick -0.03 0.0\ntext\ntext 100\ntext 1\n"
          "pick O\n" + keyed + "pick L\npick E\npick E\n")
with open("session.events", "w") as f:
    f.write(events)
queries = ["energy", "flux:-50,0;-50,100", "stress:" + line, "force:-30,0,1", "linkage:1,100",
           "inductance:1,100,1", "torque:" + line]

p = run([nmmesh, os.path.join(examples, "gmsh/ccore_gap.geo"), "act", "--scale", "1000", "-setnumber", "gap", "1"])
check(p.returncode == 0, "nmmesh: the actuator at a 1 mm gap")
for order, answer in (("first", ""), ("second", "S")):
    p = run([nmstat], "act\n%s\n\n\n\nG\n1\n" % answer)
    check("Storing Results" in p.stdout, f"{order} order: solved")
    if os.path.exists("session.log"):
        os.remove("session.log")
    env = dict(os.environ, NUMAG_EVENTS="session.events", NUMAG_PRIMLOG="session.log")
    post = run([nmpost], "act\n\nforce density\n\ntorque density\n\n", env=env)
    log = open("session.log").read()
    calc = run([nmcalc, "act"] + queries)
    check(calc.returncode == 0, f"{order} order: nmcalc answers every query ({calc.stderr.strip()})")
    row = next(csv.DictReader(io.StringIO(calc.stdout)))
    val = {k.split(" (")[0]: v for k, v in row.items()}
    pairs = []
    m = re.search(r"Magnetic Energy=(\S+) \([^)]*\)\s+Magnetic Coenergy=(\S+)", log)
    pairs += [("energy.W", m and m.group(1)), ("energy.Wco", m and m.group(2))]
    m = re.search(r'"Flux=(\S+) \(Wb/m\)"', log)
    pairs.append(("flux.flux", m and m.group(1)))
    m = re.search(r"Flux Linkage=(\S+)", log)
    pairs.append(("linkage.linkage", m and m.group(1)))
    m = re.search(r"Inductance=(\S+) \(H/m\)\s+Area=(\S+)\s+Current=(\S+)", log)
    pairs += [("inductance.L", m and m.group(1)), ("inductance.area", m and m.group(2)),
              ("inductance.I", m and m.group(3))]
    fx = re.findall(r"Force X=\s*(\S+)", post.stdout)
    fy = re.findall(r"Force Y=\s*(\S+)", post.stdout)
    pairs += [("stress.Fx", fx and fx[0]), ("stress.Fy", fy and fy[0])]
    w = re.findall(r"Weighted Stress\s+Fx=\s*(\S+)\s+Fy=\s*(\S+)", post.stdout)
    pairs += [("stress.Fx_weighted", w and w[0][0]), ("stress.Fy_weighted", w and w[0][1])]
    w = re.findall(r"Recovered Field\s+Fx=\s*(\S+)\s+Fy=\s*(\S+)", post.stdout)
    pairs += [("stress.Fx_recovered", w and w[0][0]), ("stress.Fy_recovered", w and w[0][1])]
    m = re.search(r"Conductor Fx=\s*(\S+) Fy=\s*(\S+)\s+Source Fx=\s*(\S+) Fy=\s*(\S+)", log)
    pairs += [("force.Fx", m and m.group(1)), ("force.Fy", m and m.group(2)),
              ("force.Fx_source", m and m.group(3)), ("force.Fy_source", m and m.group(4))]
    t = re.findall(r"Torque=\s*(\S+) Nm/Dept", post.stdout)
    pairs += [("torque.T", t and t[0]), ("torque.T_smoothed", len(t) > 1 and t[1]),
              ("torque.T_weighted", len(t) > 2 and t[2])]
    for name, text in pairs:
        check(bool(text) and same_digits(val[name], text),
              f"{order} order: {name} = {val.get(name)} shown by nmpost as {text}")

# ---- bad queries: a line each, the good ones still answered, status 1 ----
bad = [("point:500,0", "lies outside the mesh"), ("flux:0,0;0,500", "crosses a part outside the mesh"),
       ("force:0,0,1", "there is no source in region"), ("force:500,0,1", "is outside every region"),
       ("linkage:7,1", "no conductor carries source 7"), ("bogus:1", 'unknown query "bogus"'),
       ("inductance:1,x,1", '"x" is not a number'), ("stress:1,2", "at least 2 points"),
       ("samples:0,0;0,500", "samples lie outside the mesh")]
calc = run([nmcalc, "act", "energy"] + [q for q, _ in bad], status=None)
check(calc.returncode == 1, "bad queries: status 1")
for q, words in bad:
    check(any(q in l and words in l for l in calc.stderr.splitlines()), f"bad query {q}: told ({words})")
check(calc.stdout.startswith("energy.W (J/m),energy.Wco (J/m)"), "bad queries: energy still answered")
check(not os.path.exists("out.csv"), "nothing before")
calc = run([nmcalc, "act", "-o", "out.csv", "energy", "point:500,0"], status=None)
check(calc.returncode == 1 and not os.path.exists("out.csv"), "-o with a bad query: no file written")
calc = run([nmcalc, "nosuch", "energy"], status=None)
check(calc.returncode == 1 and "nosuch.elf" in calc.stderr, "a missing problem is told")

# ---- JSON, samples along a line, points ----
calc = run([nmcalc, "act", "--json", "energy", "cut=samples:41.5,-70;41.5,70", "point:40.5,50;-50,0",
            "point:500,0"], status=None)
check(calc.returncode == 1, "JSON: status 1 for the bad point")
j = json.loads(calc.stdout)
r = {x["label"]: x for x in j["results"]}
check(r["energy"]["values"]["W"]["unit"] == "J/m", "JSON: energy with its unit")
rows = r["cut"]["rows"]
check(len(rows) > 100 and rows[-1][0] > 0.139 and r["cut"]["columns"][3] == "Bx (T)",
      f"JSON: samples along the line ({len(rows)})")
check(os.path.exists("cut.csv") and open("cut.csv").readline().startswith("s (m),x (m),y (m),Bx (T)"),
      "samples also written to cut.csv")
pv = r["point"]["values"]
check(abs(pv["Bx_1"]["value"]) > 0.3 and pv["mu_r_1"]["value"] == 1 and pv["mu_r_2"]["value"] > 100,
      "JSON: a point in the gap and one in the iron")
check("point2" in r and "outside the mesh" in r["point2"]["error"] and not r["point2"]["values"],
      "JSON: the second point query, labelled apart, has its error")

# ---- a force line through the middle of a narrow gap, second order ----
# The gap of 0.5 mm holds two small elements far from the origin: a piece's
# middle that the float containment test gives to an element it lies just
# outside of is still the search's rounding, so the force comes without a
# "Problem with Point" stop or note.
run([nmmesh, os.path.join(examples, "gmsh/ccore_gap.geo"), "narrow", "--scale", "1000",
     "-setnumber", "gap", "0.5", "-setnumber", "across", "2"])
run([nmstat], "narrow\nS\n\n\n\nG\n1\n")
calc = run([nmcalc, "narrow", "F=stress:40.25,-65;66.5,-65;66.5,65;40.25,65;40.25,-65"])
check(calc.returncode == 0 and "Problem with Point" not in calc.stderr and "note" not in calc.stderr,
      "narrow gap, second order: the force line needs no stop")

finish()
