# What every batch script starts with: the program under test as $kav, a fresh working directory
# $work (removed at exit) that is also HOME and TMPDIR, the fixed test clock, fail(), and waits
# for a line or a file to appear.
# Sourced with the program's path as its argument.
kav=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 03:04:05" HOME="$work" TMPDIR="$work"
fail() { echo "FAIL: $*"; exit 1; }

# Whether the user of that id can run the program under test from the current folder (every folder
# above the program must let that user through: a clone in a folder of mode 700 is its owner's
# alone). A test that runs the program as another user skips those rows otherwise, saying why.
other_user_runs_program() {
  timeout 20 setpriv --reuid="$1" --regid="$1" --clear-groups env HOME="$PWD" TMPDIR="$PWD" \
    "$kav" /NOPROF /DO=QUIT < /dev/null > /dev/null 2>&1
}

# Waits until file holds a line matching pattern; what names the case in the failure.
wait_for() {
  for _ in $(seq 400); do
    grep -q -- "$2" "$1" 2> /dev/null && return 0
    sleep 0.05
  done
  fail "$3: no \"$2\" in $1: $(tail -5 "$1")"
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

# Waits until the terminal shows the command prompt with nothing typed after it: a key typed
# before the line editor has taken the terminal could be flushed with the pending input.
wait_prompt() {
  for _ in $(seq 600); do
    [ "$(tail -c 5 "$1" 2> /dev/null)" = 'KAV> ' ] && return 0
    sleep 0.05
  done
  fail "$2: no prompt at the end of $1: $(tr -d '\r' < "$1" | tail -8)"
}

# Waits for the session to end and gives its lines without carriage returns in lines.txt;
# status := its exit status.
end_terminal() {
  wait "$pid"
  status=$?
  exec 3>&-
  tr -d '\r' < tty.txt > lines.txt
}

# Starts a session at a pseudo-terminal, written through descriptor 3 as a person types; its
# output goes to tty.txt, its process id to $pid; returns at the first prompt (what names the case
# in a failure). The arguments after what are environment settings for the session (LC_ALL=C).
# script(1) runs the program in place of the shell it starts: a shell left between them would take
# the typed Ctrl-C too, and where it is dash it then ends by SIGINT and script reports 130.
start_terminal() {
  local what=$1
  shift
  rm -f in tty.txt
  mkfifo in
  env "$@" script -qfec "exec $kav /NOPROF" /dev/null < in > tty.txt 2>&1 &
  pid=$!
  exec 3> in
  wait_for tty.txt 'KAV> ' "$what"
}
