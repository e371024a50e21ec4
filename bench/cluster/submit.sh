#!/usr/bin/env bash
# Submits a collection run to Slurm as a job array, one shard of the levels per task:
#
#   bench/cluster/submit.sh COLLECTION TIME OUTDIR N [RUNNER OPTION...]
#
# runs pushsolve_array.sbatch as tasks 0..N-1 with TIME seconds per level, and writes the
# tasks' results to OUTDIR/shard-K.json and their logs to OUTDIR/slurm-JOB_K.out. The
# job's --time is the worst case of the largest shard, so no task is cut off while its
# solvers keep to their limit. Prints the job id on standard output. sbatch's own
# settings come from its SBATCH_* variables, e.g.
#   SBATCH_PARTITION=long SBATCH_ACCOUNT=proj bench/cluster/submit.sh ...
set -euo pipefail

if (( $# < 4 )); then
  echo "usage: $0 COLLECTION TIME OUTDIR N [RUNNER OPTION...]" >&2
  exit 2
fi
collection=$1 time_limit=$2 outdir=$3 shards=$4
shift 4
if ! [[ $time_limit =~ ^[0-9]+$ && $shards =~ ^[0-9]+$ ]] || (( shards < 1 )); then
  echo "TIME must be whole seconds and N at least 1" >&2
  exit 2
fi
if ! command -v sbatch >/dev/null; then
  echo "sbatch not found: submit.sh submits to a Slurm cluster, from a machine with Slurm's" \
       "client (Debian's slurm-client); without one, the runner's --shard K/N runs a shard" >&2
  exit 2
fi
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Minutes for one task, from the runner's own split of the collection into levels.
minutes=$(python3 - "$repo/bench" "$collection" "$time_limit" "$shards" "$@" <<'EOF'
import math, sys
sys.path.insert(0, sys.argv[1])
import collection_runner as runner

collection, limit, shards, options = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5:]
grace = runner.DEFAULT_GRACE
for i, option in enumerate(options):
    if option == "--grace" and i + 1 < len(options):
        grace = float(options[i + 1])
    elif option.startswith("--grace="):
        grace = float(option.split("=", 1)[1])
levels = len(runner.split_collection(runner.read_text(collection)))
if not levels:
    sys.exit(f"{collection}: no level found")
# Each level: the limit, the grace before a kill, and a few seconds to start and replay;
# two minutes more for the task to start.
seconds = math.ceil(levels / shards) * (limit + grace + 5) + 120
print(math.ceil(seconds / 60))
EOF
)

mkdir -p "$outdir"
export PUSHSOLVE_REPO=$repo
job=$(sbatch --parsable --array="0-$((shards - 1))" --time="$minutes" \
        --output="$outdir/slurm-%A_%a.out" "$repo/bench/cluster/pushsolve_array.sbatch" \
        "$collection" "$time_limit" "$outdir" "$shards" "$@")
job=${job%%;*}  # --parsable adds ";CLUSTER" on a federation
echo "$job"
echo "job array $job: shards 0-$((shards - 1)) of $shards, $minutes minutes each at most;" \
     "watch with: squeue -j $job" >&2
echo "then: python3 bench/collection_runner.py merge $outdir/shard-*.json" >&2
