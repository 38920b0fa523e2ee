#!/usr/bin/env bash
# Every package export writes each value whole, in a form its reading program accepts: the S and
# Arc (RCODE) files are read back by R, the JMP and Data Desk texts and the delimited file (at
# two decimals and at none) by python's csv module, the
# ViSta and XLISP-STAT files by a reader of their number tokens. The data hold the ends of single
# precision: +-3.4e38, +-1e30, 1e-30, the denormal 1e-42, -0, 16777217 (stored as 16777216),
# 123456789 (stored as 123456792) and plain values; DECIMALS= above the display decimals too.
# Each value read back must be the stored float itself (to single precision, -0 with its sign);
# values that d decimals hold exactly (7.5, 0.001 with three) are written with d decimals, the
# others in the exponent form (0.001 with two decimals too: it is not written as zero).
set -uo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"
command -v Rscript > /dev/null || fail "Rscript is needed"
command -v python3 > /dev/null || fail "python3 is needed"

cat > e.txt << 'EOF'
"a",3.4e38,1e30,1e-30,-0,16777217,-15
"b",-3.4e38,-1e30,1e-42,123456789,0.001,3
"c",5,7.5,0,1,2,7.5
EOF
out=$(printf '%s\n' '*READ RAW "e.txt" VARS=6' \
  '*WRITE 1-6 JMP "j" DECIMALS=3' '*WRITE 1-6 DATADESK "dd" DECIMALS=3' \
  '*WRITE 1-6 VISTA "v" DECIMALS=3' '*WRITE 1-6 ARC "a" DECIMALS=3' \
  '*WRITE 1-6 SPLUS "s" DECIMALS=9' '*WRITE 1 SPLUS "s1" DECIMALS=0' \
  '*WRITE 1-6 XLISPSTAT "x" DECIMALS=2' '*WRITE 1-6 DELIMITED "d.csv" D=2' \
  '*WRITE 1-6 DELIMITED "d0.csv" D=0' | "$kav" /NOPROF 2>&1)
for f in j.TXT dd.TXT v.LSP a.LSP s.s s1.s x.LSP d.csv d0.csv; do [ -f "$f" ] || fail "no $f: $out"; done
grep -q 'Numeric exception' <<< "$out" && fail "numeric exception: $out"
# The rounding line of DELIMITED: at two decimals every value is written whole (the exponent form
# where two decimals cannot hold it), so none is said to be rounded; at none, the five values that
# are not whole (1e-30, 1e-42, 0.001 and 7.5 twice) are, and one decimal writes them all as held.
d2=$(printf '%s\n' '*READ RAW "e.txt" VARS=6' '*WRITE 1-6 DELIMITED "d2.csv" D=2' | "$kav" /NOPROF 2>&1)
grep -q 'written rounded' <<< "$d2" && fail "DELIMITED D=2 said it rounded: $d2"
grep -qxF '>>> 5 values written rounded to 0 decimals; DECIMALS=1 writes them as held.' <<< "$out" ||
  fail "DELIMITED D=0's rounding line: $out"
grep -q '[*!]\{3\}' j.TXT dd.TXT v.LSP a.LSP s.s s1.s x.LSP d.csv d0.csv && fail "marks in an export: $(cat ./*.TXT ./*.LSP ./*.s)"

# The stored floats, case by case (rows) and variable by variable (columns).
cat > expected.txt << 'EOF'
3.4e38 1e30 1e-30 -0 16777216 -15
-3.4e38 -1e30 1e-42 123456792 0.001 3
5 7.5 0 1 2 7.5
EOF

# R: the S data frame and vector, and the data block of the Arc file. A value read back equals the
# float when it rounds to the same single-precision number (relative 2^-24, or the denormal's own
# spacing), and -0 keeps its sign.
cat > check.R << 'EOF'
# (read.table would read "-0" as 0)
expected <- matrix(as.numeric(strsplit(paste(readLines("expected.txt"), collapse = " "), " ")[[1]]),
                   nrow = 3, byrow = TRUE)
same <- function(got, want, what) {
  got <- as.numeric(got); want <- as.numeric(want)
  ok <- abs(got - want) <= pmax(abs(want) * 2^-24, 2^-149) & (1 / got > 0) == (1 / want > 0)
  if (!all(ok)) { cat("FAIL", what, ":", got[!ok], "wanted", want[!ok], "\n"); quit(status = 1) }
}
source("s.s")
same(as.vector(noname), as.vector(expected), "S data frame")
source("s1.s")
same(v00001, c(3.4e38, -3.4e38, 5), "S vector")
lines <- readLines("a.LSP")
first <- which(lines == "(")[1] + 1
last <- length(lines) - 1
arc <- read.table(text = lines[first:last], colClasses = c("character", rep("numeric", 6)))
same(as.vector(as.matrix(arc[, -1])), as.vector(expected), "Arc data")
cat("R read back", length(expected) * 2 + 3, "values\n")
EOF
rout=$(Rscript check.R 2>&1) || fail "R: $rout"

# python: the tab-separated JMP and Data Desk texts (csv), and the number tokens of the ViSta and
# XLISP-STAT files.
cat > check.py << 'EOF'
import csv, math, re, struct, sys
single = lambda x: struct.unpack("f", struct.pack("f", x))[0]
expected = [[float(t) for t in line.split()] for line in open("expected.txt")]
def same(got, want, what):
    g = [single(float(t)) for t in got]
    w = [single(x) for x in want]
    if g != w or [math.copysign(1, x) for x in g] != [math.copysign(1, x) for x in w]:
        sys.exit(f"FAIL {what}: {got} wanted {w}")
rows = list(csv.reader(open("j.TXT"), delimiter="\t"))
data = rows[max(i for i, r in enumerate(rows) if r == ["End"]) + 1:]
for row, want in zip(data, expected, strict=True): same(row[1:], want, "JMP")
rows = list(csv.reader(open("dd.TXT"), delimiter="\t"))[1:]
for row, want in zip(rows, expected, strict=True): same(row[1:], want, "Data Desk")
text = open("v.LSP").read()
block = text[text.index(":data '(") + len(":data '("):text.rindex("))")]
rows = [line.split() for line in block.strip().splitlines()]
for row, want in zip(rows, expected, strict=True): same(row, want, "ViSta")
text = open("x.LSP").read()
lists = re.findall(r"\(([^()]*)\)", text[text.index("(QUOTE ((") + len("(QUOTE ("):])
columns = [[float(t) for t in l.split()] for l in lists[:6]]
for col, want in zip(columns, zip(*expected), strict=True): same(col, want, "XLISP-STAT")
# The delimited file: the casid, then the values. With no decimals a value is the rounded whole
# number (0.001 and 1e-30 are 0, 7.5 is 8, as nearbyint rounds to even: 8), a whole value past
# 9 digits in exponent form.
rows = list(csv.reader(open("d.csv"), quotechar="'"))
for row, want in zip(rows, expected, strict=True): same([t.strip() for t in row[1:]], want, "delimited")
rounded = [[math.copysign(0.0, 1) if abs(x) < 0.5 else float(round(x)) for x in r] for r in expected]
rows = list(csv.reader(open("d0.csv"), quotechar="'"))
for row, want in zip(rows, rounded, strict=True): same([t.strip() for t in row[1:]], want, "delimited, 0 decimals")
print("python read back", 6 * 18, "values")
EOF
pout=$(python3 check.py 2>&1) || fail "python: $pout
$(cat x.LSP)"
echo "$rout"
echo "$pout"
