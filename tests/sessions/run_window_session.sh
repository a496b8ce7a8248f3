#!/usr/bin/env bash
# Runs one scripted session in the real window of a virtual X server and
# compares it with the same session run headless.
#
#   run_window_session.sh PROGRAM SESSION_DIR PLAYER
#
# The session is first run headless with its event script; the answers it
# gave at its waits (its primitive log) are then played into the real window
# by PLAYER, as pointer moves, button presses and key presses, while the
# program runs again from the same setup with the same console input.  The
# two runs must print the same and end with the same status.  Sessions with
# no window, or whose event script runs out (the run abandoned), are skipped
# (status 77), as is everything when Xvfb is not installed.
set -u
program=$1
SESSION=$(cd "$2" && pwd)
player=$3
here=$(cd "$(dirname "$0")" && pwd)
export SESSION
export EXAMPLES=${EXAMPLES:-$here/../../examples}
export NMSAMPLE=${NMSAMPLE:?NMSAMPLE must name the sample writer}
command -v xvfb-run > /dev/null || { echo "xvfb-run is not installed"; exit 77; }
[ -f "$SESSION/events" ] || { echo "no window events in this session"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export NMSTAT="$program"
for run in headless window; do
  mkdir "$scratch/$run"
  cp "$EXAMPLES/nmmat.dat" "$scratch/$run"
  if [ -f "$SESSION/setup" ]; then
    (cd "$scratch/$run" && bash -e "$SESSION/setup") > /dev/null 2>&1 || { echo "setup failed"; exit 1; }
  fi
done

cd "$scratch/headless"
NUMAG_EVENTS="$SESSION/events" NUMAG_PRIMLOG="$scratch/answers.log" \
  timeout 60 "$program" < "$SESSION/input.txt" > stdout.txt 2> stderr.txt
want=$?
if grep -q "End of the event script" stderr.txt; then echo "the event script runs out"; exit 77; fi
grep -q "^open " "$scratch/answers.log" 2> /dev/null || { echo "no window is opened"; exit 77; }

cd "$scratch/window"
cat > play.sh << 'PLAY'
#!/usr/bin/env bash
# In the virtual server: the player in the background, the program in front.
"$PLAYER" "$ANSWERS" > player.txt 2>&1 &
player_pid=$!
timeout 60 "$PROGRAM" < "$SESSION/input.txt" > stdout.txt 2> stderr.txt
echo $? > status.txt
wait $player_pid
echo $? > player_status.txt
PLAY
unset NUMAG_EVENTS NUMAG_SNAPSHOTS NUMAG_PRIMLOG
PLAYER=$player ANSWERS="$scratch/answers.log" PROGRAM=$program \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash play.sh
got=$(cat status.txt 2> /dev/null || echo none)
fail=0
if [ "$(cat player_status.txt 2> /dev/null)" != 0 ]; then
  echo "the answers could not all be given:"; cat player.txt; fail=1
fi
if [ "$got" != "$want" ]; then
  echo "exit status $got in the window, $want headless"; cat stderr.txt; fail=1
fi
if ! diff -u "$scratch/headless/stdout.txt" stdout.txt; then
  echo "the window run printed otherwise"; fail=1
fi
exit $fail
