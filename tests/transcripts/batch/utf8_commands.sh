#!/usr/bin/env bash
# Every command word of the command tables and every tool code of the toolbox, run on UTF-8 data
# and on its ASCII twin. The words are listed by a program linked with the recognizer's keyword
# tables and the toolbox's tool table, and each must have a row here or a stated reason why it has
# none; a word or code the tables gain without either fails the test.
# A row runs its commands on a data set whose casids, labels, group names, strings and file lines
# hold 2-, 3- and 4-byte UTF-8 characters, and again on the ASCII twin, where each of those
# characters is one ASCII letter of its own. Every output line and every file the run leaves must
# be valid UTF-8, the test build must not have stopped on a split character (it aborts, naming the
# command, on any line written or text stored with one), and the screen, the print file and the
# files the row names, mapped by the same table, must equal the twin's line for line. A "watch"
# row is only checked for whole characters: its command keeps a stored byte field or refuses what
# cannot be held in one, so its twin may well differ.
set -euo pipefail
sources=$(realpath "$(dirname "$0")/../../../src")
source "$(dirname "$0")/lib/session.bash" "$1"

# The twin's letters keep the byte order of the characters, so sorts agree; the fixtures use no
# capital from J to Z of their own.
table=(« J » K ß L ä M è N é O ë P ï Q ñ R ö S ü T € U 日 V 本 W 語 X 高 Y 𝄞 Z)
sed_script=()
for ((i = 0; i < ${#table[@]}; i += 2)); do sed_script+=(-e "s/${table[i]}/${table[i + 1]}/g"); done
twin() { LC_ALL=C sed "${sed_script[@]}"; }
invalid() { LC_ALL=C.UTF-8 grep -naxv '.*' "$1" || true; }

mkdir fixture
cd fixture
# Casids of 2, 3 and 4 bytes, whole characters within the 4 bytes of a casid; distinct values.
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
printf '%s\n' 'aé日𝄞 line one' 'zweite zéile 日本語 two' 'ab' '𝄞𝄞𝄞𝄞𝄞𝄞' 'ßé kurz, lang; und so weiter' '𝄞𝄞 long words' > t.txt
printf '%s\n' '1€2€3' 'éé 5 x' > r.txt
# A line of 80 two-byte characters, and a file whose name holds them.
printf 'é%.0s' {1..80} > l.txt
# A case without variance.
printf '%s\n' "'ßß' 2 2" "'ab' 1 3" > nv.txt
printf '%s\n' 'one' 'two' 'three' 'four' 'five' > 'tëxt日.txt'
# A data set with documents (its texts are ASCII, so its twin is itself).
cp "$sources/../tests/transcripts/documents.files/docs.KS" .
# A line of 25 two-byte characters and one of mixed widths, for TED's columns.
{ printf 'é%.0s' {1..25}; printf '\n%s\n' 'éb日d𝄞f ab'; } > e.txt
# A map whose references are the casids of d.txt, with text of its own around them.
printf '%s\n' 'Kärte [éé] [日] [𝄞]' '[aé]|[x日]|[ßß] 日本語' '  [ab]  [cd]' > u.map
cd "$work"

prologue='SET OPTIONS NOREPEAT
*READ RAW "d.txt" VARS=4 FREEFIELD CASID
LABEL 1 SET "aéé längé dë 日本語 𝄞"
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
rows=0
declare -A covered=()
# row WORD [watch]: runs the prologue, the commands on standard input and the epilogue
# on both sides; "watch" checks whole characters only.
row() {
  local word=$1 compare=yes commands side dir
  shift
  if [ "${1:-}" = watch ]; then compare=no; shift; fi
  covered[$word]=row
  # ONLY=WORD runs that word's rows alone (the list check is then skipped).
  if [ -n "${ONLY:-}" ] && [ "$word" != "$ONLY" ]; then cat > /dev/null; return; fi
  rows=$((rows + 1))  # each row runs in folders of its own, also a word's second row
  local name=${word//[^A-Za-z0-9]/_}_$rows
  commands=$(printf '%s\n%s\n%s\n' "$prologue" "$(cat)" "$epilogue")
  for side in utf8 ascii; do
    dir="$work/$name/$side"
    mkdir -p "$dir"
    if [ "$side" = utf8 ]; then
      cp fixture/* "$dir"
      (cd "$dir" && "$kav" /NOPROF <<< "$commands" > screen.out 2>&1) || true
    else
      for f in fixture/*; do twin < "$f" > "$dir/$(twin <<< "${f##*/}")"; done
      (cd "$dir" && "$kav" /NOPROF <<< "$(twin <<< "$commands")" > screen.out 2>&1) || true
    fi
  done
  local u="$work/$name/utf8" a="$work/$name/ascii" f bad
  if grep -a "kav: a split UTF-8 character" "$u/screen.out"; then
    echo "FAIL $word: the test build stopped on a split character"
    failures=$((failures + 1))
    return
  fi
  for f in "$u"/*; do
    [ -f "$f" ] || continue
    case "$f" in *.SPS | *.SAS | *.KB | *.kav | *.KAV) continue ;; esac  # byte-column layouts
    bad=$(invalid "$f")
    if [ -n "$bad" ]; then
      echo "FAIL $word: ${f##*/} holds invalid UTF-8: $(head -3 <<< "$bad")"
      failures=$((failures + 1))
      return
    fi
  done
  grep -q "KAV> " "$u/screen.out" || { echo "FAIL $word: no session"; failures=$((failures + 1)); return; }
  [ "$compare" = yes ] || return 0
  # The files the run made carry the twin's names.
  if ! diff <(ls "$u" | twin | LC_ALL=C sort) <(ls "$a" | LC_ALL=C sort) > "$work/$name.diff" 2>&1; then
    echo "FAIL $word: the files made part from the twin's (UTF-8 run mapped < >  twin):"
    head -8 "$work/$name.diff"
    failures=$((failures + 1))
    return
  fi
  # The screen, the print file and every text file the run left.
  local made=()
  for f in "$u"/*; do
    f=${f##*/}
    [ -e "fixture/$f" ] && continue
    case "$f" in screen.out | *.SPS | *.SAS | *.KB | *.kav | *.KAV) continue ;; esac
    made+=("$f")
  done
  for f in screen.out "${made[@]}"; do
    [ -f "$u/$f" ] || continue
    if ! diff <(twin < "$u/$f") "$a/$(twin <<< "$f")" > "$work/$name.diff" 2>&1; then
      echo "FAIL $word: $f parts from its ASCII twin (UTF-8 run mapped < >  twin):"
      head -${DIFF_LINES:-8} "$work/$name.diff"
      failures=$((failures + 1))
      return
    fi
  done
}
# reason WORD TEXT: the word has no row, for the reason given.
reason() { covered[$1]="$2"; }

