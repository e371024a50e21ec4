#!/usr/bin/env bash
# The cluster scripts on a real one-machine Slurm cluster: munged, slurmctld and one slurmd
# on loopback, all configured and kept in a temporary folder, run a collection of quick
# levels as shards; the merged shards must match a plain local run of the same levels.
#
#   tests/cluster/slurm_test.sh      (as root; installs Debian's Slurm and MUNGE when missing)
#
# Two submissions: bench/cluster/submit.sh with 3 shards (shard count given, --time
# computed), and the sbatch script by hand as a throttled array of one task more than there
# are levels, so that the shard count comes from the array and one shard is empty.
# Every daemon started here is stopped on the way out, failure and interrupt included.
set -uo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
TIME_LIMIT=10
WAIT_SECONDS=180
DAEMONS=(munged slurmctld slurmd slurmstepd)

WORK=
REASON=
SUMMARY=
MUNGED_PID='' SLURMCTLD_PID='' SLURMD_PID=''
JOBS=()
declare -A BEFORE=()  # daemons of these names already running: not this test's

fail() {
  REASON=$*
  exit 1
}

note() { echo "slurm test: $*"; }

alive() { [[ -n $1 ]] && kill -0 "$1" 2>/dev/null; }

# Processes outside this shell that hold a file in the work folder or name it: the job
# steps and the job's own processes keep their log files open there.
work_processes() {
  [[ -n $WORK ]] || return 0
  local dir pid fd
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
    [[ $(cat "$dir/stat" 2>/dev/null) =~ ^[0-9]+\ \(.*\)\ Z ]] && continue  # zombie
    if tr '\0' ' ' 2>/dev/null <"$dir/cmdline" | grep -qF "$WORK"; then
      echo "$pid"
      continue
    fi
    for fd in "$dir"/fd/*; do
      if [[ $(readlink "$fd" 2>/dev/null) == "$WORK"/* ]]; then
        echo "$pid"
        break
      fi
    done
  done
}

# Daemons of the watched names, running (not zombies), that were not there at the start.
new_daemons() {
  local name pid
  for name in "${DAEMONS[@]}"; do
    for pid in $(pgrep -x "$name"); do
      [[ -n ${BEFORE[$pid]:-} ]] && continue
      [[ $(ps -o stat= -p "$pid" 2>/dev/null) == Z* ]] && continue
      echo "$pid($name)"
    done
  done
}

stop() {  # stop PID NAME: TERM, up to 15 s, then KILL; reaps it
  local pid=$1 name=$2 i
  alive "$pid" || { wait "$pid" 2>/dev/null; return 0; }
  kill -TERM "$pid" 2>/dev/null
  for ((i = 0; i < 150; i++)); do
    alive "$pid" || break
    sleep 0.1
  done
  if alive "$pid"; then
    echo "slurm test: $name ($pid) ignored TERM; killing it" >&2
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
}

cleanup() {
  local code=$? pid i left
  trap - EXIT INT TERM
  [[ -n $REASON || $code == 0 ]] || REASON="exit code $code"
  # Steps outlive a stopped slurmd, so the jobs go first.
  if (( ${#JOBS[@]} )) && alive "$SLURMCTLD_PID"; then
    scancel "${JOBS[@]}" 2>/dev/null
    for ((i = 0; i < 30; i++)); do
      [[ -z $(squeue -h -j "$(IFS=,; echo "${JOBS[*]}")" 2>/dev/null) ]] && break
      sleep 1
    done
  fi
  stop "$SLURMD_PID" slurmd
  stop "$SLURMCTLD_PID" slurmctld
  stop "$MUNGED_PID" munged
  for pid in $(work_processes); do  # steps or job processes left behind: this test's own
    echo "slurm test: ending leftover process $pid: $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")" >&2
    kill -KILL "$pid" 2>/dev/null
  done
  sleep 0.5
  left="$(new_daemons) $(work_processes)"
  if [[ -n ${left// /} ]]; then
    REASON="${REASON:+$REASON; }still running after the test: $left"
  fi
  if [[ -n $REASON ]]; then
    if [[ -n $WORK ]]; then
      for log in "$WORK"/log/*.log "$WORK"/out/*.out "$WORK"/a/*.out; do
        [[ -s $log ]] && { echo "--- $log (end)"; tail -n 15 "$log"; }
      done >&2
      echo "slurm test: files kept in $WORK" >&2
    fi
    echo "slurm test: FAIL: $REASON"
    exit 1
  fi
  rm -rf "$WORK"
  echo "slurm test: PASS: $SUMMARY"
  exit 0
}

trap cleanup EXIT
trap 'REASON=${REASON:-interrupted}; exit 130' INT TERM

[[ -x $REPO/build/pushsolve ]] || fail "no $REPO/build/pushsolve: build the project first"

# ---------------------------------------------------------------- packages
missing=0
for tool in munged slurmctld slurmd sbatch squeue scontrol; do
  command -v "$tool" >/dev/null || missing=1
done
if (( missing )); then
  (( EUID == 0 )) || fail "Slurm or MUNGE missing, and installing them needs root"
  note "installing Debian's Slurm and MUNGE packages"
  export DEBIAN_FRONTEND=noninteractive
  { apt-get update -q && apt-get install -y -q --no-install-recommends \
      slurmctld slurmd slurm-client munge; } >/tmp/pushsolve-slurm-apt.log 2>&1 ||
    fail "apt-get failed (see /tmp/pushsolve-slurm-apt.log)"
fi
for name in "${DAEMONS[@]}"; do
  for pid in $(pgrep -x "$name"); do BEFORE[$pid]=1; done
done

# ---------------------------------------------------------------- folders, levels
started=$SECONDS
WORK=$(mktemp -d /tmp/pushsolve-slurm.XXXXXX) || fail "mktemp failed"
# munged wants every folder above its socket searchable by all.
chmod 755 "$WORK"
mkdir -p "$WORK"/{etc,state,spool,log,run,out,munge} && chmod 700 "$WORK/munge" ||
  fail "cannot make the work folders"

levels=$WORK/levels.txt
source_file=$REPO/../shared/levels/microban.txt
[[ -f $source_file ]] || source_file=$REPO/examples/microban_sample.txt
# The first six levels, cut out by the runner's own reading of the file; all solve in well
# under a second.
python3 - "$REPO/bench" "$source_file" "$levels" <<'EOF' || fail "cannot write the level file"
import sys
sys.path.insert(0, sys.argv[1])
import collection_runner as runner
chosen = runner.split_collection(runner.read_text(sys.argv[2]))[:6]
with open(sys.argv[3], "w", encoding="ascii") as f:
    f.write("\n".join(level.text() for level in chosen))
EOF
level_count=$(python3 - "$REPO/bench" "$levels" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import collection_runner as runner
print(len(runner.split_collection(runner.read_text(sys.argv[2]))))
EOF
)
[[ $level_count == 6 ]] || fail "the level file holds ${level_count:-no} levels, not 6"
note "levels: the first 6 of $source_file"

# ---------------------------------------------------------------- munged
socket=$WORK/run/munge.socket
dd if=/dev/urandom of="$WORK/munge/munge.key" bs=1024 count=1 status=none &&
  chmod 400 "$WORK/munge/munge.key" || fail "cannot write the MUNGE key"
munged --foreground --key-file="$WORK/munge/munge.key" --socket="$socket" \
  --log-file="$WORK/log/munged.log" --pid-file="$WORK/run/munged.pid" \
  --seed-file="$WORK/munge/munged.seed" >"$WORK/log/munged.out" 2>&1 &
MUNGED_PID=$!
for ((i = 0; i < 100; i++)); do
  munge -n -S "$socket" 2>/dev/null | unmunge -S "$socket" >/dev/null 2>&1 && break
  alive "$MUNGED_PID" || fail "munged exited: $(tail -n 1 "$WORK/log/munged.out")"
  sleep 0.1
done
munge -n -S "$socket" 2>/dev/null | unmunge -S "$socket" >/dev/null 2>&1 ||
  fail "munged does not answer on $socket"

# ---------------------------------------------------------------- slurm.conf
read -r ctld_port slurmd_port < <(python3 -c '
import socket
held = [socket.socket() for _ in range(2)]
for s in held:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in held))') || fail "no free ports"
# The node as slurmd sees this machine (CPUs, sockets, cores, threads, memory), named
# localhost whatever the host name is.
node=$(slurmd -C 2>/dev/null | head -n 1)
[[ $node == NodeName=* ]] || fail "slurmd -C printed no node line"
node="NodeName=localhost NodeAddr=127.0.0.1 ${node#NodeName=* }"
export SLURM_CONF=$WORK/etc/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=pushsolve-test
SlurmctldHost=localhost
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$WORK/state
SlurmdSpoolDir=$WORK/spool
SlurmctldPidFile=$WORK/run/slurmctld.pid
SlurmdPidFile=$WORK/run/slurmd.pid
SlurmctldLogFile=$WORK/log/slurmctld.log
SlurmdLogFile=$WORK/log/slurmd.log
# No cgroups: processes tracked through /proc, tasks not bound.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
MailProg=/bin/true
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
ReturnToService=2
$node State=UNKNOWN
PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
note "node: $node"

# ---------------------------------------------------------------- slurmctld, slurmd
slurmctld -D -f "$SLURM_CONF" >"$WORK/log/slurmctld.out" 2>&1 &
SLURMCTLD_PID=$!
for ((i = 0; i < 100; i++)); do
  scontrol ping 2>/dev/null | grep -q 'is UP' && break
  alive "$SLURMCTLD_PID" || fail "slurmctld exited: $(grep -m1 -i fatal "$WORK/log/slurmctld.log")"
  sleep 0.2
done
scontrol ping 2>/dev/null | grep -q 'is UP' || fail "slurmctld does not answer"

slurmd -D -N localhost -f "$SLURM_CONF" >"$WORK/log/slurmd.out" 2>&1 &
SLURMD_PID=$!
for ((i = 0; i < 100; i++)); do
  [[ $(sinfo -h -n localhost -o %t 2>/dev/null) == idle ]] && break
  alive "$SLURMD_PID" || fail "slurmd exited: $(grep -m1 -i fatal "$WORK/log/slurmd.log")"
  sleep 0.3
done
state=$(sinfo -h -n localhost -o %t 2>/dev/null)
[[ $state == idle ]] || fail "node localhost is ${state:-unknown}, not idle: $(sinfo -h -R 2>/dev/null)"
note "slurmctld and slurmd up after $((SECONDS - started)) s"

# ---------------------------------------------------------------- submit, wait
cd "$REPO" || fail "cannot enter $REPO"
unset PUSHSOLVE_REPO  # the hand submission must find the repository from its submit folder
job_a=$(bench/cluster/submit.sh "$levels" "$TIME_LIMIT" "$WORK/a" 3 2>"$WORK/out/submit.err") ||
  fail "submit.sh failed: $(cat "$WORK/out/submit.err")"
JOBS+=("$job_a")
job_b=$(sbatch --parsable --array=0-6%3 --time=10 --output="$WORK/out/b-%A_%a.out" \
          bench/cluster/pushsolve_array.sbatch "$levels" "$TIME_LIMIT" "$WORK/b") ||
  fail "sbatch of the array script failed"
job_b=${job_b%%;*}
JOBS+=("$job_b")
note "submitted $job_a (3 shards, by submit.sh) and $job_b (7 shards, 3 at a time, by sbatch)"

deadline=$((SECONDS + WAIT_SECONDS))
while [[ -n $(squeue -h -j "$job_a,$job_b" 2>/dev/null) ]]; do
  (( SECONDS < deadline )) ||
    fail "jobs not done after $WAIT_SECONDS s: $(squeue -h -j "$job_a,$job_b" -o '%i %T %r' | tr '\n' ';')"
  sleep 1
done
# Finished jobs stay known to slurmctld for a while (MinJobAge): every task must have ended
# COMPLETED with exit code 0.
for job in "$job_a" "$job_b"; do
  bad=$(scontrol -o show job "$job" | grep -v 'JobState=COMPLETED .*ExitCode=0:0' |
        sed -n 's/.* ArrayTaskId=\([^ ]*\) .* JobState=\([^ ]*\) .* ExitCode=\([^ ]*\) .*/task \1 \2 exit \3;/p' |
        tr '\n' ' ')
  [[ -z $bad ]] || fail "tasks of job $job did not complete: $bad"
