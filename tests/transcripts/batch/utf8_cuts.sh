#!/usr/bin/env bash
# Cuts and pads by whole characters where a tool, a profile or a notation takes a text to a width:
# CD's label line and its Q(n) answers, DP's correction of a long record and of its columns, UM's
# log fields, TF's table records and boxes, TED's and SET's control notation of the codes 128 to
# 255, *READ DICT from a column inside a character, STATUS MACROS, and a profile's special and
# plot-symbol characters outside ASCII (refused as SET refuses them).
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
  grep -qxF -- "$3" "$2" || { echo "FAIL $1: no line \"$3\" in ${2##*/}:"; head -40 "$2" || true; failures=$((failures + 1)); }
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

# DP's correction edits the columns of its record by characters: in the record of 37 characters
# shown whole, O under column 37 overlays the x (after the 30 日) with 9, and D from column 4 to
# the @ under column 37 (the line's column 36) leaves "1 29".
cd dp
sp36=$(printf '%36s' '')
sp33=$(printf '%33s' '')
printf 'TO\nDP dp.txt o4.txt \\ CHECK NITEM=2 NOALIGN\nC\n%sO9\n   D%s@\n\nQUIT\n' "$sp36" "$sp33" | session
check DP screen.out o4.txt
expect DP screen.out ":1 2 a$ri 9"
expect DP screen.out ":1 29"
expect DP o4.txt "1,29"
# A record of 87 characters: columns 1-79 are "1 2 a" and 74 日, columns 80-132 the other 6 日
# and " x". D from column 4 on leaves "1 2"; in the second part D of columns 1-6 and O of its
# column 2 leave " 5", which is column 81 of the record: three items, 1, 2 and 5.
r74=$(printf '日%.0s' {1..74})
r6=$(printf '日%.0s' {1..6})
printf '1 2 a%s%s x\n' "$r74" "$r6" > long.txt
printf 'TO\nDP long.txt o5.txt \\ CHECK NITEM=3 NOALIGN\nC\n   D\n\nD      @\n O5\n\nQUIT\n' | session
check DP screen.out o5.txt
expect DP screen.out ":1 2 a$r74"
expect DP screen.out ":$r6 x"
expect DP screen.out ": 5"
expect DP o5.txt "1,2,5"
# A record of 104 characters in 304 bytes is shown whole, and again whole after a correction that
# changes nothing (its work record holds 264 columns, not 264 bytes).
r100=$(printf '日%.0s' {1..100})
printf '1 2 %s\n' "$r100" > wide.txt
printf 'TO\nDP wide.txt o6.txt \\ CHECK NITEM=2 NOALIGN\nC\n\n\nS\nQUIT\n' | session
check DP screen.out
[ "$(grep -cxF -- "1 2 $r100" screen.out)" -eq 2 ] || { echo "FAIL DP: the wide record not shown whole twice"; failures=$((failures + 1)); }
# REMOVE "é" blanks the character é, not its bytes: ê (C3 AA) stays whole.
printf 'é1 2\nê3 4\n' > p.txt
printf 'TO\nDP p.txt o7.txt \\ CHECK NITEM=2 NOALIGN REMOVE "é"\nS\nQUIT\n' | session
check DP screen.out o7.txt
expect DP screen.out "  Offending item :ê3"
expect DP o7.txt "1,2"
cd "$work"

# UM's fields of fixed columns keep whole characters: the start stamp of columns 31-50 starts
# after the 日 that ends in column 31, the end stamp of columns 36-55 is the last two 日, FULL
# writes the texts from column 20; BOTH's text of columns 12-264 starts after the 日 of columns
# 11-13; DPACK's columns 1-19 end before the 日 of columns 19-21.
mkdir um && cd um
printf '%s\n' '@    1    010:00:00日日日日0/12/26 10:00:00xyz' '/    2    010:30:00bye 日日日日日日' > p.txt
printf '%s\n' '@    1    010:00:00 s' '     1    日0:00:00 x' '     2    110:00:01 y' > f.txt
printf '%s\n' '@    1    010:00:00 s' 'O    1    010:00:0日 d' '     2    010:00:05 y' > d.txt
printf 'TO\nUM p.txt \\ PROFILE FULL\nQUIT\n' | session
check UM screen.out
expect UM screen.out "日日日日0/12/26 10:00:00xyz"
expect UM screen.out "bye 日日日日日日"
expect UM screen.out "     1 :      30 :        2 :  0.0 :  0.0 :  0.0"
expect UM screen.out "Session began :0/12/26 10:00:00xyz "
expect UM screen.out "        ended :日日                  "
printf 'TO\nUM f.txt o1.txt \\ BOTH\nQUIT\n' | session
check UM screen.out o1.txt
expect UM o1.txt "     2    10:00:00 x"
printf 'TO\nUM d.txt o2.txt \\ DPACK\nQUIT\n' | session
check UM screen.out o2.txt
expect UM o2.txt "O    1    010:00:0 <a>       1 data/text records"
cd "$work"

# TF in table mode copies a record of 100 日 (300 bytes) whole, and a box 130 wide holds 50 日
# and 78 blanks between its sides.
mkdir tf && cd tf
r100=$(printf '日%.0s' {1..100})
r50=$(printf '日%.0s' {1..50})
printf '%s\n' "$r100" > table.txt
printf '%s\n' .BX "$r50" > box.txt
printf 'TO\nTF table.txt o1.txt \\ TABLE WIDTH=130 CON NON\nTF box.txt o2.txt \\ TABLE WIDTH=130 CON NON\nQUIT\n' |
  session
check TF screen.out o1.txt o2.txt
rule="+$(printf -- '-%.0s' {1..128})+"
expect TF o1.txt "$r100"
expect TF o2.txt "$rule"
expect TF o2.txt "|$r50$(printf '%78s' '')|"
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
