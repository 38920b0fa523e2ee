#!/usr/bin/env bash
# A command file run from a session at a terminal, as "f.cmd" or as RUN "f.cmd" (a macro copied
# from the file), answers its prompts and its yes/no questions with its own next lines: a "Y" of
# the file answers and never runs as a command, and the line the user types next is the next
# command. A macro typed at the keyboard still reads its answers from the keyboard.
set -uo pipefail
set -m
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
command -v script > /dev/null || { echo "ok (no script)"; exit 0; }

# $0 is 2 after Yes and 1 after No.
printf 'SET A$= YESNO "Go on"\nY\nCALC $0*10\nSET B$= YESNO "Again"\nN\nCALC $0*10+1\n' > yn.cmd
# The toolbox's CD: a document typed from the file, then an empty name and Yes to its "OK to stop".
printf '$$SCHEMA F\n/\nQ(5) Name\nW\n' > q.ql
printf 'TO\nCD q.ql d.doc\n//\nD1\nfirst\nSmith\n\nYes\nQ\nCALC 5\n' > cd.cmd

# name | the line typed | lines the output must hold, parted by ";" | a file that must hold a line
cases=(
  '"yn.cmd"|"yn.cmd"|^20.00;^11.00|'
  'RUN "yn.cmd"|RUN "yn.cmd"|^20.00;^11.00;^Macro terminated.|'
  '"cd.cmd"|"cd.cmd"|Documents created:1;^5.00|d.doc:^#D1 *first'
  'RUN "cd.cmd"|RUN "cd.cmd"|Documents created:1;^5.00;^Macro terminated.|d.doc:^#D1 *first'
)
for c in "${cases[@]}"; do
  IFS='|' read -r what typed holds file <<< "$c"
  rm -f d.doc in tty.txt
  start_terminal "$what"
  printf '%s\r' "$typed" >&3
  IFS=';' read -r -a lines <<< "$holds"
  for l in "${lines[@]}"; do wait_for tty.txt "$l" "$what"; done
  # The line typed next is a command, typed at the command prompt, not an answer the file left
  # open.
  wait_prompt tty.txt "$what: the prompt after the file"
  printf 'CALC 6*7\r' >&3
  wait_for tty.txt '^42.00' "$what: the line typed next"
  wait_prompt tty.txt "$what: the prompt after"
  printf '\004' >&3
  end_terminal "$what: Ctrl-D at the prompt"
  [ "$status" = 0 ] || fail "$what: status $status: $(tail -8 lines.txt)"
  grep -q 'Unknown command\|Unknown tool' lines.txt && fail "$what: an answer ran as a command: $(cat lines.txt)"
  if [ -n "$file" ]; then
    grep -q -- "${file#*:}" "${file%%:*}" || fail "$what: ${file%%:*}: $(cat "${file%%:*}")"
  fi
done

# A macro typed at the keyboard asks the keyboard: its question waits for the typed answer.
what="macro typed at the keyboard"
start_terminal "$what"
printf 'MACRO\rSET A$= YESNO "Go on"\rCALC $0*10\r//\rEXECUTE\r' >&3
wait_prompt tty.txt "$what" 'Go on (Y/N) '
sleep 0.3
grep -q '^20.00' tty.txt && fail "$what: answered without the keyboard: $(tr -d '\r' < tty.txt)"
printf 'Y\r' >&3
wait_for tty.txt '^20.00' "$what: the typed answer"
printf 'CALC 6*7\r' >&3
wait_for tty.txt '^42.00' "$what: the line typed next"
wait_prompt tty.txt "$what: the prompt after"
printf '\004' >&3
end_terminal "$what: Ctrl-D at the prompt"
[ "$status" = 0 ] || fail "$what: status $status: $(tail -8 lines.txt)"
echo ok