done
note "both arrays done after $((SECONDS - started)) s"

# ---------------------------------------------------------------- merge, compare
python3 bench/collection_runner.py "$levels" --time "$TIME_LIMIT" --json "$WORK/local.json" \
  >"$WORK/out/local.txt" 2>&1 || fail "the local run failed: $(tail -n 3 "$WORK/out/local.txt")"
for run in a b; do
  shard_files=("$WORK/$run"/shard-*.json)
  [[ -e ${shard_files[0]} ]] || shard_files=()
  count=${#shard_files[@]}
  expected=$([[ $run == a ]] && echo 3 || echo 7)
  (( count == expected )) || fail "array $run left $count shard files, not $expected"
  python3 bench/collection_runner.py merge "${shard_files[@]}" --json "$WORK/$run.json" \
    >"$WORK/out/merge-$run.txt" 2>&1
  code=$?
  (( code == 0 )) || fail "merge of array $run exited $code: $(tail -n 3 "$WORK/out/merge-$run.txt")"
  # The racing two-thread solver may find another solution on another run, with other move
  # and push counts and times; what must agree is which levels ran, under which titles, and
  # which were solved, and the summary's count of them.
  python3 - "$WORK/local.json" "$WORK/$run.json" "$WORK/out/local.txt" "$WORK/out/merge-$run.txt" \
      "$level_count" >"$WORK/out/compare-$run.txt" 2>&1 <<'EOF' ||
import json, re, sys
local, merged = (json.load(open(path)) for path in sys.argv[1:3])
def outcome(run):
    return [(r["number"], r["title"], r["status"] == "solved") for r in run["levels"]]
if outcome(local) != outcome(merged):
    sys.exit(f"levels differ: local {outcome(local)}, merged {outcome(merged)}")
lines = []
for path in sys.argv[3:5]:
    found = re.findall(r"^(solved \d+ of \d+);", open(path).read(), re.MULTILINE)
    if len(found) != 1:
        sys.exit(f"{path}: {len(found)} summary lines")
    lines.append(found[0])
if lines[0] != lines[1]:
    sys.exit(f"summaries differ: local {lines[0]!r}, merged {lines[1]!r}")
if not lines[0].endswith(f" of {sys.argv[5]}"):
    sys.exit(f"summary {lines[0]!r} does not count all {sys.argv[5]} levels")
print(lines[1])
EOF
    fail "array $run: $(tail -n 1 "$WORK/out/compare-$run.txt")"
done
SUMMARY="3 and 7 shards under Slurm merged to $(cat "$WORK/out/compare-a.txt") as the local run, in $((SECONDS - started)) s"
