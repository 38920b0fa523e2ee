#!/usr/bin/env bash
# The session output file C_KAV_OUT.TXT: every line of the output text region is kept in it; a
# session that ends normally deletes its own; an earlier session's file is appended to (asking
# first when a person types at a terminal) and stays unless someone chose to delete it; Exit
# deletes it after No or a successful save and keeps it when the save is cancelled or fails; batch and
# /DO= runs ask nothing and leave none; a link is never written through; a file that cannot be
# written whole is reported and kept; bad options files get a message.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
out_file=C_KAV_OUT.TXT
banner='KAV (WA= 100x3000) Date: 02:01:2026 at 03:04. Linux (64bit) 1.00.'

# A session that ends with its input deletes its own file.
printf 'STATUS\n' | "$kav" /NOPROF > /dev/null
[ -e $out_file ] && fail "file left at the end of the input"

# An earlier session's file: piped input is never asked the recovery question, the session's
# lines go below the old ones and the file stays. It mirrors the output lines, not messages.
printf 'old line\n' > $out_file
out=$(printf 'STATUS\nZZZZ\n' | "$kav" /NOPROF)
grep -q 'Previous session aborted' <<< "$out" && fail "piped run asked: $out"
[ -f $out_file ] || fail "earlier session's file removed"
[ "$(head -1 $out_file)" = 'old line' ] || fail "old lines not kept first: $(head -1 $out_file)"
[ "$(sed -n 2p $out_file)" = "$banner" ] || fail "first line of the session: $(sed -n 2p $out_file)"
grep -qx 'Number of variables in WA:   0' $out_file || fail "STATUS output missing"
grep -q 'Unknown command' $out_file && fail "a message went into the output file"
while IFS= read -r line; do
  grep -qxF -- "$line" <<< "$out" || fail "line not shown on the screen: $line"
done < <(tail -n +2 $out_file)
printf 'STATUS\n' | "$kav" /NOPROF > /dev/null
[ "$(grep -cxF "$banner" $out_file)" = 2 ] || fail "second session not appended"
rm $out_file

# Exit after QUIT: No deletes the file.
out=$(printf 'QUIT\nN\n' | "$kav" /NOPROF)
grep -qx 'Save output file? (Y/N) N' <<< "$out" || fail "Exit question: $out"
[ -e $out_file ] && fail "file kept after No"

# Yes saves it under the typed name (the default extension added) and then deletes it.
out=$(printf 'STATUS\nQUIT\nY\nsaved\n' | "$kav" /NOPROF)
[ -e $out_file ] && fail "file kept after a save"
[ "$(head -1 saved.txt)" = "$banner" ] || fail "saved file: $(head -1 saved.txt)"
[ "$(tail -1 saved.txt)" = 'KAV terminated 02:01:2026 at 03:04' ] || fail "saved file end: $(tail -1 saved.txt)"

# QUIT has closed the session's files when it asks about the output: a cancelled save, or a
# cancelled question, ends the program all the same (never a session half closed), with the file
# kept where it is and said so. (An earlier session's file, so that it stays to be looked at.)
for answers in 'Y\n//' '//'; do
  printf 'old line\n' > $out_file
  out=$(printf "STATUS\nQUIT\n$answers\nCALC 7+7\n" | "$kav" /NOPROF)
  [ "$(grep -c '^KAV> ' <<< "$out")" = 2 ] || fail "cancel $answers: the session went on: $out"
  grep -q '14.00' <<< "$out" && fail "cancel $answers: a line after the end ran: $out"
  grep -qxF "The session output is kept in $(pwd -P)/$out_file." <<< "$out" || fail "cancel $answers: $out"
  [ "$(grep -cx 'KAV terminated 02:01:2026 at 03:04' $out_file)" = 1 ] || fail "cancelled: $(cat $out_file)"
  grep -qx 'Number of variables in WA:   0' $out_file || fail "cancel $answers: output not kept"
  rm $out_file
done

