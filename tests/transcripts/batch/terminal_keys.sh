#!/usr/bin/env bash
# Keys typed at a terminal (sent through a pseudo-terminal as a person types them). Ctrl-D at any
# prompt but the command prompt cancels that prompt and its command, Ctrl-C stops it, and the
# session goes on: the next command runs. In EDIT, TED and the toolbox Ctrl-D leaves the mode and
# Ctrl-C says which mode is still on. At QUIT's questions either key gives QUIT up with nothing
# closed; at the last one (the session output) the program ends cleanly, the output kept. At
# REVIEW's question either key ends the review, the reviewed print file kept. Ctrl-D
# at the command prompt ends the session. One Ctrl-C during a long computation stops it with the
# work area whole; a second one while the first is not taken ends the program as SIGTERM does.
set -uo pipefail
set -m
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
command -v script > /dev/null || { echo "ok (no script)"; exit 0; }
cp "$here/../print_review.files/x.txt" .

data='*READ RAW "x.txt" VARS=3\r'
# name | lines typed first | a line shown once they ran | the prompt then at the end of the screen,
# at which the key is typed | the key | lines typed after the key |
# a line the output must hold after the key ("" none) | a line it must not hold ("" none)
cases=(
  "Plot Inspect|${data}PLOT 1,3\rPI\r|pi:|pi:|\004||Plot_Inspect|"
  "Plot Inspect|${data}PLOT 1,3\rPI\r|pi:|pi:|\003||Interrupted|"
  "SMOOTH play|${data}SMOOTH 1 PLAY \"3RH\"\r|^Smooth:|Smooth:|\004|||copied into"
  "SMOOTH play|${data}SMOOTH 1 PLAY \"3RH\"\r|^Smooth:|Smooth:|\003||Interrupted|copied into"
  "SMOOTH smoother|${data}SMOOTH 1 PLAY\r|Smoother?:|Smoother?:|\004|||copied into"
  "SMOOTH smoother|${data}SMOOTH 1 PLAY\r|Smoother?:|Smoother?:|\003||Interrupted|copied into"
  "PUT descriptor|${data}PUT \"w1\"\r|Enter descriptor|Enter descriptor for this WA (<return> = unchanged)|\004|||WA written"
  "PUT descriptor|${data}PUT \"w1\"\r|Enter descriptor|Enter descriptor for this WA (<return> = unchanged)|\003||Interrupted|WA written"
  "EDIT mode|${data}EDIT 1\r|Mode : ALL|KAV> |\004||Return to KAV.|"
  "EDIT mode|${data}EDIT 1\r|Mode : ALL|KAV> |\003|EXIT\r|>>> Still in EDIT mode: EXIT returns to KAV.|"
  "EDIT's correction prompt|${data}EDIT 1\rCORR\r|A1=|A1=  1.00 : |\004|EXIT\r|>>> Still in EDIT mode: EXIT returns to KAV.|"
  "EDIT's correction prompt|${data}EDIT 1\rCORR\r|A1=|A1=  1.00 : |\003|EXIT\r|>>> Still in EDIT mode: EXIT returns to KAV.|"
  "TED mode|TED \"b.txt\" NEW\rfirst\r//\r|^edit|KAV> |\004|Y\r|Buffer modified. Quit?|"
  "TED mode|TED \"b.txt\" NEW\rfirst\r//\r|^edit|KAV> |\003|QUIT\rY\r|>>> Still in TED mode: QUIT returns to KAV.|"
  "TED input|TED \"b.txt\" NEW\r|0001|0001<!|\004|QUIT\rY\r|Buffer modified. Quit?|"
  "MA's old-archive question|TOOL\rMA\r|Edit old archive|Edit old archive (Y/N) |\004|Q\r|End toolbox.|Enter new archive file"
  "toolbox mode|TOOL\r|select a tool|KAV> |\004||End toolbox.|"
  "toolbox mode|TOOL\r|select a tool|KAV> |\003|Q\r|>>> Still in toolbox mode: Q returns to KAV.|"
  "NEWVAR label|NEWVAR\r1 2 3\r\r|Label|Label   Descriptor                                    .|\003|LIST 1\r|WA empty|Do you really want to cancel"
  "NEWVAR label|NEWVAR\r1 2 3\r\r|Label|Label   Descriptor                                    .|\004|Y\rLIST 1\r|WA empty|"
  "NEWVAR values|NEWVAR\r1 2\r|case 3|case 3(3):|\004|LIST 1\r|WA empty|"
  "QUIT protected WA|${data}SET SECURITY ON\rQUIT\r|Leave protected WA|Leave protected WA (Y/N) |\004||42.00|KAV terminated"
  "QUIT protected WA|${data}SET SECURITY ON\rQUIT\r|Leave protected WA|Leave protected WA (Y/N) |\003||Interrupted|KAV terminated"
  "QUIT log file|SET LOG \"lg\"\rQUIT\r|Keep the log file|Keep the log file? (Y/N) |\004||42.00|KAV terminated"
  "QUIT log file|SET LOG \"lg\"\rQUIT\r|Keep the log file|Keep the log file? (Y/N) |\003||Interrupted|KAV terminated"
  "QUIT print file|PRINT ALL \"pz\"\rCALC 1\rQUIT\r|Printfile P|R[eview]?:|\004||42.00|KAV terminated"
  "QUIT print file|PRINT ALL \"pz\"\rCALC 1\rQUIT\r|Printfile P|R[eview]?:|\003||Interrupted|KAV terminated"
  "REVIEW's image question|${data}PRINT ALL \"rv\"\rBOXPLOT 1 SHORT\rPRINT REVIEW\r|Keep?:|Keep?:|\004||Input file rv.kpf kept.|"
  "REVIEW's image question|${data}PRINT ALL \"rv\"\rBOXPLOT 1 SHORT\rPRINT REVIEW\r|Keep?:|Keep?:|\003||Interrupted|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name setup shown prompt key after holds lacks <<< "$c"
  what="$name, key $(printf '%s' "$key" | od -An -c | tr -d ' ')"
  rm -f lg pz.kpf rv.kpf w1.KB b.txt C_KAV_OUT.TXT
  start_terminal "$what"
  printf "$setup" >&3
  wait_for tty.txt "$shown" "$what"
  wait_prompt tty.txt "$what" "$prompt"
  printf "$key" >&3
  sleep 0.3
  printf "${after}CALC 6*7\r" >&3
  wait_for tty.txt '^42.00' "$what: the next command"
  # Ctrl-D at the command prompt ends the session; a protected WA is said lost.
  printf 'CALC 1+1\r' >&3
  wait_for tty.txt '^2.00' "$what: the command after"
  wait_prompt tty.txt "$what: the prompt after"
  printf '\004' >&3
  end_terminal "$what: Ctrl-D at the prompt"
  [ "$status" = 0 ] || fail "$what: status $status: $(tail -8 lines.txt)"
  [ -n "$holds" ] && { grep -qF -- "$holds" lines.txt || fail "$what: no \"$holds\": $(tail -20 lines.txt)"; }
  [ -n "$lacks" ] && grep -qF -- "$lacks" lines.txt && fail "$what: \"$lacks\": $(tail -20 lines.txt)"
  compgen -G "$work/kav-*" > /dev/null && fail "$what: scratch directory left behind"
  [ -e C_KAV_OUT.TXT ] && fail "$what: session output left behind"
  # A QUIT given up leaves the log logging and the print file whole.
  if [ -e lg ]; then
    grep -qx 'CALC 6\*7' lg || fail "$what: the log stopped: $(cat lg)"
    sed -n '/^CALC 6\*7$/q;p' lg | grep -q 'Terminated' && fail "$what: the log was closed: $(cat lg)"
  fi
  # A review ended by a key keeps the print file it reviewed.
  if [[ $name == REVIEW* ]]; then
    grep -q 'Boxplot' rv.kpf 2> /dev/null || fail "$what: the reviewed print file lost: $(ls)"
  fi
  if [ -e pz.kpf ]; then
    grep -q 'I/O status' lines.txt && fail "$what: print file broken: $(tail -8 lines.txt)"
    [ "$(grep -c 'End of KAV' pz.kpf)" = 1 ] || fail "$what: print file end: $(cat pz.kpf)"
  fi
done

# The last of QUIT's questions (the session output) and its file name: either key ends the
# program, the output kept where it is and said so.
for prompt in 'Save output file' 'Save output to file'; do
  for key in '\004' '\003'; do
    what="$prompt, key $key"
    rm -f C_KAV_OUT.TXT
    start_terminal "$what"
    printf 'CALC 2*3\rQUIT\r' >&3
    wait_prompt tty.txt "$what" 'Save output file? (Y/N) '
    if [ "$prompt" = 'Save output to file' ]; then
      printf 'Y\r' >&3
      wait_prompt tty.txt "$what" 'Save output to file (Text Files (*.txt), RTF Files (*.rtf)): '
    fi
    printf "$key" >&3
    end_terminal "$what"
    [ "$status" = 0 ] || fail "$what: status $status: $(tail -5 lines.txt)"
    grep -q "The session output is kept in .*C_KAV_OUT.TXT" lines.txt || fail "$what: $(tail -5 lines.txt)"
    grep -qx '6.00' C_KAV_OUT.TXT || fail "$what: output not kept: $(cat C_KAV_OUT.TXT)"
    compgen -G "$work/kav-*" > /dev/null && fail "$what: scratch directory left behind"
  done
done
rm -f C_KAV_OUT.TXT

# A key at the print file's name question keeps its name and answers only that question: the
# session-output question is still asked (No deletes the output).
for key in '\004' '\003'; do
  what="print file name, key $key"
  rm -f C_KAV_OUT.TXT pz.kpf
  start_terminal "$what"
  printf 'PRINT ALL "pz"\rCALC 2*3\rQUIT\rK\r' >&3
  wait_prompt tty.txt "$what" 'Name for print file [pz.kpf]* ?:'
  printf "$key" >&3
  wait_prompt tty.txt "$what" 'Save output file? (Y/N) '
  printf 'N\r' >&3
  end_terminal "$what"
  [ "$status" = 0 ] || fail "$what: status $status: $(tail -5 lines.txt)"
  grep -qx 'Print file kept as file pz.kpf' lines.txt || fail "$what: $(tail -6 lines.txt)"
  grep -q 'The session output is kept' lines.txt && fail "$what: the last question not asked: $(tail -6 lines.txt)"
  [ -e C_KAV_OUT.TXT ] && fail "$what: the answer No was not taken"
  grep -qx ' *6.00' pz.kpf || fail "$what: print file: $(cat pz.kpf)"
done
rm -f C_KAV_OUT.TXT pz.kpf

# Ctrl-D at the command prompt with a protected WA and an open print file: both are said.
start_terminal "protected WA at the end"
printf 'NEWVAR\r1 2 3\r\r\rPRINT ALL "pq"\rCALC 1\r' >&3
wait_for tty.txt '^1.00' "protected WA at the end"
wait_prompt tty.txt "protected WA at the end"
printf '\004' >&3
end_terminal "protected WA at the end"
[ "$status" = 0 ] || fail "protected WA at the end: status $status"
grep -qx '>>> Protected WA lost in non interactive mode' lines.txt || fail "protected WA: $(tail -5 lines.txt)"
grep -qx 'Print file kept as file pq.kpf' lines.txt || fail "print file at the end: $(tail -5 lines.txt)"

# One Ctrl-C during a long computation: said at once, the command stops at a safe point with
# the work area whole (no tree is left half built), and the session goes on. The session runs on
# one processor, so that HIERARCHY of the full work area takes one thread (a few tenths of a
# second in the release build, seconds in the sanitizer build): the key is typed as soon as the
# clustering starts. From the notice to the stop takes at most 0.2 s, by the times at which the
# session wrote them (script's timing log: the delay before each chunk of output and its bytes).
what="long computation"
one_processor=$(taskset -pc $$ 2> /dev/null | sed 's/.*: *//; s/[-,].*//')
pin=(); [ -n "$one_processor" ] && pin=(taskset -c "$one_processor")
rm -f in tty.txt timing.txt
mkfifo in
"${pin[@]}" script -qfec "exec $kav /NOPROF" -T timing.txt /dev/null < in > tty.txt 2>&1 &
pid=$!
exec 3> in
wait_prompt tty.txt "$what"
printf 'GENERATE 1-100 N=3000\rHIERARCHY 1-100\r' >&3
for _ in $(seq 2000); do grep -q 'analysed\.' tty.txt && break; sleep 0.01; done
printf '\003' >&3
wait_for tty.txt '<169> Interrupted' "$what"
printf 'TREE\rDISPLAY 100 MEAN\r' >&3
wait_for tty.txt 'TREE only valid after HIER' "$what: the tree"
wait_for tty.txt 'Mean' "$what: the work area"
wait_prompt tty.txt "$what: the work area"
printf '\004' >&3
end_terminal "$what"
grep -qx '>>> Stopping the command. Ctrl-C again within a second ends KAV.' lines.txt ||
  fail "$what: the first Ctrl-C is not said: $(tail -12 lines.txt)"
grep -q '<169> Interrupted' lines.txt || fail "$what: $(tail -12 lines.txt)"
notice=$(grep -bo -- '>>> Stopping the command' tty.txt | head -1 | cut -d: -f1)
stopped=$(grep -bo -- '<169> Interrupted' tty.txt | head -1 | cut -d: -f1)
took=$(awk -v a="$notice" -v b="$stopped" '
  { t += $1; n += $2; if (ta == "" && n > a) ta = t; if (tb == "" && n > b) tb = t }
  END { printf "%.3f", tb - ta }' timing.txt)
awk -v s="$took" 'BEGIN { exit !(s <= 0.2) }' || fail "$what: the command stopped $took s after the notice"

# A second Ctrl-C within a second, while the command has not come to a safe point (it waits for
# a program of its own), ends KAV as SIGTERM does: no scratch directory, no temporaries.
start_piped
printf 'CALC 1\n$ sleep 2\n' >&3
wait_for out.txt '^1.00' "second Ctrl-C"
sleep 0.3
kill -INT "$pid"
sleep 0.2
kill -INT "$pid"
wait_ended "$pid" "second Ctrl-C" out.txt
status=$?
exec 3>&-
[ "$status" = 130 ] || fail "second Ctrl-C: status $status: $(tail -5 out.txt)"
grep -qx '>>> Stopping the command. Ctrl-C again within a second ends KAV.' out.txt ||
  fail "second Ctrl-C: the first is not said: $(cat out.txt)"
compgen -G "$work/kav-*" > /dev/null && fail "second Ctrl-C: scratch directory left behind"
echo ok
