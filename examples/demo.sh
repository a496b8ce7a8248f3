#!/usr/bin/env bash
# The demo: writes the bundled sample problems and solves each of them with
# nmstat from a scripted console session (examples/answers/NAME.txt).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work="$build/demo"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
cp "$here/nmmat.dat" "$here/nmterm.dat" .
for name in capacitor solenoid ccore magnet; do
  echo "=================== $name"
  "$build/examples/samples/nmsample" "$name" "$name.elf"
  "$build/solver/nmstat" < "$here/answers/$name.txt" | grep -E 'Potential|Magnet|Number  of|Bandwidth|Memory|Problem|Min Pot|Max Pot|Storing'
  echo "    $name.elf: $(grep -c '' "$name.elf") lines, blocks: $(grep '^\*' "$name.elf" | cut -c2-5 | sort -un | tr -s ' \n' ' ')"
done
echo "=================== small (built by nmgrid from a scripted window session)"
NUMAG_EVENTS="$here/grid/small.events" NUMAG_SNAPSHOTS="$work" "$build/meshgen/nmgrid" < "$here/grid/small.answers" \
  | grep -E 'Number of|Regions|Lines'
"$build/solver/nmstat" < "$here/answers/small.txt" | grep -E 'Potential|Min Pot|Max Pot|Storing'
echo "=================== nmpost: each solved problem, its pictures"
# The first picture (regions, outer boundary, 27 flux or equipotential
# lines), then the colour map of the field with its legend and the arrows.
cat > post.events <<'EOF2'
pick H
pick F
pick D
pick V
pick D
pick X
pick E
EOF2
mkdir -p pictures
for name in capacitor solenoid ccore magnet small; do
  rm -rf snaps && mkdir snaps
  # E/M is asked only for a scalar potential without sources
  printf '%s\nE\n\n' "$name" | NUMAG_EVENTS=post.events NUMAG_SNAPSHOTS=snaps "$build/post/nmpost" \
    | grep -E '^ (FE|Static|Transient)|Potential$|Coord|Elements|Magnet' | tr -s ' ' | paste -sd ';' | sed "s/^/  $name:/"
  cp snaps/snap0001.png "pictures/$name-lines.png"
  cp "$(ls snaps/snap*.png | sed -n 4p)" "pictures/$name-field.png"
done
echo "=================== nmpost: what it computes (energy, flux, force)"
# Scripted numerical screens: the magnetic energy, the flux across a line
# (drawing units), and the force on a closed line by the Maxwell stress.
numbers() {  # name, console answers, window events
  printf '%b' "$3" > numbers.events
  rm -f numbers.log
  printf '%b' "$2" | NUMAG_EVENTS=numbers.events NUMAG_PRIMLOG=numbers.log "$build/post/nmpost" > numbers.out 2>&1 || true
  echo "--- $1"
  { grep -oE '"(Magnetic Energy=|Flux=)[^"]*"' numbers.log || true; } | tr -d '"' | tr -s ' ' | sed 's/^/  /'
  { grep -E 'Force [XY]=' numbers.out || true; } | tr -s ' ' | sed 's/^/ /'
}
line() { printf 'pick K\\ntext %s\\npick K\\ntext %s\\n' "$1" "$2"; }
flux() { printf 'pick F\\npick O\\n%spick L\\npick X\\n' "$(line "$1" "$2")"; }
numbers capacitor 'capacitor\nE\n\n' "pick X\n$(flux 0,25 40,25)pick E\n"
numbers solenoid 'solenoid\n\n' "pick X\npick M\n$(flux 0,0 0,20)pick E\n"
numbers ccore 'ccore\n\nforce density\n\n' \
  "pick X\npick M\n$(flux 40,0 60,0)pick S\n$(line -70,0 -70,-70)$(line 70,-70 70,0)pick K\ntext -70,0\npick L\npick E\npick E\n"