# ---- Help and information: texts of the installation, no stored text
for w in MAN EXP EXA INF TAR VIE APR TUT HEL; do reason "$w" "shows help, examples and information texts of the installation, no stored text"; done
row EDI watch << 'EOF'
EDIT
Q
EOF
# The editor's Var: line and its status line pad the label to its columns.
row EDI << 'EOF'
EDIT 3
VAR 4
LAB
DES
é日x
EXIT
EOF
# A casid that is no letter variable: message 7 names the character whole, and the case is found.
row EDI watch << 'EOF'
EDIT 3
CORR
éé=0.5
//
EXIT
LIST 3
EOF
# ---- Analyses
row PLOT << 'EOF'
PLOT 1,2
PLOT 2,1
PLOT 1,2,3 "é日𝄞ñö"
PLOT 1,2,3,4 DENSITY "é日𝄞ñö€ßäèëï"
EOF
row BOXP << 'EOF'
BOXPLOT 1
BOXPLOT 1 2 PARALLEL
BOXPLOT 1 DLINE "é日𝄞"
EOF
row STEM << 'EOF'
STEMLEAF 1
STEMLEAF 1 GVAR=4
EOF
row COMP << 'EOF'
COMPARE 1 2
EOF
row LABE << 'EOF'
LABEL 1 SHOW
LABEL 1-3
LABEL 4 INSERT "é"
VARS
EOF
# The entry line names the label in its 8 columns; a correction counts characters.
row LABE << 'EOF'
LABEL 3 SET DESCRIPTOR
a new ë descriptor
LABEL 4 SET DESCRIPTOR
:
         Rxy@

