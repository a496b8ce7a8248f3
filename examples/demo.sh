#!/usr/bin/env bash
# Runs the programs on the bundled examples.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
echo "NUMAG demo: sample material library"
head -n 2 "$here/nmmat.dat"
