#!/usr/bin/env bash
# Text typed at a terminal (line editing) that is not ASCII reaches the command whole, whatever
# the locale of the environment: characters of 2, 3 and 4 bytes, and a character erased with the
# backspace key goes as a whole. Typed through a pseudo-terminal as a person would type it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
command -v script > /dev/null || { echo "skipped: no script(1)"; exit 0; }

# name | what is typed after SET E$= (\177 is the backspace key) | E$ shown | its length in characters
cases=(
  'two bytes|"aéb"|aéb|3'
  'three bytes|"x日y"|x日y|3'
  'four bytes|"𝄞𝄞"|𝄞𝄞|2'
  'erased|"aé\177b"|ab|2'
  'erased, the last one of four bytes|"a𝄞\177"|a|1'
)
for locale in C C.UTF-8; do
  for c in "${cases[@]}"; do
    IFS='|' read -r name typed shown length <<< "$c"
    name="$name ($locale)"
    rm -f C_KAV_OUT.TXT
    start_terminal "$name" LC_ALL="$locale"
    printf 'SET E$= ' >&3
    printf "$typed" >&3
    printf '\rSTATUS E$\rSTATUS E$ ANALYSE\rCALC $0*100\r' >&3
    wait_for tty.txt "^${length}00.00" "$name"
    wait_prompt tty.txt "$name: the prompt after"
    printf 'QUIT\r' >&3
    wait_prompt tty.txt "$name: QUIT" 'Save output file? (Y/N) '
    printf 'N\r' >&3
    end_terminal "$name: QUIT"
    grep -qxF "E\$ = $shown" lines.txt || fail "$name: $(grep 'E\$ =' lines.txt)"
  done
done
echo ok
