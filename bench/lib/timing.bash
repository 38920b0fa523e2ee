# Timing of whole batch jobs, for the bench scripts (sourced; the job's listing is removed first).

# Seconds of CPU (user and system) that the finished children of this shell have taken, from the
# second line of `times` in file.
child_cpu() {
  awk 'END {
    for (k = 1; k <= NF; ++k) { split($k, p, "m"); sub("s", "", p[2]); s += p[1] * 60 + p[2] }
    printf "%.4f\n", s
  }' "$1"
}
# "cpu wall" seconds of one run of a program on a job (its listing removed first):
#   measure program [argument ...] job   (the job's command file is job.cmd)
measure() {
  local job=${!#} start end
  local command=("${@:1:$#-1}")
  rm -f "$job.LIS"
  times > before.times
  start=$EPOCHREALTIME
  "${command[@]}" "$job.cmd" < /dev/null > /dev/null 2>&1
  end=$EPOCHREALTIME
  times > after.times
  awk -v c0="$(child_cpu before.times)" -v c1="$(child_cpu after.times)" -v a="$start" -v b="$end" \
    'BEGIN { printf "%.4f %.4f\n", c1 - c0, b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
