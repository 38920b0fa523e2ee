#!/usr/bin/env bash
# Whole-process jobs on a work area of 3000 cases x 100 variables, each run as a batch job:
#   read     *READ RAW "big.txt" VARS=100 FREEFIELD (free-field text), then nothing
#   list     that read, then LIST 1-100
#   generate GENERATE 1-100 N=3000, then LIST 1-10
#   show     the read, then SHOW 1-5
#   cluster  the read, then HIERARCHY 1-10 NOTREE
# Prints each job's median CPU and wall time. Given a second program (another build), runs the two
# in turn, run by run, and prints the median of the pairs' ratios first/second as well, so that a
# drift of the machine's speed touches both alike. Not part of make test.
#   bench/jobs/run.sh [path/to/kav [path/to/other/kav]]   (default build/kav; RUNS=n, default 9)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kav=$(realpath "${1:-build/kav}")
other=${2:+$(realpath "$2")}
runs=${RUNS:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The data of bench/vs-r without its format line: free-field text.
"$here/../vs-r/make_data.sh" "$work"
cd "$work"
tail -n +2 big.txt > free.txt && mv free.txt big.txt
read_line='*READ RAW "big.txt" VARS=100 FREEFIELD'
printf '%s\n' "$read_line" > read.cmd
printf '%s\nLIST 1-100\n' "$read_line" > list.cmd
printf 'GENERATE 1-100 N=3000\nLIST 1-10\n' > generate.cmd
printf '%s\nSHOW 1-5\n' "$read_line" > show.cmd
printf '%s\nHIERARCHY 1-10 NOTREE\n' "$read_line" > cluster.cmd
export KAV_TEST_CLOCK="2026-01-02 03:04:05"

source "$here/../lib/timing.bash"

# Every job must do its work: its listing shows it.
for job in read list generate show cluster; do
  rm -f "$job.LIS"
  "$kav" "$job.cmd" < /dev/null > /dev/null
  grep -q "^Cases=3000, variables=100\|100 variables generated" "$job.LIS" || { echo "job $job failed:"; cat "$job.LIS"; exit 1; }
done

echo "whole-process jobs of $kav${other:+ against $other}, $runs runs each:"
for job in read list generate show cluster; do
  : > a.cpu; : > a.wall; : > b.cpu; : > b.wall; : > ratio.cpu; : > ratio.wall
  measure "$kav" "$job" > /dev/null  # warm-up
  [ -z "$other" ] || measure "$other" "$job" > /dev/null
  for _ in $(seq "$runs"); do
    read -r ac aw < <(measure "$kav" "$job")
    echo "$ac" >> a.cpu; echo "$aw" >> a.wall
    if [ -n "$other" ]; then
      read -r bc bw < <(measure "$other" "$job")
      echo "$bc" >> b.cpu; echo "$bw" >> b.wall
      awk -v a="$ac" -v b="$bc" 'BEGIN { if (b > 0) printf "%.4f\n", a / b }' >> ratio.cpu
      awk -v a="$aw" -v b="$bw" 'BEGIN { printf "%.4f\n", a / b }' >> ratio.wall
    fi
  done
  line=$(printf '%-9s cpu %6.4f s  wall %6.4f s' "$job" "$(median < a.cpu)" "$(median < a.wall)")
  if [ -n "$other" ]; then
    line+=$(printf '   other: cpu %6.4f s  wall %6.4f s   ratio of the pairs: wall %.3f' \
      "$(median < b.cpu)" "$(median < b.wall)" "$(median < ratio.wall)")
    [ ! -s ratio.cpu ] || line+=$(printf ', cpu %.3f' "$(median < ratio.cpu)")
  fi
  echo "$line"
done
