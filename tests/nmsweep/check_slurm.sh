#!/usr/bin/env bash
# The small sweep through a real single-node Slurm: the daemons started
# here (slurm_cluster.sh), the sweep submitted as one job array, waited for
# with squeue, gathered with --gather, and its CSV compared with that of the
# same sweep run here.  Skipped (status 77, with the reason) when the
# daemons cannot start.
#   check_slurm.sh BUILD_DIR TESTS_DIR SCRATCH_DIR
set -u
build=$(cd "$1" && pwd)
tests=$(cd "$2" && pwd)
work=$3
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
cd "$work"
cluster="$tests/nmsweep/slurm_cluster.sh"
"$cluster" start "$work/slurm"
status=$?
[ $status = 0 ] || exit $status
trap '"$cluster" stop "$work/slurm"' EXIT
export SLURM_CONF=$work/slurm/slurm.conf PATH=$PATH:/usr/sbin
fail() { echo "FAIL $*"; exit 1; }

"$build/nmsweep/nmsweep" "$tests/nmsweep/small.sweep" -o local -j 2 > local.out 2>&1 || fail "the local run: $(tail -n 3 local.out)"
"$build/nmsweep/nmsweep" "$tests/nmsweep/small.sweep" -o cluster --slurm --partition test --time 10 --mem 200 \
  > submit.out 2>&1 || fail "the submission: $(tail -n 3 submit.out)"
cat submit.out
job=$(cat cluster/slurm.job)
grep -q -- '--array=1,2,3' cluster/sweep.sbatch && grep -q -- '--partition=test' cluster/sweep.sbatch \
  && grep -q -- '--time=10' cluster/sweep.sbatch && grep -q -- '--mem=200' cluster/sweep.sbatch \
  || fail "the batch script does not pass the options: $(cat cluster/sweep.sbatch)"
echo "ok   job array $job submitted with the partition, time and memory"
for _ in $(seq 600); do
  [ -z "$(squeue -h -j "$job" 2>/dev/null)" ] && break
  sleep 0.5
done
[ -z "$(squeue -h -j "$job" 2>/dev/null)" ] || fail "the job array $job did not end within 5 minutes"
"$build/nmsweep/nmsweep" "$tests/nmsweep/small.sweep" -o cluster --gather > gather.out 2>&1 \
  || fail "--gather: $(cat gather.out)"
cat gather.out
ls cluster/points/slurm-000[123].log > /dev/null || fail "no log of the array's tasks"
echo "ok   each task wrote its log"
cmp local/results.csv cluster/results.csv || fail "the CSV of the cluster differs from the local one"
echo "ok   the cluster's CSV is the local one, byte for byte ($(($(wc -l < local/results.csv) - 1)) points)"
