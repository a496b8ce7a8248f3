#!/usr/bin/env bash
# Random interactive sessions of nmpost, from a fixed seed: solved files of
# every kind (first and second order, one to three cases), console answers
# good and bad, and event scripts of menu picks, keys, clicks inside and
# outside the mesh and typed numbers good and bad.  Every run must end
# normally or refuse cleanly (status 0, 1 or 2): never a signal, a hang, an
# internal error or a sanitizer report.
#
#   random_sessions.sh NMPOST NMSAMPLE SEED COUNT
set -u
nmpost=$1 nmsample=$2 seed=$3 count=$4
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
RANDOM=$seed

kinds=(10 11 15 20 30 40 41 50 60 61 62)
mkdir "$work/files"
for k in "${kinds[@]}"; do
  for o in 1 2; do
    for c in 1 3; do
      (cd "$work/files" && "$nmsample" "solved:$k:$c:$o" "k${k}o${o}c$c.elf" > /dev/null) || { echo "nmsample solved:$k:$c:$o failed"; exit 1; }
    done
  done
done

pick() { local a=("$@"); echo "${a[RANDOM % ${#a[@]}]}"; }
# The plate of the samples spans 0..0.04 m by 0..0.03 m.
inside() { printf '%d.%04d %d.%04d' 0 $((RANDOM % 400)) 0 $((RANDOM % 300)); }
outside() { printf -- '-0.%04d 0.%04d' $((RANDOM % 9000 + 500)) $((RANDOM % 9000)); }
numbers=("5,5" "10,20" "35,25" "40,30" "0,0" "-5,3" "abc" "" "1e39" "2" "0" "-1" "99999" "1,2,3" "30,90" "x,y")
keys=(G N S E X P V O A F I M R T K L B Y Q C H Z D W U J 1 ENTER ESCAPE SPACE)

failed=0
for ((s = 1; s <= count; s++)); do
  k=$(pick "${kinds[@]}") o=$((RANDOM % 2 + 1)) c=$(pick 1 3)
  name="k${k}o${o}c$c"
  dir="$work/s$s"
  mkdir "$dir"
  cp "$work/files/$name.elf" "$examples/nmmat.dat" "$examples/nmterm.dat" "$dir/"
  [ "$k" = 50 ] && cp "$work/files/${name}c.plt" "$work/files/${name}t.plt" "$dir/"
  # The console: the name, then answers good and bad for whatever is asked.
  {
    echo "$name"
    for ((i = 0; i < 25; i++)); do pick "$c" 1 2 3 0 4 "" "" "" E M R I Y N abc 1e39 plot list vals nmmat.dat "$name.elf"; done
  } > "$dir/input.txt"
  # The window: picks, keys, clicks and typed numbers.
  {
    n=$((RANDOM % 50 + 10))
    for ((i = 0; i < n; i++)); do
      case $((RANDOM % 6)) in
        0 | 1) echo "pick $(pick "${keys[@]:0:26}")" ;;
        2) echo "key $(pick "${keys[@]}")" ;;
        3) echo "click $(inside)" ;;
        4) echo "click $(outside)" ;;
        5) echo "text $(pick "${numbers[@]}")" ;;
      esac
    done
  } > "$dir/events"
  (cd "$dir" && NUMAG_EVENTS=events timeout 60 "$nmpost" < input.txt > stdout.txt 2> stderr.txt)
  status=$?
  if [ "$status" -gt 2 ] || grep -qE 'internal error|Sanitizer|runtime error' "$dir/stderr.txt"; then
    failed=$((failed + 1))
    if [ "$failed" -le 5 ]; then
      echo "session $s ($name): status $status"
      tail -5 "$dir/stderr.txt"
      echo "--- input"; cat "$dir/input.txt"; echo "--- events"; cat "$dir/events"
    fi
  fi
  rm -rf "$dir"
done
echo "$count sessions, $failed failed"
[ "$failed" -eq 0 ]