# A save that fails keeps the file, says where it is, and the session ends with its input.
out=$(printf 'STATUS\nQUIT\nY\nmissing/dir/saved\n' | "$kav" /NOPROF)
grep -qx 'Save failed.' <<< "$out" || fail "failed save: $out"
grep -qxF "The session output is kept in $(pwd -P)/$out_file." <<< "$out" || fail "where it is kept: $out"
[ -f $out_file ] || fail "file deleted after a failed save"
grep -qx 'Number of variables in WA:   0' $out_file || fail "output lost after a failed save"
rm $out_file

# Input that ends at the Exit question: the program ends, and as a normal end it deletes the
# session's own file.
out=$(printf 'QUIT\n' | "$kav" /NOPROF)
[ "$(tail -1 <<< "$out")" = 'KAV terminated 02:01:2026 at 03:04' ] || fail "end of input: $out"
[ -e $out_file ] && fail "file kept at the end of input"

# At a terminal the recovery question is asked: Yes starts a new file, No appends. Each session
# runs STATUS after the answers and is ended by Ctrl-D at the prompt; its screen goes to typed.txt.
recovery_question='Previous session aborted. Delete old output file? (Y/N) '
typed_session() {
  local what=$1
  shift
  local asked=0
  open_terminal
  for answer in "$@"; do
    asked=$((asked + 1))
    wait_count tty.txt "$recovery_question" "$asked" "$what"
    wait_prompt tty.txt "$what" "$recovery_question"
    printf '%s\r' "$answer" >&3
  done
  wait_prompt tty.txt "$what: the command prompt"
  printf 'STATUS\r' >&3
  wait_for tty.txt 'Numerical output field width' "$what: STATUS"
  wait_prompt tty.txt "$what: the prompt after STATUS"
  printf '\004' >&3
  end_terminal "$what: Ctrl-D at the prompt"
  [ "$status" = 0 ] || fail "$what: status $status: $(tail -5 lines.txt)"
  cp lines.txt typed.txt
}
if command -v script > /dev/null; then
  printf 'old line\n' > $out_file
  typed_session "answer No" N
  grep -q 'Previous session aborted. Delete old output file?' typed.txt || fail "not asked: $(cat typed.txt)"
  [ "$(head -1 $out_file)" = 'old line' ] || fail "No did not append"
  grep -qF "The old output is kept in $(pwd -P)/$out_file; this session's output is added after it." typed.txt ||
    fail "No did not say where the old output is: $(cat typed.txt)"
  # A command typed in place of the answer: the question says what it takes and asks again.
  printf 'old line\n' > $out_file
  typed_session "a command as the answer" STATUS N
  [ "$(grep -c 'Previous session aborted. Delete old output file?' typed.txt)" = 2 ] ||
    fail "a command as the answer: $(cat typed.txt)"
  grep -qF ' Answer Y (yes) or N (no).' typed.txt || fail "no hint after a command as the answer: $(cat typed.txt)"
  [ "$(head -1 $out_file)" = 'old line' ] || fail "N after the hint did not append"
  [ "$(sed -n 2p $out_file)" = "$banner" ] || fail "new session not after the old lines"
  # Yes deletes the old file; the new one is the session's own, deleted at its end.
  typed_session "answer Yes" Y
  grep -q 'Previous session aborted. Delete old output file?' typed.txt || fail "not asked: $(cat typed.txt)"
  [ -e $out_file ] && fail "Yes kept a file: $(head -2 $out_file)"
fi
rm -f $out_file

# Batch runs and /DO= ask nothing and leave no file behind.
printf 'STATUS\n' > jobs.cmd
"$kav" jobs.cmd < /dev/null > /dev/null
[ -e $out_file ] && fail "batch run left the file"
out=$("$kav" /NOPROF /DO=STATUS < /dev/null)
grep -q 'Save output file' <<< "$out" && fail "/DO= asked: $out"
[ -e $out_file ] && fail "/DO= left the file"

