#!/usr/bin/env bash
# UTF-8 text through the writers: casids, labels and descriptors holding 2-, 3- and 4-byte
# characters at every cut position go through the listings, plots, tables and exports, and the
# label and string edits. No output line and no written file may hold an invalid UTF-8 sequence;
# a casid keeps its whole characters, and the columns after a UTF-8 text line up with those after
# an ASCII one.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

# Lines of a file that are not UTF-8 (grep's "." matches only whole characters in a UTF-8 locale).
invalid() { LC_ALL=C.UTF-8 grep -naxv '.*' "$1" || true; }

chars=([2]=é [3]=日 [4]=𝄞)  # by their length in bytes
for n in 2 3 4; do
  x=${chars[$n]}
  for k in 0 1 2 3; do
    p=$(printf '%*s' "$k" '' | tr ' ' a)
    dir="$work/run${n}_$k"
    mkdir "$dir"
    cd "$dir"
    # Casids of 4 bytes: the character at every place of the cut, and a plain one to compare.
    printf "'%s' 3 12 1\n'%s' 5 14 2\n'%s' 11 19 3\n'%s' 12 -50 4\n'ab' 7 1 5\n'z''y' 2 3 6\n" \
      "$x$x$x" "$p$x$x" "$p$x" "$x$p" > d.txt
    # The quoted string of LABEL 1 SET is longer than its 60 bytes, its line within 80 bytes.
    m=$(((66 - 2 * k - 4 * n - 2) / n))
    long=$(printf '%s' "$p"; for _ in $(seq "$m"); do printf '%s' "$x"; done)
    cat > s.kav << EOF
*READ RAW "d.txt" VARS=3 FREEFIELD CASID
LABEL 1 SET "$p$x$x$x$x d$long"
LABEL 2 SET "$x$p$x$x"
LABEL 3 SET "q$p$x$x"
LIST 1-3
SHOW 1
SHOW 1 LONG
BOXPLOT 1
BOXPLOT 1 2 PARALLEL
FREQUENCY 1
STEMLEAF 1
PLOT 1,2
PLOT 2,1
PI
TY CASID
MA=3
ID
QU
HIERARCHY 1
CORRELATE 1-3
MATRIX LIST
MATRIX LIST CODED
LOWESS 1,2 F=0.5
*WRITE 1-3 SPLUS "s"
*WRITE 1-3 SPADN "sp"
*WRITE 1-3 JMP "j"
*WRITE 1-3 DATADESK "dd"
*WRITE 1-3 XLISPSTAT "x"
*WRITE 1-3 SPSS "p"
*WRITE 1-3 DELIMITED "d.csv" LABEL CASID
LABEL 1 ROTATE
LIST 1
LABEL 1 INVERT
LIST 1
LABEL 3 TRANSPOSE NODEL
LABEL 2 TRANSPOSE
LIST 1-3
SET A\$= "$p${x}ö$x"
SET A\$= REMCHARS "ö"
STATUS A\$
SET B\$= "$p$x$x"
SET B\$= SUBSTRING=(2,3)
STATUS B\$
SET C\$= "$x$x"
SET C\$= RIGHTJUSTIFY
STATUS C\$
SET D\$= "$x$p"
SET D\$= CENTER
STATUS D\$
QUIT
EOF
    "$kav" < s.kav > s.out 2>&1 || fail "$x/$p: session status $?"
    for f in *; do
      [ -f "$f" ] || continue
      bad=$(invalid "$f")
      [ -z "$bad" ] || fail "$x/'$p': $f holds invalid UTF-8: $bad"
    done
    # The SPAD data file doubles the apostrophe of z'y, as its quoted items are read back.
    grep -q "^'z''y' " sp.DAD || fail "$x/'$p': SPAD casid: $(cat sp.DAD)"
    cd "$work"
  done
done

# The issue's casids: the characters that fit 4 bytes, padded with blanks; the LIST columns after
# them line up with those after an ASCII casid ("ab").
cd "$work/run2_1"  # é with the prefix "a"
grep -qx '   2 aé     5.00  14.00 2.00' s.out || fail "aé line: $(grep '^   2 ' s.out)"
grep -qx '   5 ab     7.00   1.00 5.00' s.out || fail "ab line: $(grep '^   5 ' s.out)"
# SHOW composes its lines on the output line, whose columns are characters too (sorted: 5.00, 7.00).
grep -A1 -x '   2 aé     5.00' s.out | grep -qx '   5 ab     7.00' || fail "SHOW: $(grep -A9 'SHOW 1$' s.out)"
# The SPAD.N dictionary's headers have "0 0" in columns 66-68 after a UTF-8 label and descriptor.
[ "$(LC_ALL=C.UTF-8 grep -c '^.\{65\}0 0 ' sp.LAD)" = 3 ] || fail "SPAD.N columns: $(cat sp.LAD)"
cd "$work/run3_0"  # 日
grep -qx '   1 日      3.00  12.00 1.00' s.out || fail "日 line: $(grep '^   1 ' s.out)"
cd "$work/run3_1"  # "a日" fits 4 bytes
grep -qx '   3 a日    11.00  19.00 3.00' s.out || fail "a日 line: $(grep '^   3 ' s.out)"
cd "$work/run3_2"  # "aa日" does not: "aa"
grep -qx '   3 aa    11.00  19.00 3.00' s.out || fail "aa日 line: $(grep '^   3 ' s.out)"
# The y label down the plot's margin, a character a line.
grep -qx '日|' s.out || fail "plot margin: $(grep '|' s.out | head -20)"
# LABEL ROTATE moves the first character to the end: "aa日日日日" (14 bytes) is cut to "aa日日"
# (8 bytes) as a label; rotated "a日日a".
grep -q 'a日日a' s.out || fail "rotate: $(grep -A3 'LIST 1$' s.out)"
# String modifiers by characters: REMCHARS "ö" leaves the é's bytes alone.
cd "$work/run2_0"
grep -qx 'A\$ = éé' s.out || fail "REMCHARS: $(grep 'A\$ =' s.out)"
grep -qx 'B\$ = éé' s.out && fail "SUBSTRING counted bytes"
cd "$work/run3_1"
grep -qx 'B\$ = 日日' s.out || fail "SUBSTRING: $(grep 'B\$ =' s.out)"
# CENTER by characters: "日a" (2 characters) after (80 - 2) / 2 = 39 blanks.
grep -qx "D\\$ = $(printf '%39s')日a" s.out || fail "CENTER: $(grep 'D\$ =' s.out | cat -A)"
echo ok
