#!/usr/bin/env bash
# A raw read that meets an unreadable case asks "The remaining cases cannot be read. (Y/N)". A
# cancel there (Ctrl-C typed at a terminal) is taken as No: the cases read before the error are
# kept and said, and the work area is whole: every view of it agrees.
set -uo pipefail
set -m
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"

printf '(A2,3F4.0)\nA1   1   2   3\nA2   x   5   6\nA3   7   8   9\n' > bad.txt
read_line='*READ RAW "bad.txt" VARS=3 CASID'
views='DS\nDISPLAY 1-3 MEAN\nLIST 1-3\n'

# What the work area shows after the cancel: the case read before the error, in three variables.
check_after() {
  local name=$1 text=$2
  grep -q '>>> WARNING: Input prematurely terminated. Not all data read.' <<< "$text" ||
    fail "$name: no warning: $text"
  grep -q 'Cases=1, variables=3' <<< "$text" || fail "$name: no count: $text"
  grep -q 'V00001  (   1) V00002  (   2) V00003  (   3)' <<< "$text" || fail "$name: DS: $text"
  [ "$(grep -c 'V0000[123](.)     : Mean' <<< "$text")" = 3 ] || fail "$name: DISPLAY: $text"
  grep -Eq '^ +1 A1 +1\.00 +2\.00 +3\.00' <<< "$text" || fail "$name: LIST: $text"
}

# A terminal: Ctrl-C typed at the question.
rm -f C_KAV_OUT.TXT
start_terminal terminal
printf 'GENERATE 1-3 RANDOM NORMAL N=10\r%s\r' "$read_line" >&3
wait_prompt tty.txt 'terminal' 'The remaining cases cannot be read. (Y/N) '
printf '\003' >&3
wait_for tty.txt 'Input prematurely terminated' 'terminal'
printf "${views//\\n/\\r}STOP\r" >&3
wait_prompt tty.txt 'terminal: STOP' 'Save output file? (Y/N) '
printf 'N\r' >&3
end_terminal 'terminal: STOP'
check_after terminal "$(sed -n '/cannot be read/,$p' lines.txt)"
echo "raw read cancel: ok"
