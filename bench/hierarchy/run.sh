#!/usr/bin/env bash
# HIERARCHY on the full work area, as whole-process batch jobs on 3000 cases x 100 variables (the
# data of bench/vs-r, free-field):
#   read   *READ RAW "big.txt" VARS=100 FREEFIELD, then nothing
#   h100   that read, then HIERARCHY 1-100 NOTREE
#   h10    that read, then HIERARCHY 1-10 (the tree of the 3000 cases is drawn)
# Each round runs the three jobs in turn on all the processors the program may use, then again on
# one processor (taskset -c $ONE, default 3: the program then runs one thread), and those of a
# second program, when one is given, right after. A clustering's own time is the job's wall time
# less the read's of the same round and processors, its processor time (user and system) likewise.
# Prints for each clustering the median own time and processor time on all processors and on one,
# how many processors it kept busy (processor time over own time), the processors the program may
# use and the load average. With a second program the listings of the two must be the same, and
# the median of the pairs' ratios of own time is printed too. Goals, each checked on the medians:
# HIERARCHY 1-100 NOTREE under 30 ms of its own time on all processors, its processor time at most
# twice that of one processor's; HIERARCHY 1-10 on all processors no slower than on one, and its
# processor time at most 1.5 times that of one. Not part of make test.
#   bench/hierarchy/run.sh [path/to/kav [path/to/other/kav]]   (default build/kav; RUNS=n, default 9)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kav=$(realpath "${1:-build/kav}")
other=${2:+$(realpath "$2")}
runs=${RUNS:-9}
one=${ONE:-3}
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

# One round of program on the processors the command before it gives (taskset, or nothing):
# "own_h100 cpu_h100 own_h10 cpu_h10" (each less the read's).
round() {
  local rc rw c1 w1 c2 w2
  read -r rc rw < <(measure "$@" read)
  read -r c1 w1 < <(measure "$@" h100)
  read -r c2 w2 < <(measure "$@" h10)
  awk -v rc="$rc" -v rw="$rw" -v c1="$c1" -v w1="$w1" -v c2="$c2" -v w2="$w2" \
    'BEGIN { printf "%.4f %.4f %.4f %.4f\n", w1 - rw, c1 - rc, w2 - rw, c2 - rc }'
}
# Both rounds of program: on all processors into file.all, on one into file.one.
rounds() {
  round "$1" >> "$2.all"
  round taskset -c "$one" "$1" >> "$2.one"
}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
rounds "$kav" warm  # warm-up
[ -z "$other" ] || rounds "$other" warm
: > a.all; : > a.one; : > b.all; : > b.one
for _ in $(seq "$runs"); do
  rounds "$kav" a
  [ -z "$other" ] || rounds "$other" b
done
col() { awk -v k="$2" '{ print $k }' "$1" | median; }
ratio() { paste "$1" "$2" | awk -v k="$3" -v n=4 '{ if ($(k + n) > 0) printf "%.4f\n", $k / $(k + n) }' | median; }
ms() { awk -v x="$1" 'BEGIN { printf "%.1f", x * 1000 }'; }
# "own cpu" of column k (own time; the processor time is the next) of file, in ms.
figures() { echo "$(ms "$(col "$1" "$2")") $(ms "$(col "$1" $(($2 + 1)))")"; }
echo "HIERARCHY on 3000 cases, $runs rounds; $kav${other:+ against $other}"
echo "processors the program may use: $(nproc) (it takes those the machine's load leaves idle, and no more" \
  "than its work pays for); one processor: taskset -c $one;" \
  "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %-36s %s\n' "medians, ms" "all processors: own / processor time" "one processor: own / processor time"
for pair in "1 HIERARCHY 1-100 NOTREE" "3 HIERARCHY 1-10 (with the tree)"; do
  k=${pair%% *}; name=${pair#* }
  for side in a b; do
    [ "$side" = b ] && [ -z "$other" ] && continue
    read -r own cpu < <(figures "$side.all" "$k")
    read -r own1 cpu1 < <(figures "$side.one" "$k")
    label=$name; [ "$side" = b ] && label="  the other program"
    line=$(printf '%-34s %7.1f / %7.1f (%4.1f busy)       %7.1f / %7.1f' "$label" "$own" "$cpu" \
      "$(awk -v c="$cpu" -v w="$own" 'BEGIN { print (w > 0) ? c / w : 0 }')" "$own1" "$cpu1")
    if [ "$side" = a ] && [ -n "$other" ]; then
      line+=$(printf '   ratio of the pairs (own): all %.3f, one %.3f' "$(ratio a.all b.all "$k")" "$(ratio a.one b.one "$k")")
    fi
    echo "$line"
  done
done
# The goals, on this program's medians.
read -r own100 cpu100 < <(figures a.all 1)
read -r one100 cpu1_100 < <(figures a.one 1)
read -r own10 cpu10 < <(figures a.all 3)
read -r one10 cpu1_10 < <(figures a.one 3)
goal() { awk -v a="$2" -v b="$3" -v what="$1" 'BEGIN { printf "  %-58s %s\n", what, (a + 0 <= b + 0) ? "met" : "not met" }'; }
echo "goals:"
goal "HIERARCHY 1-100 NOTREE under 30 ms ($own100 ms)" "$own100" 30
goal "its processor time at most twice one processor's ($cpu100 / $cpu1_100 ms)" "$cpu100" "$(awk -v x="$cpu1_100" 'BEGIN { print 2 * x }')"
goal "HIERARCHY 1-10 no slower than on one processor ($own10 / $one10 ms)" "$own10" "$one10"
goal "its processor time at most 1.5 times one processor's ($cpu10 / $cpu1_10 ms)" "$cpu10" "$(awk -v x="$cpu1_10" 'BEGIN { print 1.5 * x }')"
