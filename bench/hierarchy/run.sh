#!/usr/bin/env bash
# HIERARCHY on the full work area, as whole-process batch jobs on 3000 cases x 100 variables (the
# data of bench/vs-r, free-field):
#   read   *READ RAW "big.txt" VARS=100 FREEFIELD, then nothing
#   h100   that read, then HIERARCHY 1-100 NOTREE
#   h10    that read, then HIERARCHY 1-10 (the tree of the 3000 cases is drawn)
# Each round runs the three jobs in turn (and those of a second program, when one is given, right
# after); a clustering's own time is the job's wall time less the read's of the same round. Prints
# the median own time and CPU time of each clustering, the processors the program may use (it
# shares the criteria among all of them) and how many it kept busy (CPU time over wall time of the
# clustering). With a second program the listings of the two must be the same, and the median of
# the pairs' ratios of own time is printed too. Goal: HIERARCHY 1-100 NOTREE under 100 ms of its
# own time. Not part of make test.
#   bench/hierarchy/run.sh [path/to/kav [path/to/other/kav]]   (default build/kav; RUNS=n, default 9)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kav=$(realpath "${1:-build/kav}")
other=${2:+$(realpath "$2")}
runs=${RUNS:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/../vs-r/make_data.sh" "$work"
cd "$work"
tail -n +2 big.txt > free.txt && mv free.txt big.txt
read_line='*READ RAW "big.txt" VARS=100 FREEFIELD'
printf '%s\n' "$read_line" > read.cmd
printf '%s\nHIERARCHY 1-100 NOTREE\n' "$read_line" > h100.cmd
printf '%s\nHIERARCHY 1-10\n' "$read_line" > h10.cmd
# Not timed: the merge table of HIERARCHY 1-100 in full, for the comparison of two programs.
printf '%s\nHIERARCHY 1-100 NOTREE\nTREE DETAIL\n' "$read_line" > table.cmd
export KAV_TEST_CLOCK="2026-01-02 03:04:05"

source "$here/../lib/timing.bash"

# Every job must do its work, and two programs must write the same listings (the table job's
# holds every merge and coefficient of HIERARCHY 1-100).
for job in read h100 h10 table; do
  rm -f "$job.LIS"
  "$kav" "$job.cmd" < /dev/null > /dev/null
  grep -q "^Cases=3000, variables=100" "$job.LIS" || { echo "job $job failed:"; cat "$job.LIS"; exit 1; }
  [ "$job" = read ] || grep -q "classified\|analysed" "$job.LIS" || { echo "job $job failed:"; cat "$job.LIS"; exit 1; }
  if [ -n "$other" ]; then
    mv "$job.LIS" "$job.first.LIS"
    "$other" "$job.cmd" < /dev/null > /dev/null
    cmp -s "$job.first.LIS" "$job.LIS" || { echo "job $job: the listings differ"; diff "$job.first.LIS" "$job.LIS" | head; exit 1; }
  fi
done

# One round of program: "own_h100 cpu_h100 own_h10 cpu_h10" (cpu less the read's cpu).
round() {
  local program=$1 rc rw c1 w1 c2 w2
  read -r rc rw < <(measure "$program" read)
  read -r c1 w1 < <(measure "$program" h100)
  read -r c2 w2 < <(measure "$program" h10)
  awk -v rc="$rc" -v rw="$rw" -v c1="$c1" -v w1="$w1" -v c2="$c2" -v w2="$w2" \
    'BEGIN { printf "%.4f %.4f %.4f %.4f\n", w1 - rw, c1 - rc, w2 - rw, c2 - rc }'
}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
round "$kav" > /dev/null  # warm-up
[ -z "$other" ] || round "$other" > /dev/null
: > a.txt; : > b.txt
for _ in $(seq "$runs"); do
  round "$kav" >> a.txt
  [ -z "$other" ] || round "$other" >> b.txt
done
col() { awk -v k="$2" '{ print $k }' "$1" | median; }
ratio() { paste "$1" "$2" | awk -v k="$3" -v n=4 '{ if ($(k + n) > 0) printf "%.4f\n", $k / $(k + n) }' | median; }
processors=$(nproc)
echo "HIERARCHY on 3000 cases, $runs rounds; $kav${other:+ against $other}"
echo "processors the program may use: $processors (it takes those the machine's load leaves idle);" \
  "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
for pair in "1 HIERARCHY 1-100 NOTREE" "3 HIERARCHY 1-10 (with the tree)"; do
  k=${pair%% *}; name=${pair#* }
  own=$(col a.txt "$k"); cpu=$(col a.txt $((k + 1)))
  line=$(printf '%-32s own %7.1f ms  cpu %7.1f ms  processors busy %4.1f' "$name" \
    "$(awk -v x="$own" 'BEGIN { print x * 1000 }')" "$(awk -v x="$cpu" 'BEGIN { print x * 1000 }')" \
    "$(awk -v c="$cpu" -v w="$own" 'BEGIN { print (w > 0) ? c / w : 0 }')")
  if [ -n "$other" ]; then
    line+=$(printf '   other: own %7.1f ms  cpu %7.1f ms   ratio of the pairs (own) %.3f' \
      "$(awk -v x="$(col b.txt "$k")" 'BEGIN { print x * 1000 }')" \
      "$(awk -v x="$(col b.txt $((k + 1)))" 'BEGIN { print x * 1000 }')" "$(ratio a.txt b.txt "$k")")
  fi
  echo "$line"
done
