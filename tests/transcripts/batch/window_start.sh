#!/usr/bin/env bash
# Which front end starts, with a display at hand (Qt's offscreen platform): piped input, /DO=,
# --help and batch runs stay at the terminal; a start with no terminal and nothing to read opens
# the window. A display that cannot be reached, and a window module cut short, are said in one
# line and the session runs at the terminal. A window session ends with its own status (the
# sanitizer build knows the leaks of the kit's system libraries). Needs the window module.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
module="$(dirname "$kav")/kav-window.so"
[ -f "$module" ] || { echo "no window module: skipped"; exit 0; }
export QT_QPA_PLATFORM=offscreen

# /DO= prints at the terminal, also with nothing on standard input.
out=$("$kav" /NOPROF /DO="CALC 2+3" < /dev/null)
grep -qx '5.00' <<< "$out" || fail "/DO= result not at the terminal: $out"
# Piped input is read.
out=$(printf 'CALC 1+1\nQUIT\n' | timeout 20 "$kav" /NOPROF) || fail "piped run did not end"
grep -qx '2.00' <<< "$out" || fail "piped input not read: $out"
# --help and a batch run end at the terminal.
out=$(timeout 20 "$kav" --help < /dev/null) || fail "--help did not end"
grep -q 'batch' <<< "$out" || fail "--help text missing: $out"
printf 'CALC 3+4\n' > job.cmd
timeout 20 "$kav" /NOPROF /BATCH job.cmd < /dev/null > /dev/null || fail "batch run did not end"
grep -q '7.00' job.LIS || fail "batch listing: $(cat job.LIS)"
rm -f job.LIS

# A start with no terminal and nothing to read (a desktop launcher) opens the window: it is still
# there, waiting for a typed line, when the terminal would long have ended.
setsid "$kav" /NOPROF < /dev/null > launcher.out 2>&1 &
pid=$!
sleep 3
kill -0 $pid 2> /dev/null || fail "a launcher start did not wait in the window: $(cat launcher.out)"
kill -TERM $pid
wait_ended $pid "a launcher start" launcher.out || true
grep -q 'KAV (WA=' launcher.out && fail "a launcher start ran at the terminal: $(cat launcher.out)"

# /WINDOW runs a session in the window, which ends with the status of the session.
printf 'CALC 2+3\nQUIT\n' > win.cmd
timeout 30 "$kav" /WINDOW win.cmd < /dev/null > window.out 2>&1 || fail "window session status $?: $(cat window.out)"
grep -q 'KAV (WA=' window.out && fail "the window session ran at the terminal: $(cat window.out)"

# A display that cannot be reached: one line, then the terminal, and a normal end is status 0.
expect_terminal() {  # what, the line expected on standard error, the program and its arguments
  local what=$1 line=$2
  shift 2
  set +e
  out=$(printf 'CALC 6+1\n' | timeout 20 "$@" 2> errors)
  local status=$?
  set -e
  [ $status -eq 0 ] || fail "$what: status $status: $(cat errors)"
  [ "$(cat errors)" = "$line" ] || fail "$what: standard error: $(cat errors)"
  grep -qx '7.00' <<< "$out" || fail "$what: session not at the terminal: $out"
}
n=93
while [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
expect_terminal "no X server" \
  "The window cannot reach its display (could not connect to display :$n): the terminal front end starts." \
  env -u QT_QPA_PLATFORM DISPLAY=:$n "$kav" /NOPROF /WINDOW
expect_terminal "an unknown platform" \
  'The window cannot reach its display (Could not find the Qt platform plugin "bogus" in ""): the terminal front end starts.' \
  env QT_QPA_PLATFORM=bogus "$kav" /NOPROF /WINDOW

# A window module cut short, empty or not a shared object is refused before it is loaded.
mkdir -p copy
cp "$kav" copy/kav
size=$(stat -c %s "$module")
for cut in $((size / 2)) $((size - 1)) 0; do
  head -c $cut "$module" > copy/kav-window.so
  [ $cut -eq 0 ] && why="not a shared object" || why="cut short: $cut bytes of at least"
  set +e
  out=$(printf 'CALC 6+1\n' | timeout 20 copy/kav /NOPROF /WINDOW 2> errors)
  status=$?
  set -e
  [ $status -eq 0 ] || fail "module cut to $cut: status $status: $(cat errors)"
  [ "$(wc -l < errors)" -eq 1 ] || fail "module cut to $cut: $(cat errors)"
  grep -qF "The window front end could not be loaded ($work/copy/kav-window.so: $why" errors ||
    fail "module cut to $cut: $(cat errors)"
  grep -qx '7.00' <<< "$out" || fail "module cut to $cut: session not at the terminal: $out"
done

# Under a real X server, when one can be had: the window session ends with its status.
if command -v xvfb-run > /dev/null; then
  env -u QT_QPA_PLATFORM xvfb-run -a timeout 30 "$kav" /WINDOW win.cmd < /dev/null > x.out 2>&1 ||
    fail "window session under X: $(cat x.out)"
fi
echo "window start: ok"
