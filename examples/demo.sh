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
echo
echo "The solved problem files are in $work, the pictures in $work/pictures:"
ls "$work/pictures"
