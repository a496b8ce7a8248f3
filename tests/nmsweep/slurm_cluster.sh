#!/usr/bin/env bash
# A single-node Slurm for the tests: munged, slurmctld and slurmd with a
# configuration for this machine alone, in a folder of their own (their
# key, sockets, state, logs), on ports of their own.
#   slurm_cluster.sh start DIR   starts them; exit 77 with the reason when they cannot
#   slurm_cluster.sh stop DIR    stops the daemons started in DIR
# The environment for the Slurm commands: SLURM_CONF=DIR/slurm.conf.
set -u
cmd=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)

skip() { echo "SKIP: $*"; exit 77; }

stop() {
  for d in slurmd slurmctld munged; do
    [ -s "$dir/$d.pid" ] || continue
    pid=$(cat "$dir/$d.pid")
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/$d.pid"
  done
}

if [ "$cmd" = stop ]; then stop; exit 0; fi

[ "$(id -u)" = 0 ] || skip "the daemons are started as root (slurmd runs jobs as their users)"
for p in munged slurmctld slurmd sbatch squeue sinfo; do
  command -v "$p" > /dev/null || [ -x "/usr/sbin/$p" ] || skip "$p is not installed (Debian packages slurm-wlm and munge)"
done
PATH=$PATH:/usr/sbin
host=$(hostname -s)
# Ports: two free ones above 20000 chosen from this folder's name.
base=$((20000 + $(printf '%s' "$dir" | cksum | cut -d' ' -f1) % 20000))
mkdir -p "$dir/state" "$dir/spool" "$dir/munge"
chmod 700 "$dir/munge"
dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 2>/dev/null
chmod 400 "$dir/munge/munge.key"
cat > "$dir/slurm.conf" <<CONF
ClusterName=numagtest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$base
SlurmdPort=$((base + 1))
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
SchedulerType=sched/backfill
SlurmctldTimeout=30
SlurmdTimeout=30
InactiveLimit=0
MinJobAge=300
KillWait=5
Waittime=0
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=$(awk '/MemTotal/ {print int($2 / 1024 / 2)}' /proc/meminfo) State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$dir/slurm.conf

munged --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" --pid-file="$dir/munged.pid" \
  --log-file="$dir/munged.log" --seed-file="$dir/munge/munge.seed" --force > "$dir/munged.out" 2>&1 \
  || { stop; skip "munged cannot start: $(tail -n 1 "$dir/munged.out")"; }
slurmctld -f "$dir/slurm.conf" > "$dir/slurmctld.out" 2>&1 \
  || { stop; skip "slurmctld cannot start: $(tail -n 1 "$dir/slurmctld.log" 2>/dev/null)"; }
slurmd -f "$dir/slurm.conf" > "$dir/slurmd.out" 2>&1 \
  || { stop; skip "slurmd cannot start: $(tail -n 1 "$dir/slurmd.log" 2>/dev/null)"; }
# The node must come up idle.
for _ in $(seq 60); do
  state=$(sinfo -h -N -o '%t' 2>/dev/null | head -n 1)
  case "$state" in idle*) echo "slurm: node $host idle (ports $base, $((base + 1)))"; exit 0 ;; esac
  sleep 0.5
done
why="the node did not come up (state '${state:-none}'): $(grep -i error "$dir/slurmd.log" "$dir/slurmctld.log" 2>/dev/null | tail -n 1)"
stop
skip "$why"
