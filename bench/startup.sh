#!/usr/bin/env bash
# Whole-process start-up benchmark: the time from exec to the first prompt, measured as the time
# of a session that starts and ends at once (empty input), over many runs.
set -euo pipefail
kav=$(realpath "${1:-build/kav}")
runs=${RUNS:-50}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$kav" < /dev/null > /dev/null; done
end=$(date +%s%N)
echo "start-up to first prompt and exit: $(( (end - start) / runs / 1000 )) us per run over $runs runs"
