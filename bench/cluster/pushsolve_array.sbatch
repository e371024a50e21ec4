#!/usr/bin/env bash
# One shard of a collection run per Slurm array task.
#
#   sbatch --array=0-$((N-1)) [--time=...] bench/cluster/pushsolve_array.sbatch \
#          COLLECTION TIME OUTDIR [N] [RUNNER OPTION...]
#
# Task K runs the levels of shard K of N (bench/collection_runner.py --shard K/N) with one
# solver at a time, on the two cores and 4 GB it holds, and writes OUTDIR/shard-K.json;
# `python3 bench/collection_runner.py merge OUTDIR/shard-*.json` then prints the whole
# collection's table. TIME is the solver's limit per level in seconds; options after N
# (--grace, --solver, ...) go to the runner as they are. bench/cluster/submit.sh submits
# this script with the array, the shard count, --time and the log files filled in.
#
# N, the shard count: when it is left out, the array must be 0-(N-1) and N is its task
# count (a % throttle does not change the count). Give N whenever the array is only a part
# of the shards, e.g. `sbatch --array=3 ... COLLECTION TIME OUTDIR 8` runs shard 3 of 8
# again; without it that task would take itself for shard 3 of 1.
#
# The repository: Slurm runs a copy of this script from its spool folder, so the script's
# own path says nothing. It is $PUSHSOLVE_REPO when that is set (submit.sh sets it), else
# the folder sbatch was run in ($SLURM_SUBMIT_DIR), which must then be the repository root.
# Relative COLLECTION and OUTDIR are taken from the submit folder, the job's working folder.
# The repository (with build/pushsolve built) and OUTDIR must be on a file system that
# every node sees.
#
# --time: a task needs up to (levels in its shard) x (TIME + grace) and some seconds per
# level for start and replay, which sbatch cannot know from here; the cluster's default
# applies unless the submitter gives --time (submit.sh computes it from the level count).
#SBATCH --job-name=pushsolve
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=2
#SBATCH --mem=4G

set -euo pipefail

if (( $# < 3 )); then
  echo "usage: sbatch --array=0-(N-1) $0 COLLECTION TIME OUTDIR [N] [RUNNER OPTION...]" >&2
  exit 2
fi
collection=$1 time_limit=$2 outdir=$3
shift 3
shards=
if (( $# )) && [[ $1 =~ ^[0-9]+$ ]]; then
  shards=$1
  shift
fi

task=${SLURM_ARRAY_TASK_ID:-}
if [[ -z $task ]]; then
  echo "not an array task: submit with sbatch --array=0-(N-1)" >&2
  exit 2
fi
if [[ -z $shards ]]; then
  count=${SLURM_ARRAY_TASK_COUNT:-}
  # Task ids spread over 0..count-1, count of them, are exactly the shards 0..N-1.
  if [[ -z $count || ${SLURM_ARRAY_TASK_MIN:-} != 0 || ${SLURM_ARRAY_TASK_MAX:-} != $((count - 1)) ]]; then
    echo "array ${SLURM_ARRAY_TASK_MIN:-?}-${SLURM_ARRAY_TASK_MAX:-?} of ${count:-?} tasks" \
         "is not 0-(N-1): give the shard count N after OUTDIR" >&2
    exit 2
  fi
  shards=$count
fi

repo=${PUSHSOLVE_REPO:-${SLURM_SUBMIT_DIR:-$PWD}}
runner=$repo/bench/collection_runner.py
if [[ ! -f $runner ]]; then
  echo "no $runner: submit from the repository root or set PUSHSOLVE_REPO" >&2
  exit 2
fi

mkdir -p "$outdir"
echo "shard $task of $shards on $(hostname), repository $repo"
exec python3 "$runner" "$collection" --time "$time_limit" --jobs 1 \
  --shard "$task/$shards" --json "$outdir/shard-$task.json" "$@"
