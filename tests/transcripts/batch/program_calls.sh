#!/usr/bin/env bash
# What a new user tries first: --version prints the name and version and ends with status 0;
# --help lists every switch the program takes (the switch words are read from the sources) and the
# document it names exists; and installed under a path of any length, the program finds its own
# files (the tutorial, the help documents, the message and glossary files) through the profile's
# $$L, and STATUS PROFILE shows the profile's records whole.
set -euo pipefail
sources=$(realpath "$(dirname "$0")/../../../src")
source "$(dirname "$0")/lib/session.bash" "$1"

for switch in --version -version /VERSION; do
  out=$("$kav" "$switch" < /dev/null) || fail "$switch: status $?"
  [ "$out" = "KAV 1.00" ] || fail "$switch: $out"
done
[ -z "$(ls -A)" ] || fail "--version left files: $(ls -A)"

# Every switch word the argument reader compares with, as "/WORD" or "-WORD" in the help.
words=$(sed -n '/^StartArguments analyse_arguments/,/^}/p' "$sources/interpreter/session_start.cpp" |
  grep -o 'name == "[^"]*"\|name.compare(0, [0-9], "[^"]*")\|name\[0\] == '"'"'.'"'" |
  sed 's/.*"\(.*\)".*/\1/; s/.*'"'"'\(.\)'"'"'/\1/' | sort -u)
[ "$(wc -l <<< "$words")" -ge 12 ] || fail "switch words not found in the sources: $words"
for help in --help -h /HELP; do
  out=$("$kav" "$help" < /dev/null | tr '[:lower:]' '[:upper:]') || fail "$help: status $?"
  while IFS= read -r w; do
    grep -qF -- "/$w" <<< "$out" || grep -qF -- "-$w" <<< "$out" || fail "$help does not list $w"
  done <<< "$words"
  grep -qF 'TYPE HELP "TECH:COMLIN" FOR FULL INFORMATION.' <<< "$out" || fail "$help: last line"
done
out=$(printf 'HELP "TECH:COMLIN"\n' | "$kav" | tr '[:lower:]' '[:upper:]')
while IFS= read -r w; do
  grep -qF -- "/$w" <<< "$out" || grep -qF -- "-$w" <<< "$out" || fail "TECH:COMLIN does not list $w"
done <<< "$words"

# An installation whose file area lies under a path of more than 80 characters.
long="$work/$(printf 'a%.0s' {1..40})/$(printf 'b%.0s' {1..60})"
mkdir -p "$long/share"
cp "$kav" "$long/kav"
cp -r "$(dirname "$kav")/share/kav" "$long/share/"
out=$(printf 'TUT KAV\n\n\nN\nHELP "TECH:COMLIN"\nHELP ERROR=15\nGLOSSARY "CASID"\n?BOXPLOT\n' | "$long/kav")
grep -qx '== Tutorial: LESSON1 Lesson 1: the work area' <<< "$out" || fail "long path: tutorial: $out"
grep -qx '   KAV> \*READ RAW "f.txt" VARS=3 FREEFIELD' <<< "$out" || fail "long path: lesson text: $out"
grep -q 'LESSON1 *lesson finished' KTUTKAV || fail "long path: lesson memory: $(cat KTUTKAV)"
grep -qx ' /WINDOW    Open the main window, where the window front end is built.' <<< "$out" ||
  fail "long path: help document: $out"
grep -qx 'Error <15> Work area empty' <<< "$out" || fail "long path: message file: $out"
grep -q 'The case identifier' <<< "$out" || fail "long path: glossary: $out"
grep -qx ' Display boxplots' <<< "$out" || fail "long path: command help: $out"
grep -q '^<' <<< "$out" && fail "long path: a message: $out"
# The shipped profile's lines "INF=$$Linfo/" and "TUT=KAV      $$Ltutor.tar", $$L the file area: a
# record longer than the output line's 129 columns goes on on the next line, never cut.
out=$(printf 'STATUS PROFILE\n' | "$long/kav")
record="TUT=KAV      $long/share/kav/tutor.tar"
[ ${#record} -gt 129 ] || fail "long path: the TUT record is not longer than a line: $record"
tr -d '\n' <<< "$out" | grep -qF "INF=$long/share/kav/info/TUT=" || fail "long path: STATUS PROFILE: $out"
grep -qxF "$(fold -w 129 <<< "$record" | head -1)" <<< "$out" || fail "long path: STATUS PROFILE: $out"
tr -d '\n' <<< "$out" | grep -qF "${record}SYC=" || fail "long path: STATUS PROFILE: $out"
grep -q '>$' <<< "$out" && fail "long path: STATUS PROFILE cut a record: $out"
echo ok
