#!/usr/bin/env bash
# Whole-process start-up benchmark: `kav /DO=QUIT` and a terminal start that reads end of input at
# once, each run many times in turn in a fresh directory without a display, and `kav /DO=QUIT` once
# more with a display at hand (Qt's offscreen platform), which must cost no more: /DO= stays at the
# terminal and the window module is not loaded. Prints for each the
# median wall time (from before the program is started to after it has ended) and the median peak
# memory (maximum resident set size, from /usr/bin/time when it is installed).
#   bench/startup.sh [build/kav]     RUNS=20 by default
set -euo pipefail
kav=$(realpath "${1:-build/kav}")
runs=${RUNS:-20}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
export HOME="$dir"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
gnu_time=""
if [[ -x /usr/bin/time ]]; then gnu_time=/usr/bin/time; fi

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Microseconds since the epoch, without starting a process.
now_us() { local t=$EPOCHREALTIME; echo $((${t/./} + 0)); }

quit_ms=() end_ms=() quit_kb=() end_kb=() shown_ms=() shown_kb=()
for _ in $(seq "$runs"); do
  # The two starts take turns, so that a change in the machine's load touches both alike.
  t0=$(now_us); "$kav" /DO=QUIT < /dev/null > /dev/null; t1=$(now_us)
  quit_ms+=("$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.2f", d / 1000 }')")
  t0=$(now_us); "$kav" < /dev/null > /dev/null; t1=$(now_us)
  end_ms+=("$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.2f", d / 1000 }')")
  t0=$(now_us); QT_QPA_PLATFORM=offscreen "$kav" /DO=QUIT < /dev/null > /dev/null; t1=$(now_us)
  shown_ms+=("$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.2f", d / 1000 }')")
  if [[ -n $gnu_time ]]; then
    shown_kb+=("$(QT_QPA_PLATFORM=offscreen "$gnu_time" -f %M "$kav" /DO=QUIT 2>&1 < /dev/null > /dev/null | tail -1)")
    quit_kb+=("$("$gnu_time" -f %M "$kav" /DO=QUIT 2>&1 < /dev/null > /dev/null | tail -1)")
    end_kb+=("$("$gnu_time" -f %M "$kav" 2>&1 < /dev/null > /dev/null | tail -1)")
  fi
done

report() {
  local name=$1 ms=$2 kb=$3
  local line
  line=$(printf '%-34s median %6.2f ms' "$name" "$(printf '%s\n' $ms | median)")
  if [[ -n $kb ]]; then
    line+=$(printf ', peak memory %5.1f MB' "$(printf '%s\n' $kb | median | awk '{ printf "%.1f", $1 / 1024 }')")
  fi
  echo "$line"
}
echo "start-up of $kav, $runs runs each:"
report "kav /DO=QUIT" "${quit_ms[*]}" "${quit_kb[*]:-}"
report "kav < /dev/null (end of input)" "${end_ms[*]}" "${end_kb[*]:-}"
report "kav /DO=QUIT, a display at hand" "${shown_ms[*]}" "${shown_kb[*]:-}"