VARS
EOF
row HIST << 'EOF'
HISTOGRAM 1 DETAILS=5
HISTOGRAM 1 GVAR=4
EOF
row SMOO << 'EOF'
SMOOTH 1
EOF
row REEX << 'EOF'
REEXPRESS 2 POWER=0.5
LIST 1-5
EOF
row PI << 'EOF'
PI 1 2
TY THIRD=3 "é日𝄞ñ"
MA=3 "日"
TY CASID
ID
TY CASID FULL
ID
TY CASID P=2
SE SYMPOS=(2,3)
SE SYMBOLS
TY GVAR
ID
TY NUMBER
TY CASID FULL
MA=5
ID N=3
Q
EOF
row ROOT << 'EOF'
ROOTOGRAM 1
EOF
row BERT << 'EOF'
BERTIN 1-3
EOF
row LIST << 'EOF'
LIST 1-4
LIST 1-4 GVAR
LIST 1-2 FLAG_OUTSIDE HINGES "«»日𝄞"
LIST 1-2 CODED "é日"
LIST 1-2 DIS SIM "«»日𝄞éëï"
EOF
# The twin's letter is a letter where the UTF-8 run finds none: whole characters only.
row LIST watch << 'EOF'
LIST 1 X=日
EOF
row REVE << 'EOF'
REVERSE 2
LIST 2
EOF
row COUN << 'EOF'
COUNT 1
EOF
row PCTC << 'EOF'
PCTCHANGE 1
EOF
row CHEC << 'EOF'
CHECK CASIDS
EOF
row TABL << 'EOF'
TABLE 1 2
EOF
row AGGR << 'EOF'
AGGREGATE 1 GVAR=4
EOF
row CENT << 'EOF'
CENTER 1
LIST 1
EOF
row GENE << 'EOF'
GENERATE 6 CONSTANT=2
LIST 6
EOF
row REAR << 'EOF'
REARRANGE 3 1 2
VARS
EOF
row MARC << 'EOF'
MARCOM 1 2
EOF
row CODE << 'EOF'
CODE 1 FRACTILES "é日𝄞"
LIST 5
EOF
row DLIN << 'EOF'
DLINE 1 2
DLINE 1 2 CODED "é日𝄞ñ"
DLINE 1 CODED "é日𝄞ñ"
EOF
row QSUM << 'EOF'
QSUMMARY 1
EOF
row SUMM << 'EOF'
SUMMARY 1
EOF
row SHOW << 'EOF'
SHOW 1
SHOW 1 FAR
SHOW 1 CODED "«»日𝄞éëï"
EOF
row LOWE << 'EOF'
LOWESS 1,2 F=0.5
EOF
row CMPT << 'EOF'
CMPT 1 2
EOF
row MAP << 'EOF'
MAP 1 BinBoundaries=(4,8) "löw mïd 日高"
MAP 1 FRACTILES "é日𝄞"
MAP CREATE "u.map" N=8
MAP ID
MAP GVAR
MAP GVAR NONAMES
MAP 1 BinBoundaries=(4,8) "löw mïd 日高"
MAP 1 2 3 CODE FRACTILES "é日𝄞"
MAP 1
EOF
row LINE << 'EOF'
LINE 1,2
EOF
row CASI << 'EOF'
CASID SHOW
CASID PERIOD "é日"
CASID SHOW
CASID PEEK
CASID READ N=2
éa  ab
CASID SHOW
EOF
# The moves keep a casid's characters where its 4 bytes have room for the blank moved in.
row CASI << 'EOF'
CASID CASE=1 "éa"
CASID CASE=2 "日"
CASID CASE=1
CASID CASE=2
CASID ROTATE S=2 END=2
CASID SHOW
CASID LSHIFT S=2 END=2
CASID SHOW
CASID RSHIFT S=2 END=2
CASID SHOW
EOF
# A casid whose 4 bytes are full has no room for a blank moved in: ROTATE keeps its characters
# in their order, a shift right drops what the bytes cannot hold.
row CASI watch << 'EOF'
CASID ROTATE END=3
CASID RSHIFT END=3
CASID LSHIFT END=3
CASID SHOW
EOF
row DELE << 'EOF'
DELETE 3
VARS
EOF
row PACK << 'EOF'
DELETE 2
PACK
VARS
EOF
row NORM << 'EOF'
NORMALIZE 1
EOF
row STAN << 'EOF'
STANDARDIZE 1
LIST 1
EOF
row TRAC << 'EOF'
TRACES 1
TRACES 1 GVAR SORT MIDSPREAD
TRACES 1 GVAR DLINE "é日𝄞"
TRACES 1 GVAR DLINE STRIP "é日𝄞"
EOF
row DISP << 'EOF'
DISPLAY 1
EOF
row ADDV << 'EOF'
ADDVAR 1 2
VARS
EOF
row DICH << 'EOF'
DICHOTOMIZE 1 M=5
LIST 5
EOF
row MATC << 'EOF'
MATCH 1 2
EOF
row GVAR << 'EOF'
GVAR NAME
GVAR LIST
GVAR
EOF
row MEMB << 'EOF'
MEMBERS 1
EOF
row BIVA << 'EOF'
BIVARIATE 1 2
EOF
row RESH << 'EOF'
RESHAPE 1 2
EOF
row TIE << 'EOF'
TIE 1 2 "tie"
TIE SHOW
EOF
row KEEP << 'EOF'
KEEP 1-2
VARS
EOF
row CTRA << 'EOF'
CTRANSFORM 1
EOF
row CUTO << 'EOF'
CUTOFF 1 M=5
EOF
row COMB << 'EOF'
COMBINE 1 2
EOF
row WEIG << 'EOF'
WEIGHT 1
EOF
row COPY << 'EOF'
COPY 1
VARS
EOF
row DCOP << 'EOF'
DCOPY 1
VARS
EOF
row PERC << 'EOF'
PERCENT 1
EOF
row MAKE << 'EOF'
MAKE 6
EOF
row SWAP << 'EOF'
SWAP 1 2
VARS
EOF
row MIN << 'EOF'
MIN 1 2
EOF
row MAX << 'EOF'
MAX 1 2
EOF
row MOVE << 'EOF'
MOVE 1 7
VARS
EOF
row REPV << 'EOF'
REPV 1 M=3
EOF
# ---- Print, selection and reports
row PRIN << 'EOF'
PRINT STATUS
EOF
row P << 'EOF'
P
EOF
row LAST << 'EOF'
LAST
EOF
row TEXT << 'EOF'
TEXT "aé日𝄞 text"
EOF
row PUSH << 'EOF'
PUSH "LIST 1"
EOF
row SETL << 'EOF'
SETLINE 1
EOF
row ANAL << 'EOF'
ANALYZE 1
EOF
row MISS << 'EOF'
MISSING 1 M=3
EOF
row ASSO << 'EOF'
ASSOCIATE 1 2
EOF
row SELE << 'EOF'
SELECT 1 > 5
LIST 1
SELECT OFF
EOF
row BASS << 'EOF'
BASS 1 2
EOF
row ADDF << 'EOF'
ADDFIT 1 2
EOF
row BREA << 'EOF'
BREAK 1,3 WITH=3 MIDSPREAD
BREAK 1 GVAR=4
EOF
row PROF << 'EOF'
PROFILE 1 CASE=2
EOF
row REGR << 'EOF'
REGRESS 1 2
EOF
row FREQ << 'EOF'
FREQUENCY 1
EOF
row TRAN << 'EOF'
TRANSPOSE 1-3
EOF
row XTAB << 'EOF'
XTAB 1,4
EOF
row GSUM << 'EOF'
GSUMMARY 1
GSUMMARY 1-3 GVAR=4
EOF
row GANA << 'EOF'
GANALYSIS 1 GVAR=4
EOF
row MEDP << 'EOF'
MEDPOLISH 1 TABLE=(2,4)
EOF
row SELM << 'EOF'
SELMISS 1
EOF
# ---- Multivariate
row HIER << 'EOF'
HIERARCHY 1-3
TREE DETAIL
TREE DET "éé"
EOF
row CLUS << 'EOF'
CLUSTER 1 2 INIT=(1,4)
EOF
row SCOR << 'EOF'
FACTOR 1-3 N=2
SCORES LIST
EOF
row TSCA << 'EOF'
TSCALE 1-3
EOF
row VHIE << 'EOF'
VHIERARCHY 1-3
EOF
row ANAC << 'EOF'
ANACOR 1-3 N=2
EOF
row DIST << 'EOF'
DISTANCE 1-3
EOF
row CFIX << 'EOF'
CFIX 1-3
EOF
row CFIT << 'EOF'
FACTOR 1-3 N=2
CFIT 1-3
EOF
row DIAG << 'EOF'
DIAGNOSE 1-3
EOF
row CANO << 'EOF'
CANONICAL 1 2 WITH 3
EOF
row MDS << 'EOF'
DISTANCE 1-3 CASEWISE
MDS NOCOMP NDIM=2 SILENT MAXIT=6
EOF
row CORR << 'EOF'
CORRELATE 1-3
EOF
row FACT << 'EOF'
FACTOR 1-3 N=2
EOF
row C1 << 'EOF'
FACTOR 1-3 N=2
C1 LIST
C1 PROFILE
EOF
row C2 << 'EOF'
FACTOR 1-3 N=2
C2 LIST
EOF
row CONF << 'EOF'
FACTOR 1-3 N=2
CONF SCORES LIST
EOF
row ROTA << 'EOF'
FACTOR 1-3 N=2
ROTATE
EOF
row MATR << 'EOF'
CORRELATE 1-3
MATRIX LIST
EOF
row MDIA << 'EOF'
MDIAGNOSTIC 1-3
EOF
row TREE << 'EOF'
HIERARCHY 1-3
TREE DET "x日*"
EOF
row RESD << 'EOF'
RESDIF 1-3
EOF
row MINI << 'EOF'
DISTANCE 1-3 CASEWISE
MINISSA NDIM=2 KRUSKAL
EOF
row DISC << 'EOF'
DISC 1-3
EOF
# ---- Macros and statements
reason DEFM "defines a macro from the lines that follow; its lines are stored by MACR's row"
reason DELM "deletes a macro: shows no stored text"
row ERRO << 'EOF'
ERROR
EOF
row MACR << 'EOF'
MACRO LIST
EOF
row STAC << 'EOF'
STACK
EOF
reason SKIP "moves in a running macro: shows no stored text"
reason FMG "a macro's end mark: shows no stored text"
reason RUN "runs a command file: the file's commands are rows of their own"
row RAWI << 'EOF'
SET RAWIN "r.txt"
RAWIN
SET A$= Z$
SET A$
CALC $1
RAWIN SEARCH "5" POS=4 REWINDBEFORE NOCLOSE
CALC $0
CALC $1
PARSE A FORMAT=(4)
CALC A
PARSE B FORMAT=(4,1) PULL
CALC B
CALC $1
EOF
row PARS << 'EOF'
SET B$= "1,2;3"
PARSE B
SET Z$= "1€2€3"
PARSE A PULL "€"
CALC A
CALC $1
PARSE A PULL "€"
CALC A
EOF
# Names and words cut to their slots keep whole characters (the twin's are shorter in bytes, so
# only whole characters are checked).
row PARS watch << 'EOF'
PARSE CASID=#日本語
SET Z$= "日本語日本 3 4"
PARSE LINE VARIABLE
STACK 日本語
STACK OFF
LIST #日本語日本語日本語*
LIST #日本語日本語日本語日本語
CALC #日本語
EOF
row PI watch << 'EOF'
PI 1 2
P日*
日本
Q
EOF
row INPU << 'EOF'
INPUT A
é日
SET A$
EOF
reason LOAD "loads a macro file; the macros' lines are stored texts that MACR's row shows"
reason VIF "a condition of a running macro: shows no stored text"
reason EXEC "runs a macro: its lines are rows of their own"
row LOOP << 'EOF'
LOOP 2
TEXT "é日"
&END
EOF
reason LEAV "leaves a loop: shows no stored text"
reason CYCL "goes on in a loop: shows no stored text"
reason "&END" "ends a loop: LOOP's row"
reason "&ELS" "a branch of a running macro: shows no stored text"
reason MMG "a macro's mark: shows no stored text"
reason "&LOO" "a loop's mark: LOOP's row"
reason RAWO "opens the raw output file: the lines written to it are checked by every row's file check"
# ---- Settings
row SET << 'EOF'
SET 日本
SET B$= "1€2€3 4"
SET B$= ITEMIZE "€"
SET B$
SET B$= "1è2"
SET B$= ITEMIZE "é"
SET B$
SET C$= "ab日"
SET C$= CENTER
SET C$
EOF
# Line correction: the correction stands under the columns of characters it changes.
row SET << 'EOF'
SET A$= "éééééé"
:E
              Rxyz@

