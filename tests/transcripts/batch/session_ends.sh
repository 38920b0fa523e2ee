#!/usr/bin/env bash
# Every normal end of a session deletes the session output file C_KAV_OUT.TXT after its last
# output: QUIT and STOP, the end of the input, /DO=, a batch job that ends or aborts, --help, a
# stopped start-up. A killed session leaves it, as a crash would (the signals that end a session
# are tried in signals.sh).
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
out_file=C_KAV_OUT.TXT

printf 'STATUS WAP\n' > clean.cmd
printf 'STATUS WAP\nQUIT\n' > quits.cmd
printf 'ZZZZ\nSTATUS WAP\n' > bad.cmd
mkdir prof
printf '$KAVPRO$\n$ABORT Closed.\n' > prof/profile.kav
printf 'STATUS WAP\n' > status.txt
printf 'ZZZZ\n' > fails.txt
printf 'STATUS WAP\nQUIT\n' > quit.txt
printf 'STATUS WAP\nQUIT\nN\n' > quit_no.txt
printf 'STATUS WAP\nSTOP\n' > stop.txt
printf 'STOP\nY\nsaved\n' > stop_save.txt
printf 'STATUS WAP\nSTATUS WAP\nSTATUS WAP\n' > lines.txt

# name | standard input | arguments (one a line: the words of the command line)
cases=(
  "piped session, end of the input|status.txt|/NOPROF"
  "piped session, a failed command then the end of the input|fails.txt|/NOPROF"
  "piped session, QUIT and the input ends at the Exit question|quit.txt|/NOPROF"
  "piped session, QUIT answered No|quit_no.txt|/NOPROF"
  "piped session, STOP|stop.txt|/NOPROF"
  "piped session, STOP and the output saved|stop_save.txt|/NOPROF"
  "empty input|/dev/null|/NOPROF"
  "/DO= that works|/dev/null|/NOPROF
/DO=STATUS WAP"
  "/DO= that aborts|/dev/null|/NOPROF
/DO=ZZZZ"
  "batch job|/dev/null|clean.cmd"
  "batch job ending with QUIT|/dev/null|quits.cmd"
  "batch job that aborts|/dev/null|bad.cmd"
  "/BATCH job|/dev/null|/BATCH
clean.cmd"
  "--help|/dev/null|--help"
  "--help with lines to read|lines.txt|--help"
  "-h|/dev/null|-h"
  "/HELP|/dev/null|/HELP"
  "profile \$ABORT|/dev/null|/P=prof/"
  "missing start-up file|/dev/null|/NOPROF
missing.ksu"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name input _ <<< "$c"
  mapfile -t arguments <<< "${c#*|*|}"
  rm -f $out_file
  "$kav" "${arguments[@]}" < "$input" > out.txt 2>&1
  [ -e $out_file ] && fail "$name: $out_file left: $(cat out.txt)"
done
[ "$(tail -1 saved.txt)" = 'KAV terminated 02:01:2026 at 03:04' ] || fail "saved output: $(cat saved.txt)"

# A line that ends the session inside a loop, a split line or a command file: nothing is written
# after the session's end (no "Macro aborted."), only the question about the session output.
printf 'CALC 1\nSTOP KAV\nCALC 2\n' > stops.txt
for typed in 'LOOP FOR J END=3 "CALC J;STOP KAV"' 'LOOP FOR J END=3 "CALC J;QUIT KAV"' \
  'CALC 5;STOP KAV;CALC 6' '"stops.txt"'; do
  printf '%s\nN\n' "$typed" | "$kav" /NOPROF > out.txt 2>&1
  after=$(sed -n '/^KAV terminated/,$p' out.txt)
  [ "$after" = "$(printf 'KAV terminated 02:01:2026 at 03:04\nSave output file? (Y/N) N')" ] ||
    fail "$typed: after the end: $(tail -4 out.txt)"
done

# A session typed at a terminal: QUIT answered No, and the end of its input (Ctrl-D at the prompt).
if command -v script > /dev/null; then
  for end in QUIT Ctrl-D; do
    what="typed session ended by $end"
    rm -f $out_file
    start_terminal "$what"
    printf 'STATUS WAP\r' >&3
    wait_for tty.txt 'WA is not protected.' "$what: the session did not run"
    wait_prompt tty.txt "$what: the prompt after"
    if [ "$end" = QUIT ]; then
      printf 'QUIT\r' >&3
      wait_prompt tty.txt "$what" 'Save output file? (Y/N) '
      printf 'N\r' >&3
    else
      printf '\004' >&3
    fi
    end_terminal "$what"
    [ "$status" = 0 ] || fail "$what: status $status: $(tail -5 lines.txt)"
    [ -e $out_file ] && fail "$what: left $out_file"
  done
fi

# A killed session leaves the file with its output so far.
rm -f $out_file
start_piped
printf 'STATUS WAP\n' >&3
for _ in $(seq 100); do
  grep -q 'WA is not protected.' $out_file 2> /dev/null && break
  sleep 0.1
done
kill -s KILL "$pid"
{ wait_ended "$pid" "killed session" out.txt; } 2> /dev/null
exec 3>&-
grep -qx 'WA is not protected.' $out_file || fail "killed session: $(cat $out_file 2>&1)"
echo ok
