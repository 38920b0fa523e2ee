#!/usr/bin/env bash
# Cuts and pads by whole characters where a tool, a profile or a notation takes a text to a width:
# CD's label line and its Q(n) answers, DP's correction of a long record, TED's and SET's control
# notation of the codes 128 to 255, *READ DICT from a column inside a character, STATUS MACROS,
# and a profile's special and plot-symbol characters outside ASCII (refused as SET refuses them).
# Every line written and every file made must be valid UTF-8, and the test build must not have
# stopped on a split character.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

invalid() { LC_ALL=C.UTF-8 grep -naxv '.*' "$1" || true; }
failures=0
check() {  # check NAME FILE...: the files are valid UTF-8 and the watch did not stop
  local name=$1 f
  shift
  for f in "$@"; do
    if grep -aq "kav: a split UTF-8 character" "$f"; then
      echo "FAIL $name: the test build stopped on a split character: $(grep -a 'split UTF-8' "$f")"
      failures=$((failures + 1))
    fi
    if [ -n "$(invalid "$f")" ]; then
      echo "FAIL $name: ${f##*/} holds invalid UTF-8: $(invalid "$f" | head -2)"
      failures=$((failures + 1))
    fi
  done
}
expect() {  # expect NAME FILE TEXT: the file holds the line TEXT
  grep -qxF -- "$3" "$2" || { echo "FAIL $1: no line \"$3\" in ${2##*/}:"; head -40 "$2"; failures=$((failures + 1)); }
}
session() { "$kav" /NOPROF > screen.out 2>&1 || true; }

# CD: a name of 日本, a label of 40 é (the label line is 49 characters, 89 bytes), and Q(5)
# answered with 6 characters: "ok to truncate to:" shows 5 whole characters and Y writes them.
mkdir cd && cd cd
printf '%s\n' '$$SCHEMA F' '/' 'L1 Identification' 'Q(5) Name' 'W' > s.ql
label=$(printf 'é%.0s' {1..40})
printf 'TO\nCD s.ql o.txt\n//\n日本\n%s\n日本語日本語\nY\n\n//\nQ\nQUIT\n' "$label" | session
check CD screen.out o.txt
expect CD o.txt "#日本  $label"
expect CD o.txt "1日本語日本"
grep -qF "ok to truncate to:日本語日本 (Y/N)" screen.out || { echo "FAIL CD: no question of whole characters"; failures=$((failures + 1)); }
cd "$work"

# DP: a record of 37 characters in 97 bytes is shown for its correction whole, as one line of
# characters (not as columns 1-79 and 80-132 of its bytes).
mkdir dp && cd dp
ri=$(printf '日%.0s' {1..30})
printf '1 2 a%s x\n' "$ri" > dp.txt
printf 'TO\nDP dp.txt o3.txt \\ CHECK NITEM=2 NOALIGN\nC\n\nQ\nQUIT\n' | session
check DP screen.out
expect DP screen.out ":1 2 a$ri x"
cd "$work"

# TED's CC and SET's control notation: ~200 is È (U+00C8) in its two bytes.
mkdir ted && cd ted
printf 'abc~200def\nx~065y~~z\n' > cc.txt
printf 'TED "cc.txt"\nCC #\nSA # "cc3.txt"\nQ\nY\nSET A$= "x~200y"\nSTATUS STRING\nQUIT\n' | session
check TED screen.out cc3.txt
expect TED cc3.txt "abcÈdef"
expect TED cc3.txt "xAy~z"
expect SET screen.out "A$ =xÈy"
cd "$work"

# *READ DICT from column 2, inside the 語 of columns 1-3: the label starts after it.
mkdir dict && cd dict
printf '1 2\n3 4\n' > d.txt
printf '語abc def\n語xyz uvw\n' > s.txt
printf '*READ RAW "d.txt" VARS=2 FREEFIELD\n*READ 1,2 DICT "s.txt" Start_col=2\nDESCRIBE 1-2\nQUIT\n' | session
check DICT screen.out
expect DICT screen.out "    1       2      abc      def"
cd "$work"

# STATUS MACROS pads a name of wider characters to its four columns, as its ASCII twin's.
mkdir status && cd status
printf 'DEFMAC 日 "TEXT 1"\nDEFMAC V "TEXT 2"\nSTATUS MACROS\nQUIT\n' | session
check STATUS screen.out
expect STATUS screen.out "    1. 日    : TEXT 1"
expect STATUS screen.out "    2. V    : TEXT 2"
cd "$work"

# A profile's symbol and special characters outside ASCII are refused, the line named; PLOT and
# STATUS SPECIAL then show the characters in force.
mkdir profile && cd profile
mkdir prof
printf '%s\n' '$KAVPRO$' 'SYC$DEFAULT é日𝄞ñ+++' 'SPC$é' 'DF2$é' > prof/profile.kav
printf '1 2\n3 4\n5 7\n' > d.txt
printf '*READ RAW "d.txt" VARS=2 FREEFIELD\nPLOT 1,2\nSTATUS SPECIAL\nQUIT\n' | "$kav" /P=prof/ > screen.out 2>&1 || true
check PROFILE screen.out
for line in 'SYC$DEFAULT é日𝄞ñ+++' 'SPC$é' 'DF2$é'; do
  expect PROFILE screen.out "Profile line ignored: $line"
done
expect PROFILE screen.out "VAriable reference         :#"
cd "$work"

[ "$failures" -eq 0 ] || fail "$failures failures"
echo "every cut keeps whole characters"
