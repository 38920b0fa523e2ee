#!/usr/bin/env bash
# The print file keeps what the user already has: REVIEW whose output cannot be made leaves the
# print file (and says so before any image is offered, or when the write fails at the end); a print file of copied images (REQUEST,
# QUERY) keeps its first image for HTML and REVIEW; the HTML document's links resolve from the
# document's own folder; a cancelled tutorial lesson is not recorded; a failed W PRINT names no
# file the user never made. Sessions read piped input.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/session.bash" "$1"
printf '1 2 3\n4 5 6\n7 8 9\n2 3 1\n' > x.txt
read_data='*READ RAW "x.txt" VARS=3\n*\n'

# REVIEW with OUT in a folder that is not there: refused before the review, the print file kept.
out=$(printf "${read_data}PRINT ALL \"pq\"\nBOXPLOT 1 SHORT\nSET PATH OUT \"nodir/\"\nPRINT REVIEW\nG\nK\nSET PATH OUT \"./\"\nPRINT KEEP\n" |
  "$kav" /NOPROF 2>&1)
grep -qx '<37> Error on Output file' <<< "$out" || fail "REVIEW into a missing folder: $out"
grep -q 'Keep?:' <<< "$out" && fail "REVIEW into a missing folder: the review ran: $out"
grep -q '^ Boxplot :V00001(1)' pq.kpf || fail "REVIEW into a missing folder: pq.kpf: $(ls)"

# REVIEW whose output is a full-device node of the user's own: the write fails and says so, the
# print file is kept and the node is left as it was.
printf "${read_data}PRINT ALL \"pk\"\nBOXPLOT 1 SHORT\nPRINT REVIEW\n\nK\n" | "$kav" /NOPROF > /dev/null 2>&1
kept=$(ls K*.kpf) || fail "REVIEW: no output file: $(ls)"
rm -f "$kept" && ln -s /dev/full "$kept"
out=$(printf "${read_data}PRINT ALL \"pf\"\nBOXPLOT 1 SHORT\nPRINT REVIEW\nY\n\nK\nY\n" | "$kav" /NOPROF 2>&1)
grep -qx '<799> I/O status 28: No space left on device' <<< "$out" || fail "REVIEW onto a full device: $out"
grep -q 'Print file kept as' <<< "$out" && fail "REVIEW onto a full device: said kept: $out"
grep -qx 'Input file pf.kpf kept.' <<< "$out" || fail "REVIEW onto a full device: input: $out"
grep -q '^ Boxplot :V00001(1)' pf.kpf || fail "REVIEW onto a full device: pf.kpf lost: $(ls)"
[ "$(readlink "$kept")" = /dev/full ] || fail "REVIEW onto a full device: the node changed: $(ls -l)"
rm -f "$kept" pk.kpf

# REQUEST and QUERY files: every image copied is an image.
# mode | the lines after the data | what shows the images
cases=(
  'REQUEST, HTML|PRINT REQUEST "rq"\nBOXPLOT 1 SHORT\nP\nXTAB 1,2\nP\nPRINT HTML "rq"|HTML file rq.htm contains 2 output images.'
  'QUERY answered Y, HTML|PRINT QUERY "qy"\nBOXPLOT 1 SHORT\nY\nXTAB 1,2\nY\nPRINT HTML "qy"|HTML file qy.htm contains 2 output images.'
  'REQUEST, REVIEW|PRINT REQUEST "rv"\nBOXPLOT 1 SHORT\nP\nXTAB 1,2\nP\nPRINT REVIEW\n\n\nK|End review. Lines =19. Images= 2'
  'REQUEST, REVIEW NOHEADER|PRINT REQUEST "rn"\nBOXPLOT 1 SHORT\nP\nXTAB 1,2\nP\nPRINT REVIEW NOHEADER\n\n\nK|End review. Lines =19. Images= 2'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name lines shown <<< "$c"
  out=$(printf "${read_data}${lines}\n" | "$kav" /NOPROF 2>&1)
  grep -qxF -- "$shown" <<< "$out" || fail "$name: $out"
done
grep -q '^ *Boxplot :V00001(1)' rq.htm || fail "REQUEST, HTML: the first image lost: $(cat rq.htm)"
grep -q '^ *Boxplot :V00001(1)' qy.htm || fail "QUERY, HTML: the first image lost: $(cat qy.htm)"

# Links of a document written into another folder: every HREF resolves from the document's own
# folder (the data set's document in the current folder, the help page in area HTS).
mkdir -p hts outd sub
echo page > hts/BOXP.htm
echo doc > Noname.htm
printf "${read_data}SET PATH HTS \"hts/\"\nSET PATH OUT \"outd/\"\nPRINT ALL \"h6\"\nBOXPLOT 1 SHORT\nPRINT HTML \"h6\" ADDLINKS\nSET PATH OUT \"./\"\nPRINT ALL \"h7\"\nBOXPLOT 1 SHORT\nPRINT HTML \"sub/h2\" ADDLINKS\n" |
  "$kav" /NOPROF > out.txt 2>&1
for doc in outd/h6.htm sub/h2.htm; do
  [ -f "$doc" ] || fail "no $doc: $(cat out.txt)"
  links=$(grep -o 'HREF="[^"#][^"]*"' "$doc" | sed 's/^HREF="//;s/"$//' | grep -v '^ *$')
  [ "$(wc -l <<< "$links")" = 2 ] || fail "$doc: links: $links"
  while read -r link; do
    [ -f "$(dirname "$doc")/$link" ] || fail "$doc: $link does not resolve from $(dirname "$doc")"
  done <<< "$links"
done

# A tutorial lesson cancelled at its first pause (or at the end of input there) is not recorded
# and nothing more is asked; the next TUT starts with the same lesson.
for ending in '//\n' ''; do
  out=$(printf "TUT KAV\n${ending}" | "$kav" 2>&1)
  grep -q 'Continue with next lesson' <<< "$out" && fail "cancelled lesson: asked to go on: $out"
  grep -q 'lesson terminated' <<< "$out" && fail "cancelled lesson: terminated: $out"
  [ -e KTUTKAV ] && fail "cancelled lesson recorded: $(cat KTUTKAV)"
done
out=$(printf 'TUT KAV\n\n\n\n\n\n\n\n\nN\n' | "$kav" 2>&1)
grep -q 'Continue with next lesson' <<< "$out" || fail "finished lesson: $out"
grep -q '^LESSON1 ' KTUTKAV || fail "finished lesson not recorded: $(ls)"

# W PRINT in REVIEW with a print program that cannot be started: the failure is reported, and no
# line names the scratch file the image was printed from.
mkdir prof
printf '$KAVPRO$\nSPR=DEFAULT  ./no-such-program &F&\n' > prof/profile.kav
out=$(printf "${read_data}PRINT ALL \"wp\"\nBOXPLOT 1 SHORT\nPRINT REVIEW\nW PRINT\nD\n" | "$kav" /P=prof/ 2>&1)
grep -qx '<210> System interface error.' <<< "$out" || fail "W PRINT: $out"
grep -q 'K&A&V&S' <<< "$out" && fail "W PRINT names a scratch file: $out"
echo ok
