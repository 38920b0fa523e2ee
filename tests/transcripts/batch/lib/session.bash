# What every batch script starts with: the program under test as $kav, a fresh working directory
# $work (removed at exit) that is also HOME and TMPDIR, the fixed test clock, fail(), and waits
# for a line or a file to appear.
# Sourced with the program's path as its argument.
kav=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 03:04:05" HOME="$work" TMPDIR="$work"
# A failure ends what the script started in the background (see stop_started) and the script.
fail() {
  echo "FAIL: $*"
  stop_started
  exit 1
}

# Process id and every process under it, parted by commas.
process_tree() {
  local tree=("$1") next=0 child
  while [ "$next" -lt "${#tree[@]}" ]; do
    for child in $(pgrep -P "${tree[$next]}"); do tree+=("$child"); done
    next=$((next + 1))
  done
  local IFS=,
  echo "${tree[*]}"
}

# Ends process id and every process under it (script(1) starts the program in a session of its
# own, out of reach of a kill of the process group), the group too where it leads one.
kill_tree() {
  local tree
  tree=$(process_tree "$1")
  if [ "$(ps -o pgid= -p "$1" 2> /dev/null | tr -d ' ')" = "$1" ]; then kill -KILL -- "-$1" 2> /dev/null || true; fi
  kill -KILL ${tree//,/ } 2> /dev/null || true
}

# Ends every job the script started in the background that still runs, and what it started.
stop_started() {
  local job
  for job in $(jobs -p); do kill_tree "$job"; done
}

# Waits until process id (a job of this script) ends, at most seconds (60 when not given), and
# returns its exit status. One that does not end by then is ended with all it started, and the
# script fails, naming the case by what and showing the end of file (its screen or output).
wait_ended() {
  local tenths=$((${4:-60} * 10)) i
  for ((i = 0; i < tenths; i++)); do
    kill -0 "$1" 2> /dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2> /dev/null; then
    local states
    states=$(ps -o pid=,stat=,wchan:24=,args= -p "$(process_tree "$1")" 2> /dev/null)
    kill_tree "$1"
    fail "$2: does not end within ${4:-60} s: $(tr -d '\r' < "$3" 2> /dev/null | tail -8)
(the processes then: $states)"
  fi
  wait "$1"
}

# Whether the user of that id can run the program under test from the current folder (every folder
# above the program must let that user through: a clone in a folder of mode 700 is its owner's
# alone). A test that runs the program as another user skips those rows otherwise, saying why.
other_user_runs_program() {
  timeout 20 setpriv --reuid="$1" --regid="$1" --clear-groups env HOME="$PWD" TMPDIR="$PWD" \
    "$kav" /NOPROF /DO=QUIT < /dev/null > /dev/null 2>&1
}

# Runs job.cmd as a batch job that must fail on a line it refuses: status 1, and the listing holds
# one of the lines given after what (each a whole line, literally); what names the case in the
# failure. status is the run's.
job_refuses() {
  local what=$1
  shift
  local lines=()
  for line in "$@"; do lines+=(-e "$line"); done
  rm -f job.LIS
  timeout 20 "$kav" /NOPROF job.cmd < /dev/null > out.txt 2>&1
  status=$?
  [ "$status" = 1 ] || fail "$what: status $status: $(tail -4 job.LIS)"
  grep -qxF "${lines[@]}" job.LIS || fail "$what: not refused: $(tail -4 job.LIS)"
}

# Waits until file holds a line matching pattern; what names the case in the failure.
wait_for() {
  for _ in $(seq 400); do
    grep -q -- "$2" "$1" 2> /dev/null && return 0
    sleep 0.05
  done
  fail "$3: no \"$2\" in $1: $(tail -5 "$1")"
}

# Waits until file holds at least count lines matching pattern (carriage returns left out); what
# names the case in the failure.
wait_count() {
  for _ in $(seq 600); do
    [ "$(tr -d '\r' < "$1" 2> /dev/null | grep -c -- "$2")" -ge "$3" ] && return 0
    sleep 0.05
  done
  fail "$4: no $3 \"$2\" in $1: $(tr -d '\r' < "$1" | tail -8)"
}

# Waits until a file matching the glob pattern exists (output to a file is buffered: the files
# a run makes show its work going on); what names the case in the failure.
wait_for_file() {
  for _ in $(seq 400); do
    compgen -G "$1" > /dev/null && return 0
    sleep 0.05
  done
  fail "$2: no $1: $(ls -a)"
}

# A formatted data file of 3000 cases of 100 variables (casids C000..C999, values 0.0..48.0).
write_wide_data() {
  awk 'BEGIN {
    print "(A4,100F5.1)"
    for (i = 1; i <= 3000; i++) {
      printf "C%03d", i % 1000
      for (v = 1; v <= 100; v++) printf "%5.1f", ((i * v) % 97) / 2
      printf "\n"
    }
  }' > "$1"
}

# Starts a session whose standard input is the named pipe "in", written through descriptor 3;
# its output and messages go to out.txt, its process id to $pid.
start_piped() {
  rm -f in out.txt
  mkfifo in
  "$kav" /NOPROF < in > out.txt 2>&1 &
  pid=$!
  exec 3> in
}

# Waits until the terminal shows a prompt (the command prompt when none is given) with nothing
# after it: the line editor has then taken the terminal, and a key typed now is read as typed at
# that prompt. Before, while a command still writes, the terminal reads lines, and a key such as
# Ctrl-C or Ctrl-D would be taken by the command or the terminal instead.
wait_prompt() {
  local prompt=${3:-'KAV> '}
  for _ in $(seq 600); do
    [ "$(tail -c "${#prompt}" "$1" 2> /dev/null)" = "$prompt" ] && return 0
    sleep 0.05
  done
  fail "$2: no prompt \"$prompt\" at the end of $1: $(tr -d '\r' < "$1" | tail -8)"
}

# Waits for the session to end (at most seconds, 60 when not given) and gives its lines without
# carriage returns in lines.txt; status := its exit status. What names the case in a failure.
end_terminal() {
  status=0
  wait_ended "$pid" "${1:-the session}" tty.txt "${2:-60}" || status=$?
  exec 3>&-
  tr -d '\r' < tty.txt > lines.txt
}

# Starts a session at a pseudo-terminal, written through descriptor 3 as a person types; its
# output goes to tty.txt, its process id to $pid. The arguments are environment settings for the
# session (LC_ALL=C). script(1) runs the program in place of the shell it starts: a shell left
# between them would take the typed Ctrl-C too, and where it is dash it then ends by SIGINT and
# script reports 130.
open_terminal() {
  rm -f in tty.txt
  mkfifo in
  env "$@" script -qfec "exec $kav /NOPROF" /dev/null < in > tty.txt 2>&1 &
  pid=$!
  exec 3> in
}

# open_terminal, returning at the first command prompt (what names the case in a failure; the
# arguments after it are open_terminal's).
start_terminal() {
  local what=$1
  shift
  open_terminal "$@"
  wait_prompt tty.txt "$what"
}
