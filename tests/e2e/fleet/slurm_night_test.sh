#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The night as a utility runs it on a cluster: fleet pair, an array job of
# batch shards with --skip-existing, fleet map. The cluster is one Slurm
# node with munge, configured in a temporary folder and started here, in a
# network namespace of its own that nothing outside reaches; the daemons
# listen on 127.0.0.1 there and are stopped by their pid files at the end.
#
# Usage: slurm_night_test.sh LEAKCORR_CLI MAKE_FLEET_NIGHT
set -eu
cli=$1
make_night=$2
PATH=$PATH:/usr/sbin:/sbin

for tool in munged slurmctld slurmd sbatch unshare ip; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "skipped: the cluster's daemons run as root here"; exit 77; }

if [ "${LC_SLURM_NAMESPACE:-}" != 1 ]; then
    LC_SLURM_NAMESPACE=1 exec unshare -n sh "$0" "$@"
fi
# The daemons bind their ports only when getaddrinfo sees an address
# besides loopback: a veth pair whose both ends stay in this namespace.
ip link set lo up
ip link add lcnight0 type veth peer name lcnight1
ip addr add 10.254.0.1/30 dev lcnight0
ip addr add 10.254.0.2/30 dev lcnight1
ip link set lcnight0 up
ip link set lcnight1 up

work=$(mktemp -d /tmp/lc-slurm-XXXXXX)
stop() {
    for pid in "$work"/slurmd.pid "$work"/slurmctld.pid "$work"/munged.pid; do
        [ -s "$pid" ] && kill "$(cat "$pid")" 2> /dev/null || true
    done
    sleep 1
    rm -rf "$work"
}
trap stop EXIT
fail() {
    echo "FAILED: $*"
    for log in "$work"/*.log; do echo "== $log"; tail -20 "$log"; done
    exit 1
}

dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 2> /dev/null
chmod 600 "$work/munge.key"
munged --force --key-file="$work/munge.key" --socket="$work/munge.socket" --pid-file="$work/munged.pid" \
    --log-file="$work/munged.log" --seed-file="$work/munge.seed" || fail "munged did not start"

host=$(hostname -s)
mkdir -p "$work/state" "$work/spool"
cat > "$work/slurm.conf" << CONF
ClusterName=leakcorr
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=16817
SlurmdPort=16818
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=night Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
slurmctld || fail "slurmctld did not start"
slurmd || fail "slurmd did not start"
for i in $(seq 1 30); do
    sinfo -h -o %T 2> /dev/null | grep -q -E '^(idle|mixed|allocated)' && break
    [ "$i" = 30 ] && fail "the node did not come up"
    sleep 1
done

night="$work/night"
mkdir -p "$night"
"$make_night" "$night"
"$cli" fleet pair "$night/network.geojson" "$night/recordings.csv" --out "$night/out" --dir "$work/program" -q ||
    [ $? -eq 3 ] || fail "fleet pair"
[ -s "$night/out/pairs.csv" ] || fail "no pairs.csv"

sbatch --array=0-3 --wait --output="$work/task-%a.log" --chdir="$night/out" \
    --wrap "'$cli' batch pairs.csv --shard \$SLURM_ARRAY_TASK_ID/4 --out-dir cor --skip-existing --dir '$work/program' -q > rows.\$SLURM_ARRAY_TASK_ID.jsonl" \
    > "$work/sbatch.out" || fail "the array job failed: $(cat "$work"/task-*.log 2> /dev/null)"
cat "$night"/out/rows.*.jsonl > "$night/out/pairs.jsonl"
[ "$(wc -l < "$night/out/pairs.jsonl")" -eq 5 ] || fail "the shards gave $(wc -l < "$night/out/pairs.jsonl") lines for 5 pairs"
"$cli" fleet map "$night/network.geojson" "$night/out" --dir "$work/program" -q || fail "fleet map"

leaks=$(grep -o '"type": "Feature"' "$night/out/leaks.geojson" | wc -l)
[ "$leaks" -eq 2 ] || fail "$leaks leaks on the map, 2 expected: $(cat "$night/out/leaks.geojson")"
grep -q '^1,.*,P2,Guss,L3-L4,' "$night/out/alarms.csv" || fail "alarms: $(cat "$night/out/alarms.csv")"
grep -q ',P1,steel,L2-L3 L2-L5,' "$night/out/alarms.csv" || fail "alarms: $(cat "$night/out/alarms.csv")"
echo "the night on Slurm: 4 shards, 5 pairs, 2 leaks"
