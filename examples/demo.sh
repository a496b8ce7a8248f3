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
echo "=================== nmpost: each solved problem loaded, its fields computed"
printf 'pick X\npick E\n' > post.events
for name in capacitor solenoid ccore magnet small; do
  echo "--- $name"
  # E/M is asked only for a scalar potential without sources
  printf '%s\nE\n\n' "$name" | NUMAG_EVENTS=post.events "$build/post/nmpost" \
    | grep -E 'Calculation|Potential|Coord|Case|Elements|Magnet|Expanded|Number of' || true
done
echo
echo "The solved problem files and the window snapshots (snap*.png) are in $work"
