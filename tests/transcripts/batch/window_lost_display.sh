#!/usr/bin/env bash
# The window's display goes away (its X server is killed) while a loop writes, at an idle prompt,
# with a question up, with a dialog open and while Run Clipboard runs: each time the program ends
# as on a hang-up, status 129 (128 + SIGHUP), with one line on standard error and nothing else (no
# crash, no sanitizer report), the session output file C_KAV_OUT.TXT kept with what was written,
# the session's scratch directory removed. Each case has a virtual X server of its own, typed
# into with xdotool. Needs the window module, Xvfb, xdotool and the clipboard helper of the tests.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
here=$(dirname "$kav")
owner="$here/kav_clipboard_owner"
for need in "$here/kav-window.so" "$owner"; do
  [ -f "$need" ] || { echo "no $need: skipped"; exit 0; }
done
for tool in Xvfb xdotool; do
  command -v $tool > /dev/null || { echo "no $tool: skipped"; exit 0; }
done
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
lost_line='The window lost its display: KAV ends.'

# Waits up to 20 s until the command succeeds; what names the case in the failure.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "$what: gave up waiting for: $* ($(cat err.txt 2> /dev/null))"
}
holds() { grep -qx -- "$2" "$1"; }
shown() { xdotool search --onlyvisible --name "$1"; }
typed() {
  xdotool type --delay 5 "$1"
  xdotool key Return
}

# Starts a virtual X server of this case's own as $xpid on a display number drawn at random among
# those that are free (other tests may run servers of their own), as $DISPLAY.
start_x_server() {
  for _ in $(seq 20); do
    local n=$((200 + RANDOM % 700))
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
    Xvfb :$n -nolisten tcp -noreset 2> xvfb.txt &
    xpid=$!
    for _ in $(seq 100); do
      kill -0 $xpid 2> /dev/null || break
      if [ -S /tmp/.X11-unix/X$n ] && DISPLAY=:$n xdotool getdisplaygeometry > /dev/null 2>&1; then
        export DISPLAY=:$n
        return 0
      fi
      sleep 0.1
    done
    kill $xpid 2> /dev/null || true
    wait_ended $xpid "$1: the virtual X server" xvfb.txt 2> /dev/null || true
  done
  fail "$1: no virtual X server could be started: $(cat xvfb.txt)"
}

# name | what is done in the window before the display goes | a line C_KAV_OUT.TXT then holds |
# a line it must not hold
cases=(
  "a loop writing|loop|1000.00|"
  "an idle prompt|idle|42.00|"
  "a question up|question|42.00|"
  "a dialog open|dialog|42.00|"
  "Run Clipboard running|clipboard|1000.00|0.25"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name action written never <<< "$c"
  dir="$work/$action"
  mkdir -p "$dir/tmp" "$dir/runtime"
  chmod 700 "$dir/runtime"
  cd "$dir"
  export TMPDIR="$dir/tmp" XDG_RUNTIME_DIR="$dir/runtime"
  start_x_server "$name"
  # The program's status is written by the shell around it (which also takes the word that a
  # signal ended it).
  (
    "$kav" /NOPROF /WINDOW > out.txt 2> err.txt &
    echo $! > pid.txt
    ended=0
    wait $! || ended=$?
    echo $ended > status.txt
  ) 2> /dev/null &
  shell=$!
  wait_until "$name: the window" shown '^KAV$'
  xdotool windowfocus --sync "$(shown '^KAV$' | head -1)"
  case $action in
    loop) typed 'LOOP FOR J END=2000000 "CALC J"' ;;
    idle) typed 'CALC 6*7' ;;
    question | dialog)
      typed 'CALC 6*7'
      typed 'QUIT'
      wait_until "$name: the question" shown '^Confirm or cancel$'
      if [ $action = dialog ]; then
        xdotool key alt+y
        wait_until "$name: the save dialog" shown '^Save Output$'
      fi
      ;;
    clipboard)
      printf 'LOOP FOR J END=1000000 "CALC J"\nCALC 1/4\n' | "$owner" > owner.txt 2> /dev/null &
      opid=$!
      wait_until "$name: the clipboard" grep -qx ready owner.txt
      xdotool key ctrl+r
      ;;
  esac
  wait_until "$name: the output so far" holds C_KAV_OUT.TXT "$written"
  kill "$xpid"
  wait_ended "$xpid" "$name: the virtual X server" xvfb.txt || true
  for _ in $(seq 200); do
    [ -s status.txt ] && break
    sleep 0.1
  done
  [ -s status.txt ] || { kill -KILL "$(cat pid.txt)"; fail "$name: the program did not end"; }
  wait_ended "$shell" "$name: the shell around the program" err.txt
  status=$(cat status.txt)
  [ -n "${opid:-}" ] && { kill "$opid" 2> /dev/null || true; wait_ended "$opid" "$name: the clipboard's owner" owner.txt 2> /dev/null || true; opid=; }
  [ $status -eq 129 ] || fail "$name: status $status: $(cat err.txt)"
  [ "$(cat err.txt)" = "$lost_line" ] || fail "$name: standard error: $(cat err.txt)"
  holds C_KAV_OUT.TXT "$written" || fail "$name: C_KAV_OUT.TXT lost its lines"
  [ -z "$never" ] || ! holds C_KAV_OUT.TXT "$never" || fail "$name: the clipboard's next line ran"
  compgen -G "$TMPDIR/kav-*" > /dev/null && fail "$name: scratch directory left: $(ls -R "$TMPDIR")"
  cd "$work"
done
echo "window lost display: ok"
