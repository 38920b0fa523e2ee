#!/usr/bin/env bash
# Keys typed at a terminal while a command still runs are taken as if typed at the prompts that
# follow, though the terminal reads lines until the line editor takes it again: Ctrl-D on an
# empty line ends the session at the command prompt and cancels any other prompt; a line typed
# ahead runs first; a line typed without Enter and then Ctrl-D waits at the prompt, whole, for
# Enter. The command is a shell command ("$ sh busy.sh") that runs until the test lets it end,
# after the keys; its "<Return> to resume KAV." is the first prompt that follows.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
command -v script > /dev/null || { echo "ok (no script)"; exit 0; }
printf 'touch started\nwhile [ ! -e go ]; do sleep 0.05; done\n' > busy.sh

# name | lines run first | keys typed while the command runs | a line then shown and the prompt
# then at the end of the screen, where the session waits ("" when the keys end it) |
# what is typed there | lines the screen must hold, parted by ";"
cases=(
  'Enter and Ctrl-D||\r\004||||'
  'a line, Enter and Ctrl-D||\rCALC 3\r\004||||^3.00'
  'a line and Ctrl-D without Enter||\rCALC 3\004|<Return> to resume KAV.|KAV> CALC 3|\r|^3.00'
  'Ctrl-D alone, at the resume prompt||\004|<Return> to resume KAV.|KAV> |CALC 6*7\r|^42.00'
  'Ctrl-D at the question of the line typed ahead|GENERATE 1-3 RANDOM NORMAL N=10\r|\rPUT "w1"\r\004|>>> Output file not created.|KAV> |CALC 6*7\r|>>> cancelled;^42.00'
)
for c in "${cases[@]}"; do
  IFS='|' read -r what first keys shown prompt then holds <<< "$c"
  rm -f started go w1.KB C_KAV_OUT.TXT
  start_terminal "$what"
  printf "${first}CALC 1\\r" >&3
  wait_for tty.txt '^1.00' "$what: the lines run first"
  wait_prompt tty.txt "$what: the prompt after them"
  printf '$ sh busy.sh\r' >&3
  wait_for_file started "$what: the command"
  printf "$keys" >&3
  touch go
  if [ -n "$prompt" ]; then
    wait_for tty.txt "$shown" "$what"
    wait_prompt tty.txt "$what" "$prompt"
    printf "$then" >&3
    IFS=';' read -r -a lines <<< "$holds"
    for l in "${lines[@]}"; do wait_for tty.txt "$l" "$what"; done
    wait_prompt tty.txt "$what: the prompt after"
    printf '\004' >&3
  fi
  end_terminal "$what: Ctrl-D at the command prompt"
  [ "$status" = 0 ] || fail "$what: status $status: $(tail -8 lines.txt)"
  IFS=';' read -r -a lines <<< "$holds"
  for l in "${lines[@]}"; do grep -q -- "$l" lines.txt || fail "$what: no \"$l\": $(tail -12 lines.txt)"; done
  grep -q 'Unknown command' lines.txt && fail "$what: a key went into a command: $(tail -12 lines.txt)"
  [ -e w1.KB ] && fail "$what: the question was answered"
done
echo ok