SET A$
EOF
row SET watch << 'EOF'
SET SPEC CL "é"
SET QUOTE "«"
SET SEPARATOR "€"
SET QUOTE "ab"
SET GRAPH "é日𝄞"
SET GRAPH "é" AT=4
SET GRAPH DISTRIBUTIONAL "é日𝄞ñöüß"
PLOT 1,2
EOF
row ASS << 'EOF'
ASSIGN 1 2
EOF
row STA << 'EOF'
STATUS
EOF
row VAR << 'EOF'
VARS
EOF
row DES << 'EOF'
DESCRIBE
DESCRIBE 1-4
EOF
row DS << 'EOF'
DS ALL
DS 1-3
EOF
reason QUI "ends the session: every row ends with QUIT"
reason STO "ends the session as QUIT does"
row GLO << 'EOF'
GLOSSARY
EOF
# ---- Files
row PUT << 'EOF'
PUT EXTERNAL "sys"

DICT EXTERNAL "sys"
EOF
row DRO << 'EOF'
DROP 3
VARS
EOF
reason DED "edits a data directory entry interactively; its stored texts are the directory's, shown by DIR's row"
row REP << 'EOF'
PUT "sys"

REPLACE "sys"

EOF
row GET << 'EOF'
PUT "sys"

GET "sys"
LIST 1-2
EOF
row APP << 'EOF'
PUT "sys"

