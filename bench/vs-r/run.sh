#!/usr/bin/env bash
# The read-and-summarise job of job.cmd run by KAV and, as job.R, by R, each as a whole process,
# in turn, with the ratio of their times pair by pair. Not part of make test.
#   bench/vs-r/run.sh [path/to/kav]     (default: build/kav; RUNS=n counted runs, default 10)
# R comes from `apt-get install -y r-base-core`; without Rscript only KAV is timed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kav=$(realpath "${1:-build/kav}")
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/make_data.sh" "$work"
cp "$here/job.cmd" "$here/job.R" "$work/"
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 03:04:05"

# One batch run must read all 3000 cases; its listing shows it.
"$kav" job.cmd < /dev/null > /dev/null
grep -q "^Cases=3000, variables=100" job.LIS || { echo "the KAV job failed:"; cat job.LIS; exit 1; }
have_r=0
if command -v Rscript > /dev/null; then
  Rscript job.R || { echo "the R job failed"; exit 1; }
  have_r=1
fi

# Each counted run of KAV is paired with the R run that follows it.
# Wall time of one run in seconds.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" < /dev/null > /dev/null 2>&1
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: > kav.times
: > r.times
: > ratios
"$kav" job.cmd < /dev/null > /dev/null  # warm-up
for _ in $(seq "$runs"); do
  a=$(seconds "$kav" job.cmd)
  echo "$a" >> kav.times
  if [ "$have_r" = 1 ]; then
    b=$(seconds Rscript job.R)
    echo "$b" >> r.times
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", a / b }' >> ratios
  fi
done
echo "KAV wall s, median of $runs: $(median < kav.times)"
if [ "$have_r" = 1 ]; then
  echo "R wall s, median of $runs: $(median < r.times)"
  echo "KAV/R wall, median of the pairs: $(median < ratios)"
fi
[ "$have_r" = 1 ] || echo "Rscript not found: no comparison (apt-get install -y r-base-core)"
