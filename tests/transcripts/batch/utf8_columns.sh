#!/usr/bin/env bash
# Columns count characters. Every row below runs a listing, plot or report command (or a toolbox
# text tool) on a data set whose casids, labels, group names and file lines hold 2-, 3- and
# 4-byte UTF-8 characters, and again on its ASCII twin, where each of those characters is one
# ASCII letter of its own. Each output line and each text file the run leaves must be valid
# UTF-8, and the UTF-8 run, mapped by the same table, must equal the twin's run line for line: a
# column padded, a text cut or a width counted by bytes shows as the first line where they part.
# The screen output, the print file and its HTML document are compared.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

# The twin's letters keep the byte order of the characters (ß ä é ë ü 日 本 語 𝄞 sort in this
# order, like R .. Z), so sorts agree; the fixtures use no R .. Z of their own.
table=(ß R ä S é T ë U ü V 日 W 本 X 語 Y 𝄞 Z)
sed_script=()
for ((i = 0; i < ${#table[@]}; i += 2)); do sed_script+=(-e "s/${table[i]}/${table[i + 1]}/g"); done
twin() { LC_ALL=C sed "${sed_script[@]}"; }
# Lines of a file that are not UTF-8 (grep's "." matches only whole characters in a UTF-8 locale).
invalid() { LC_ALL=C.UTF-8 grep -naxv '.*' "$1" || true; }

mkdir fixture
cd fixture
# Casids of 2, 3 and 4 bytes (whole characters within the 4 bytes of a casid); the values give
# distinct distances, so clusters and merges do not depend on ties.
cat > d.txt << 'EOF'
'éé' 3 12 1 1
'日' 5 14 2 1
'𝄞' 11 19 3.5 1
'aé' 12 -50 4 2
'x日' 7 1 5.25 2
'ßß' 2 3 6 2
'ab' 8 4 7.125 3
'cd' 9 6 8 3
EOF
# Text lines for the tools.
printf '%s\n' 'aé日𝄞 line one' 'zweite Zéile 日本語 two' 'ab' '𝄞𝄞𝄞𝄞𝄞𝄞' 'ßé kurz, lang; und so weiter' > t.txt
printf '%s\n' 'aaaaa bbbbbbbbbbbbbb. cc dd' 'lé日 bbbbbbbbbbbbbb. cc dd ee ff gg hh ii' > w.txt
# Sort keys of capitals, digits and blanks, which sort below every twin letter as below every
# UTF-8 character.
printf '%s\n' 'Bé日 x1' 'A日 y2' '𝄞C z3' 'B5 w4' 'ßA v5' > k.txt
# Split fields and duplicate keys of whole characters.
printf '%s\n' 'é1 x' 'é1 y' '日2 z' > col.txt
printf '%s\n' 'ab' 'aé' '日b' 'ab' > dd.txt
printf '%s\n' '/é日/XY/' '/line/ligne/' > r.tbl
# Quoted text where a number belongs, at character column 9 (byte 12).
printf '%s\n' "'aé日',1,\"x\"" > q.csv
cd "$work"

prologue='SET OPTIONS NOREPEAT
*READ RAW "d.txt" VARS=4 FREEFIELD CASID
LABEL 1 SET "aéé Längé dë 日本語 𝄞"
LABEL 2 SET "日本 bytes 日本語日本語"
LABEL 3 SET "é日x"
LABEL 4 SET "grüp日"
GVAR 4 STORE ASIS
GVAR NAME GROUP=1 "grüp日"
GVAR NAME GROUP=2 "é"
GVAR NAME GROUP=3 "𝄞ab"
PRINT ALL "pf"'
epilogue='PRINT HTML "doc" NODELETE_PF
QUIT'

failures=0
compare_screen=yes  # no: the row's screen output is checked apart
# row NAME: runs the prologue, the commands on standard input and the epilogue on both sides.
row() {
  local name=$1 commands side dir
  commands=$(printf '%s\n%s\n%s\n' "$prologue" "$(cat)" "$epilogue")
  for side in utf8 ascii; do
    dir="$work/$name/$side"
    mkdir -p "$dir"
    if [ "$side" = utf8 ]; then
      cp fixture/* "$dir"
      (cd "$dir" && "$kav" /NOPROF <<< "$commands" > screen.out 2>&1) || true
    else
      for f in fixture/*; do twin < "$f" > "$dir/${f##*/}"; done
      (cd "$dir" && "$kav" /NOPROF <<< "$(twin <<< "$commands")" > screen.out 2>&1) || true
    fi
  done
  local u="$work/$name/utf8" a="$work/$name/ascii" f bad
  for f in "$u"/*; do
    case "$f" in *.SPS | *.SAS | *.KB) continue ;; esac  # package setups hold data in byte columns
    bad=$(invalid "$f")
    if [ -n "$bad" ]; then
      echo "FAIL $name: ${f##*/} holds invalid UTF-8: $(head -3 <<< "$bad")"
      failures=$((failures + 1))
      return
    fi
  done
  local screen=screen.out
  [ "$compare_screen" = yes ] || screen=
  for f in $screen pf.kpf doc.htm doc.html "${@:2}"; do
    [ -f "$u/$f" ] || [ -f "$a/$f" ] || continue
    if ! diff <(twin < "$u/$f") "$a/$f" > "$work/$name.diff" 2>&1; then
      echo "FAIL $name: $f parts from its ASCII twin (UTF-8 run mapped < >  twin):"
      head -8 "$work/$name.diff"
      failures=$((failures + 1))
      return
    fi
  done
  # Every row must have run its command, not only the prologue.
  grep -q "KAV> " "$u/screen.out" || { echo "FAIL $name: no session"; failures=$((failures + 1)); }
}

# ---- Listings of the work area
row list << 'EOF'
LIST 1-4
LIST 1-4 GVAR
SHOW 1
CASID SHOW
EOF
row describe << 'EOF'
DESCRIBE
DESCRIBE 1-4
VARS
EOF
row ds << 'EOF'
DS ALL
DS 1-3
DS 1-3 SORT C=1
EOF
row dict_external << 'EOF'
PUT EXTERNAL "sys"

DICT EXTERNAL "sys"
EOF
row gvar << 'EOF'
GVAR NAME
GVAR LIST
GVAR
EOF
row status << 'EOF'
STATUS
TIE 1 2 "tie"
TIE SHOW
EOF
# ---- Exploratory displays
row histogram << 'EOF'
HISTOGRAM 1 DETAILS=5
HISTOGRAM 1 DETAILS=5 VERTICAL
HISTOGRAM 1 DETAILS=5 GVAR
HISTOGRAM 1 DETAILS=5 BOTH GVAR=4
HISTOGRAM 1 GVAR=4
EOF
row stemleaf << 'EOF'
STEMLEAF 1
STEMLEAF 1 GVAR=4
EOF
row boxplot << 'EOF'
BOXPLOT 1
BOXPLOT 1 2 PARALLEL
FREQUENCY 1
EOF
row traces << 'EOF'
TRACES 1
TRACES 1 GVAR SORT MIDSPREAD
TRACES 1 BREAK=2 MIDSPREAD
EOF
row break_xtab << 'EOF'
BREAK 1,3 WITH=3 MIDSPREAD
BREAK 1 GVAR=4
XTAB 1,4
EOF
row gsummary << 'EOF'
GSUMMARY 1
GSUMMARY 1-3 GVAR=4
GSUMMARY 1 GVAR=4 LONG
GANALYSIS 1 GVAR=4
EOF
row reports << 'EOF'
MEDPOLISH 1 TABLE=(2,4)
SUMMARY 1
QSUMMARY 1
SHOW 1 FAR
SHOW 1 OUT
LIST 1-3 CODED
COMPARE 1 2
PROFILE 1 CASE=2
CHECK CASIDS
EOF
row multivariate << 'EOF'
DISTANCE 1-3
DISC 1-3
ANACOR 1-3 N=2
MDIAGNOSTIC 1-3
EOF
# ---- Plots
row plot << 'EOF'
PLOT 1,2
PLOT 2,1
LOWESS 1,2 F=0.5
LINE 1,2
REGRESS 1 2
EOF
# ---- Clusters
row hierarchy << 'EOF'
HIERARCHY 1-3
TREE DETAIL
TREE DET "éé"
TREE DET "x日*"
EOF
row kmeans << 'EOF'
CLUSTER 1 2 INIT=(1,4)
CLUSTER 1 2
éé x日

CLUSTER 1 2 RANDOM NCLUSTERS=2
EOF
# ---- Configurations
row configurations << 'EOF'
FACTOR 1-3 N=2
CONF SCORES LIST
C1 LIST
C1 LIST CODED D=8
C1 PROFILE
C1 HIGHLIGHT C=0.6
C1 1,2 DPLOT
C1 1,2 PLOT
EOF
row scaling << 'EOF'
DISTANCE 1-3 CASEWISE
MINISSA NDIM=2 KRUSKAL
MDS NOCOMP NDIM=2 SILENT MAXIT=6
EOF
row matrix << 'EOF'
CORRELATE 1-3
MATRIX LIST
MATRIX LIST CODED
EOF
# ---- Toolbox text tools: windows, keys, pointers and widths are columns of characters
row toolbox_display t1.txt << 'EOF'
TO
TY t.txt(2,4)
TY t.txt(1,5,2,3)
VI t.txt(2,6)
TY t.txt \ IF "日*" Col=3
SN t.txt \ DUMP CHECK GT=10
CO t.txt(3,8) t1.txt
PP t.txt w.txt
Q
EOF
row toolbox_sort so1.txt so2.txt << 'EOF'
TO
SO k.txt(1,2) so1.txt
SO k.txt(3,5) so2.txt
Q
EOF
row toolbox_modify mo1.txt mo2.txt << 'EOF'
TO
MO t.txt mo1.txt \ "T5C3"
MO t.txt mo2.txt \ "T'日'C2"
Q
EOF
row toolbox_copy cp1.txt cp2.txt cp3.txt << 'EOF'
TO
CP t.txt(2,9) cp1.txt \ LEFTALIGN
CP t.txt cp2.txt \ IF "日*" Col=3
CP t.txt cp3.txt \ INSERT "é日 "
Q
EOF
row toolbox_split dd1.txt rc1.txt << 'EOF'
TO
SF col.txt(1,2) \ CRITERION
DD dd.txt dd1.txt \ (1,1)
RC t.txt rc1.txt \ "r.tbl"
Q
EOF
row toolbox_formatter tf1.txt tf2.txt << 'EOF'
TO
TF t.txt tf1.txt \ WIDTH=20
TF w.txt tf2.txt \ WIDTH=20 NOJUST
Q
EOF

# The formatter on the plain case: the word that ends one column past WIDTH goes to the next line.
cd "$work/toolbox_formatter/ascii"
printf '%s\n' 'aaaaa bbbbbbbbbbbbbb. cc dd' > plain.txt
printf 'TO\nTF plain.txt p.txt \\ WIDTH=20\nQ\nQUIT\n' | "$kav" /NOPROF > /dev/null 2>&1
[ "$(cat p.txt)" = $'aaaaa bbbbbbbbbbbbbb\n. cc dd' ] || fail "TF WIDTH=20: $(cat -A p.txt)"
cd "$work"

# Names made from labels: one label character, one name character ("é日x" gives V_x and __x).
# (The UTF-8 labels are changed, the twin's are valid names: the screens differ by that note.)
compare_screen=no
row setups << 'EOF'
*WRITE 1-4 SPSS "p"
*WRITE 1-4 SAS "s"
EOF
grep -q '^ GVAR 5 a__  6-10(2) V_ 11-16(2) V_x 17-20(2) gr_p_ 21-24(2)' "$work/setups/utf8/p.SPS" ||
  fail "SPSS names: $(grep -n GVAR "$work/setups/utf8/p.SPS")"
grep -q '^a__ __ __x gr_p_ )' "$work/setups/utf8/s.SAS" || fail "SAS names: $(head -3 "$work/setups/utf8/s.SAS")"
compare_screen=yes

# Labels made from labels keep whole characters in their 8 bytes: CODE's "C_" and "CP_" before
# "grüp日" (10 and 11 bytes) leave out the 日 and "ü" that do not fit whole.
mkdir "$work/code" && cp fixture/* "$work/code" && cd "$work/code"
printf '%s\n' "$prologue" 'CODE 4' 'LABEL 5' 'LABEL 6' 'QUIT' | "$kav" /NOPROF > screen.out 2>&1 || true
[ -z "$(invalid screen.out)" ] || fail "CODE labels: invalid UTF-8: $(invalid screen.out)"
grep -q 'C_grüp copied into var#   5' screen.out || fail "CODE label: $(grep -n 'copied' screen.out)"
# PERCENT marks a descriptor in its 48 bytes: the é that its mark would split is left out.
printf '%s\n' 'SET OPTIONS NOREPEAT' '*READ RAW "d.txt" VARS=4 FREEFIELD CASID' 'LABEL 1 SET DESCRIPTOR' \
  'abcdefghij abcdefghij abcdefghij abcdefghij é日' 'PERCENT 1 TABLE' 'DESCRIBE 1' 'QUIT' |
  "$kav" /NOPROF > percent.out 2>&1 || true
[ -z "$(invalid percent.out)" ] || fail "PERCENT descriptor: invalid UTF-8: $(invalid percent.out)"
grep -q 'V00001   abcdefghij abcdefghij abcdefghij abcdefghij \*%\*$' percent.out ||
  fail "PERCENT descriptor: $(grep -n 'V00001' percent.out)"
cd "$work"

# Messages count what they say: the mask of TIE in characters, read errors at character columns.
row messages << 'EOF'
TIE 1 2 "tié 日本 𝄞"
*READ RAW "q.csv" VARS=2 FREEFIELD CASID
EOF
grep -q '"spec" exceeds 8 chars' "$work/messages/utf8/screen.out" && fail "TIE: a mask of 8 characters refused"
grep -q "Quoted text where a number was expected at column 9" "$work/messages/utf8/screen.out" ||
  fail "read error column: $(grep -n 'column' "$work/messages/utf8/screen.out")"

[ "$failures" = 0 ] || fail "$failures rows part from their ASCII twin"
echo ok