APPEND "sys"
CASID SHOW
EOF
row DIC << 'EOF'
PUT "sys"

DICT "sys"
EOF
row DIR << 'EOF'
DIR
EOF
row "*RE" << 'EOF'
*READ RAW "d.txt" VARS=4 FREEFIELD CASID
LIST 1-2
*READ RAW "nv.txt" VARS=2 FREEFIELD CASID
EOF
# The status line after the read names the WA in its 8 columns.
row "*RE" << 'EOF'
PUT "käv日"

*READ KAV "käv日"
STATUS
EOF
row "*WR" << 'EOF'
*WRITE "w.txt" 1-2
*WRITE 1-2 JMP "jm"
*WRITE 1-2 DATADESK "dd"
EOF
# The package's object names are ASCII names made of the labels' ASCII letters.
row "*WR" watch << 'EOF'
*WRITE 1-2 SPLUS "sp"
EOF
row DOC << 'EOF'
DOC LIMIT "日" DOWNTO
DOC LIMIT
EOF
row NEW << 'EOF'
NEW
STATUS
EOF
row ERA << 'EOF'
ERASE
STATUS
EOF
row SEA << 'EOF'
SEARCH "日"
EOF
# A document line of a level and words of wider characters: its hits, also in context.
row SEA << 'EOF'
*READ KAV "docs"
DOC 1 EDIT
IB
/日
é日 wörd and more
//
W
SEARCH 1 "wörd"
SEARCH 1 "wörd" KWIC
SEARCH 1 "more" KWIC
EOF
row EXT << 'EOF'
EXTRACT 1-2
EOF
row REN << 'EOF'
RENAME 4 "yéars"
VARS
EOF
# A documented variable renamed: the document's header names it in its 8 columns.
row REN << 'EOF'
*READ KAV "docs"
RENAME 1 "yéars"
DOC 1 LABEL
DOC 1-2 DESCRIPTOR
DOC LIST
EOF
# A name its 8 bytes cannot hold ends at a whole character.
row REN watch << 'EOF'
*READ KAV "docs"
RENAME 2 "日本語x"
DOC 2 LABEL
VARS
EOF
row TED watch << 'EOF'
TED t.txt
P
Q
EOF
row TED << 'EOF'
TED l.txt
P
Q
EOF
# Corrections and column commands count characters; W writes whole characters; the labels
# buffer pads each label to its 8 columns.
row TED << 'EOF'
TED "e.txt"
,          Rxyz@
P
é日 x
C 日本
D 20 (2,3)
RJ 20 (1,12)
P 20
MC 20 (1,2) COL=5
IN 20 (2) "ü€"
P 20
SA # "e2.txt"
W
TED LABELS
P #
Q
EOF
row DWB << 'EOF'
DWB
EOF
row ENV << 'EOF'
ENV
EOF
# ---- Statements
row OUT << 'EOF'
OUTPUT "aé日"
EOF
reason ELS "a branch of an IF statement: IF's row"
# A letter slot given a character of more than one byte names it whole.
row LET watch << 'EOF'
LET é日=3
SET é$= "x"
EOF
row LET << 'EOF'
LET A = 1
EOF
row CAL << 'EOF'
CALL 1
EOF
row IF << 'EOF'
IF 1 = 1 THEN TEXT "é日"
EOF
reason END "ends a statement block: IF's row"
reason AND "joins conditions: IF's row"
reason OR "joins conditions: IF's row"
row REM << 'EOF'
REM é日 remark
EOF
reason BUT "a part of a statement: IF's row"
reason EXC "a part of a statement: IF's row"
reason INC "a part of a statement: IF's row"
# ---- The toolbox
row TO << 'EOF'
TO
TY t.txt(2,4)
日本
Q
EOF
row TO << 'EOF'
TO
SF tëxt日.txt \ EACH=2 AUTOMATIC
TT t.txt wd.txt \ WORD SHORT=2
Q
EOF