# A link in place of the file: a message, nothing written through it, the link left alone.
printf 'secret\n' > target
ln -s target $out_file
out=$(printf 'STATUS\nQUIT\nN\n' | "$kav" /NOPROF)
grep -qx 'C_KAV_OUT.TXT is a symbolic link: the session output is not kept in a file.' <<< "$out" ||
  fail "link message: $out"
grep -q 'Save output file' <<< "$out" && fail "asked about a file it does not keep"
[ "$(cat target)" = secret ] || fail "written through the link"
[ -L $out_file ] || fail "link removed"
rm $out_file

# A session output file that cannot be written whole (a file-size limit; a full device where a
# small one can be mounted): the screen output goes on, one line on standard error names the file
# and the reason, the status is 1, and the file is kept with what it holds.
cp "$here/../boxplot.files/x.txt" .
{
  printf '*READ RAW "x.txt" VARS=3\n'
  for _ in $(seq 30); do printf 'LIST 1-3\n'; done
  printf 'CALC 77\nQUIT\n'
} > long.txt
# case name | folder | reason | how the session runs there
cut_short() {
  local name=$1 dir=$2 reason=$3 status=0
  shift 3
  (cd "$dir" && "$@" < "$work/long.txt" 2> "$work/err.txt" | cat > "$work/out.txt") || status=$?
  [ "$status" = 1 ] || fail "$name: status $status"
  [ "$(cat "$work/err.txt")" = "kav: cannot write $(cd "$dir" && pwd -P)/$out_file: $reason" ] ||
    fail "$name: standard error: $(cat "$work/err.txt")"
  [ "$(grep -c '^77.00$' "$work/out.txt")" = 1 ] || fail "$name: output stopped: $(tail -3 "$work/out.txt")"
  [ "$(grep -c '^   3 A3' "$work/out.txt")" = 30 ] || fail "$name: listings lost"
  [ "$(tail -1 "$work/out.txt")" = 'KAV terminated 02:01:2026 at 03:04' ] || fail "$name: end: $(tail -1 "$work/out.txt")"
  [ -s "$dir/$out_file" ] || fail "$name: session output file not kept"
  [ "$(head -1 "$dir/$out_file")" = "$banner" ] || fail "$name: kept file: $(head -1 "$dir/$out_file")"
  grep -q '^77.00$' "$dir/$out_file" && fail "$name: the file was not cut short"
  rm "$dir/$out_file"
}
limited() { (ulimit -f 4 && exec "$kav" /NOPROF); }
cut_short "file-size limit" . "File too large" limited
mkdir full
trap 'umount "$work/full" 2> /dev/null; rm -rf "$work"' EXIT
if mount -t tmpfs -o size=8k tmpfs full 2> /dev/null; then
  cp x.txt full/
  cut_short "full device" full "No space left on device" "$kav" /NOPROF
fi

# Options files that cannot be used: a message, and the session runs.
mkdir kav_win.opt
out=$(printf 'STATUS\n' | "$kav" /NOPROF)
grep -qx 'Problem with options file! Probably readonly' <<< "$out" || fail "unreadable options: $out"
grep -qx 'Number of variables in WA:   0' <<< "$out" || fail "session did not run"
rmdir kav_win.opt
ln -s target kav_win.opt
out=$(printf 'STATUS\n' | "$kav" /NOPROF)
grep -qx 'kav_win.opt is a symbolic link: it is not used.' <<< "$out" || fail "options link: $out"
rm kav_win.opt
{ printf 'Browser='; head -c 10000 /dev/zero | tr '\0' x; printf '\nScreenFont=010,T,Courier\n'; } > kav_win.opt
out=$(printf 'STATUS\n' | "$kav" /NOPROF)
grep -qx 'kav_win.opt: records longer than 80 characters are ignored.' <<< "$out" || fail "long record: $out"
grep -qx 'Number of variables in WA:   0' <<< "$out" || fail "session did not run after a long record"
echo ok
