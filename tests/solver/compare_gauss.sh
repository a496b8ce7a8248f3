#!/usr/bin/env bash
# Solves the bundled samples and a few large meshes (first and second order,
# the direct solver) with two nmstat programs and compares the stored
# problem files: the problem data must be the same text and the potentials
# agree within 2e-5 of the largest potential, the accuracy the solver keeps
# (the factorisation's ordering and precision may change their last bits).
# The number of solves of each run is shown beside it.
#   tests/solver/compare_gauss.sh OLD_NMSTAT NEW_NMSTAT [BUILD]
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
build=$(cd "${3:-build}" && pwd)
here=$(cd "$(dirname "$0")/../../examples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/old" "$work/new"
# The samples with their scripted answers, then two large meshes (the first
# answer after the file name is the order: blank first, S second) and a
# non-linear one (N: Newton-Raphson, an elimination per iteration).
cases=(capacitor solenoid ccore magnet "blocks:353:131|||||G|1" "blocks:120:100|S||||G|1" "blocks:80:60||||N|10|G|5")
status=0
run() {  # name file answers
  local name=$1 file=$2 answers=$3 side prog
  for side in old new; do
    cp "$here/nmmat.dat" "$here/nmterm.dat" "$work/$side/"
    "$build/examples/samples/nmsample" "$name" "$work/$side/$file.elf"
    prog=$old; [ "$side" = new ] && prog=$new
    (cd "$work/$side" && "$prog" <<<"$answers" >"$file.out" 2>&1) || true
  done
  if ! grep -q "Storing Results" "$work/old/$file.out" || ! grep -q "Storing Results" "$work/new/$file.out"; then
    echo "FAILED $file: not solved"
    status=1
  elif how=$("$build/tests/elfcompare" "$work/old/$file.elf" "$work/new/$file.elf"); then
    echo "same   $file: $how; solves $(grep -c 'Matrix Solution' "$work/old/$file.out") and $(grep -c 'Matrix Solution' "$work/new/$file.out")"
  else
    echo "DIFFER $file: $how"
    status=1
  fi
}
for c in "${cases[@]}"; do
  name=${c%%|*}
  if [ "$name" = "$c" ]; then  # a sample: first order, then second order
    answers=$(cat "$here/answers/$name.txt")
    run "$name" "$name" "$answers"
    run "$name" "${name}_2" "$(printf '%s\nS\n%s' "${name}_2" "$(tail -n +3 "$here/answers/$name.txt")")"
  else
    file=$(echo "$name" | tr ':' '_')
    run "$name" "$file" "$(printf '%s\n' "$file" ${c#*|} | tr '|' '\n')"
  fi
done
exit $status