# ---- Every tool of the toolbox. A document script for CD and CF: a name of wider characters, a
# label longer than the 80 columns of the label line, and an answer longer than its Q(n).
cd fixture
printf '%s\n' '$$SCHEMA F' '/' 'L1 Identification' 'Q(2) Name' 'W' > s.ql
printf '%s\n' 'k1 3 x' 'k2 4 é日' > m1.txt
printf '%s\n' 'k1 ab' 'k2 é𝄞' > m2.txt
cd "$work"
toolrow() {  # toolrow CODE [watch]: the toolbox lines on standard input, the toolbox left after them
  local code=$1
  shift
  row "TO $code" "$@" <<< "TO
$(cat)
Q"
}
toolrow HE watch <<< 'HE'
toolrow '?' watch <<< '?'
toolrow EX <<< 'EX'
toolrow QU <<< 'QU'
toolrow Q <<< 'Q'
toolrow IN <<< 'IN t.txt'
toolrow OU <<< 'OU t.txt'
toolrow BU watch <<< 'BU t.txt oBU.txt'
toolrow MU watch <<< 'MU t.txt oMU.txt'
toolrow SO watch <<< $'SO t.txt oSO.txt\n1\n\n'
toolrow CO <<< 'CO t.txt oCO.txt'
toolrow SN <<< 'SN t.txt oSN.txt'
toolrow CB watch <<< $'CB t.txt oCB.txt\nr.txt'
toolrow MM watch <<< $'MM m1.txt m2.txt\n1'
toolrow PI watch <<< $'PI t.txt\nCP\nEN oPI.txt'
toolrow EN watch <<< $'PI t.txt\nEN oEN.txt'
toolrow PR <<< 'PR t.txt oPR.txt'
toolrow PP watch <<< 'PP t.txt r.txt'
toolrow MO watch <<< $'MO t.txt oMO.txt\n'
toolrow VI <<< 'VI t.txt'
# The document name is a field of 8 bytes in the document file: only whole characters are checked.
toolrow CD watch <<< $'CD s.ql oCD.txt\n//\n日本\n'"$(printf 'é%.0s' {1..40})"$'\n日本語\nY\n\nY'
toolrow CP <<< 'CP t.txt oCP.txt'
toolrow TY <<< 'TY t.txt'
toolrow MA watch <<< 'MA'
toolrow DD <<< 'DD t.txt oDD.txt'
toolrow FP <<< 'FP t.txt oFP.txt'
toolrow SF <<< 'SF tëxt日.txt \ EACH=2 AUTOMATIC'
toolrow RC watch <<< 'RC t.txt oRC.txt'
toolrow CF watch <<< $'CF s.ql oCF.txt\n日本語\nY\n\nY'
toolrow BT <<< 'BT t.txt oBT.txt'
toolrow UM watch <<< $'UM t.txt oUM.txt\nP'
toolrow FT watch <<< $'FT t.txt oFT.txt\nU'
toolrow TT <<< 'TT t.txt wd.txt \ WORD SHORT=2'
toolrow AE watch <<< 'AE t.txt oAE.txt'
toolrow CV watch <<< 'CV t.txt oCV.txt'
toolrow PF watch <<< 'PF t.txt oPF.txt'
toolrow DG watch <<< $'DG t.txt r.txt\n'
toolrow DP watch <<< 'DP t.txt oDP.txt \ CHECK NITEM=2 NOALIGN'
toolrow TF <<< 'TF t.txt oTF.txt'
toolrow RF watch <<< 'RF t.txt oRF.txt \ RLONG'
toolrow SS watch <<< 'SS t.txt oSS.txt'
toolrow TG watch <<< $'TG t.txt r.txt\n'
toolrow HT watch <<< 'HT t.txt oHT.txt'
toolrow ST <<< 'ST'
toolrow FG <<< 'FG t.txt oFG.txt'
toolrow SM watch <<< 'SM t.txt oSM.txt'

# The command words of the tables and the toolbox's tool codes ("TO XX"), as the program holds
# them: listed by a program linked with its tables. A row or a reason for each.
words=$("$(dirname "$kav")/kav_command_words")
[ -z "${ONLY:-}" ] || { [ "$failures" -eq 0 ] && exit 0 || fail "$failures failures"; }
[ "$(grep -c '^TO ' <<< "$words")" -eq 46 ] || { echo "FAIL: the tool codes were not listed"; failures=$((failures + 1)); }
while read -r w; do
  [ -n "${covered[$w]:-}" ] || { echo "FAIL: the command word $w has no row and no stated reason"; failures=$((failures + 1)); }
done <<< "$words"
for w in "${!covered[@]}"; do
  grep -qxF -- "$w" <<< "$words" || { echo "FAIL: $w is no command word of the tables"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || fail "$failures command words part from their ASCII twin or split a character"
echo "every command word of the tables has its row or its reason"