numbers magnet 'magnet\n\n' "pick X\npick M\n$(flux 0,0 20,0)pick E\n"
numbers small 'small\n\n' "pick X\npick M\npick E\n"
echo "=================== nmmesh: Gmsh models become problem files"
# The demo's C-core drawn in Gmsh, against the structured one above: the
# magnetic energy, first order.
"$build/nmmesh/nmmesh" "$here/gmsh/ccore.geo" ccoreg --scale 1000 | grep -E 'Number of (Elements|Nodes|Regions)|Half Band'
"$build/solver/nmstat" < "$here/answers/ccoreg.txt" | grep -E 'Bandwidth|Storing'
numbers ccoreg 'ccoreg\n\n' "pick X\npick M\npick E\n"
# A reluctance machine with curved poles, its air gap a parameter (1 mm):
# the torque on the rotor by the Maxwell stress on a circle in the gap,
# first and second order.
"$build/nmmesh/nmmesh" "$here/gmsh/machine.geo" machine --scale 1000 -setnumber gap 1 \
  | grep -E 'Number of (Elements|Nodes|Regions)|Half Band'
torque="pick X\npick O\npick B\ntext 20.75,0\npick B\ntext 20.75,180\npick B\ntext 20.75,359.999\npick L\npick E\npick E\n"
for order in first second; do
  [ $order = first ] && o='' || o='S'
  printf 'machine\n%s\n\n\n\nG\n3\n' "$o" | "$build/solver/nmstat" | grep -E 'Bandwidth|Storing'
  printf '%b' "$torque" > torque.events
  printf 'machine\n\n\n\n\n\n' | NUMAG_EVENTS=torque.events "$build/post/nmpost" 2>&1 \
    | grep -E 'Torque=' | tr -s ' ' | sed "s/^/  $order order:/"
done
echo "=================== nmexport: the solved problems as VTK and Gmsh files"
for name in ccore ccoreg capacitor machine; do
  "$build/nmexport/nmexport" "$name" | sed 's/^/ /'
done
# ParaView's picture of the C-core drawn in Gmsh: |B| and 16 flux lines,
# rendered by pvbatch in a virtual X server (one more try if it fails).
if command -v pvbatch > /dev/null && command -v xvfb-run > /dev/null; then
  for try in 1 2; do
    xvfb-run -a -s "-screen 0 1280x1024x24" pvbatch "$here/paraview_picture.py" ccoreg.vtu pictures/ccore-paraview.png \
      > paraview.log 2>&1 && break
  done
  [ -s pictures/ccore-paraview.png ] && echo "  ParaView: pictures/ccore-paraview.png" || echo "  ParaView failed: see paraview.log"
else
  echo "  (no ParaView picture: pvbatch or xvfb-run is missing)"
fi
echo "=================== nmcalc: the machine's figures from a command line"
"$build/nmcalc/nmcalc" machine energy 'torque:polar:20.75,0;20.75,180;20.75,359.999' 'gap=point:20.75,0' \
  | sed 's/^/  /'
echo "=================== nmsweep: the C-core actuator's force against the gap"
# 11 gaps from 0.5 to 3 mm, first and second order, on every core; the
# force by the Maxwell stress against virtual work (the coenergy).
"$build/nmsweep/nmsweep" "$here/sweeps/ccore_force.sweep" -o ccore-force --plot --progress-lines 2>&1 \
  | grep -vE 'points done' | sed 's/^/  /'
cut -d, -f1,2,4,5 ccore-force/results.csv | sed 's/^/  /'
for f in F.Fx F.Fx_weighted; do
  python3 "$here/../tests/nmsweep/virtual_work.py" ccore-force/results.csv energy.Wco $f 1 | tail -n 1 \
    | sed "s/^/  $f against virtual work: /"
done
cp ccore-force/plots/F.Fx.png pictures/ccore-force-against-gap.png
echo
echo "The solved problem files are in $work, the pictures in $work/pictures,"
echo "the C-core sweep in $work/ccore-force (results.csv, plots/):"
ls "$work/pictures"
