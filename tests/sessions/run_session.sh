#!/usr/bin/env bash
# Runs one scripted console session and compares what it printed.
#
#   run_session.sh PROGRAM SESSION_DIR
#
# The session folder holds:
#   input.txt     the console input
#   expected.txt  the expected standard output (exact)
#   setup         optional shell lines run first in the scratch folder
#   status        optional expected exit status (default 0)
#   check         optional shell lines run afterwards (must succeed)
#   events        optional window events (the headless screen's event script);
#                 snapshots go to snaps/ and the primitive log to prims.log
# The scratch folder starts with the sample material library.  setup and
# check see $NMSAMPLE (the sample problem writer), $EXAMPLES and $SESSION.
set -u
program=$1
SESSION=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export SESSION
export EXAMPLES=${EXAMPLES:-$here/../../examples}
export NMSAMPLE=${NMSAMPLE:?NMSAMPLE must name the sample writer}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
cp "$EXAMPLES/nmmat.dat" .
if [ -f "$SESSION/setup" ]; then
  bash -e "$SESSION/setup" || { echo "setup failed"; exit 1; }
fi
export NMSTAT="$program"
if [ -f "$SESSION/events" ]; then
  mkdir -p snaps
  export NUMAG_EVENTS="$SESSION/events" NUMAG_SNAPSHOTS="$scratch/snaps" NUMAG_PRIMLOG="$scratch/prims.log"
else
  unset NUMAG_EVENTS NUMAG_SNAPSHOTS NUMAG_PRIMLOG
fi
"$program" < "$SESSION/input.txt" > stdout.txt 2> stderr.txt
got=$?
want=0
[ -f "$SESSION/status" ] && want=$(cat "$SESSION/status")
fail=0
if [ "$got" != "$want" ]; then
  echo "exit status $got, expected $want"; cat stderr.txt; fail=1
fi
if ! diff -u "$SESSION/expected.txt" stdout.txt; then
  echo "transcript differs"; fail=1
fi
if [ -f "$SESSION/check" ]; then
  if ! bash -e "$SESSION/check"; then echo "check failed"; fail=1; fi
fi
[ -n "${KEEP_TRANSCRIPT:-}" ] && cp stdout.txt "$KEEP_TRANSCRIPT"
exit $fail
