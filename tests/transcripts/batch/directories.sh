#!/usr/bin/env bash
# Data directories: PUT creates the user directory and a read-only WA file beside it, GET, APPEND
# and DICT find the WA by name, PUT refuses an existing name, REPLACE counts its replacements, DROP
# removes entry and file, entries stay in name order, and entries of a library directory carry
# messages, commands and preset options. Bad directory files are refused and left as they were.
set -euo pipefail
kav=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 03:04:05" HOME="$work" TMPDIR="$work"
fail() { echo "FAIL: $*"; exit 1; }
writable() { [ "$(stat -c %A "$1" | cut -c3)" = w ]; }
mkdir prof
printf '$KAVPRO$\nDIR=MYDATA  U%s/mydata.dir\n' "$work" > prof/profile.kav
printf '(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\nc003    5.00    6.50\n' > data.txt
run() { printf 'SET WAARCHIVE ON\n%s\n' "$1" | "$kav" /P=prof/ 2>&1; }
column() { sed -n "$1p" mydata.dir | cut -c"$2"; }

out=$(run '*READ RAW "data.txt" VARS=2
PUT VOTES NODESCRIPTOR')
grep -qx "Creating new user directory:$work/mydata.dir" <<< "$out" || fail "no creation note: $out"
[ -f VOTES.KB ] || fail "no VOTES.KB"
writable VOTES.KB && fail "VOTES.KB writable"
writable mydata.dir && fail "mydata.dir writable"
grep -q 'WA:\*VOTES ' <<< "$out" || fail "WA not named VOTES: $out"
# "O", the first 16 characters of the date layout, the user "?" in 12 columns, the count "   0"
expected=$(printf '$$KAVDIR\n//\n$TABLE\n$VOTES   WA\nF   0*VOTES.KB\nO02:01:202603:04:?              0\n//')
[ "$(cat mydata.dir)" = "$expected" ] || fail "directory after PUT: $(cat -A mydata.dir)"

out=$(run 'ERASE
GET VOTES
APPEND VOTES
DICT VOTES')
grep -q '2 variables read' <<< "$out" || fail "GET: $out"
grep -q 'V=   4R' <<< "$out" || fail "APPEND did not add two variables: $out"
grep -qx 'Dictionnary for WA: VOTES' <<< "$(sed 's/ *$//' <<< "$out")" || fail "DICT heading: $out"
grep -q '#   2     V00002' <<< "$out" || fail "DICT variable lines: $out"
grep -qx '>>> This data set is in the current WA. ' <<< "$out" || fail "DICT first note: $out"
grep -qx ' This list may not correspond to the current WA. (use DESCRIBE)' <<< "$out" || fail "DICT note: $out"

cp mydata.dir before.dir
out=$(run '*READ RAW "data.txt" VARS=2
PUT VOTES')
grep -qx '<212> WA already exists.Use DROP to delete, REPLACE to replace.' <<< "$out" || fail "PUT again: $out"
cmp -s mydata.dir before.dir || fail "refused PUT changed the directory"

run '*READ RAW "data.txt" VARS=2
REPLACE VOTES NOASK' > /dev/null
[ "$(column 6 30-33)" = "   1" ] || fail "first REPLACE count: $(cat -A mydata.dir)"
[ "$(column 6 34-61)" = "02:01:202603:04:?" ] || fail "REPLACE stamp: $(cat -A mydata.dir)"
[ "$(column 6 2-29)" = "02:01:202603:04:?           " ] || fail "creation stamp changed"
run '*READ RAW "data.txt" VARS=2
REPLACE VOTES NOASK' > /dev/null
[ "$(column 6 30-33)" = "   2" ] || fail "second REPLACE count: $(cat -A mydata.dir)"
writable VOTES.KB && fail "replaced VOTES.KB writable"
ls | grep -q '^~' && fail "temporary WA file left: $(ls)"

run '*READ RAW "data.txt" VARS=2
PUT A NODESCRIPTOR
PUT C NODESCRIPTOR
PUT B NODESCRIPTOR' > /dev/null
[ "$(sed -n '4,$p' mydata.dir | grep '^\$' | cut -c2-9 | tr -d ' ' | tr '\n' ' ')" = "A B C VOTES " ] ||
  fail "entry order: $(cat mydata.dir)"
[ "$(grep -c '^//' mydata.dir)" = 2 ] || fail "end records: $(cat mydata.dir)"
[ "$(tail -1 mydata.dir)" = "//" ] || fail "last record"

# Sessions that change the directory at the same time keep each other's entries.
for n in 1 2 3 4; do
  run "*READ RAW \"data.txt\" VARS=2
PUT P$n NODESCRIPTOR" > /dev/null &
done
wait
for n in 1 2 3 4; do grep -q "^\$P$n " mydata.dir || fail "entry P$n lost: $(cat mydata.dir)"; done

out=$(run 'DROP VOTES NOASK
GET VOTES
GET ":VOTES"')
grep -qx '>>> WA dropped.' <<< "$out" || fail "DROP: $out"
[ -e VOTES.KB ] && fail "VOTES.KB still there"
grep -q 'VOTES' mydata.dir && fail "entry still there"
grep -qx '<200> WA not found.' <<< "$out" || fail "GET of dropped WA: $out"
grep -qx '<5> Error in directory name.' <<< "$out" || fail "GET :VOTES: $out"

# A library directory first: its entries are found by GET, but PUT uses the user directory.
run '*READ RAW "data.txt" VARS=2
PUT SAVED NODESCRIPTOR' > /dev/null
printf '$$KAVDIR\n//\n$TABLE\n$MENU    MNU a menu\nMHello from the menu\nCERASE\nO\n$PART    WA  part\nF   0*SAVED.KB\nPVARS=(2,2)\nO\n//\n' > lib.dir
chmod a-w lib.dir
cp lib.dir lib.before
printf '$KAVPRO$\nDIR=LIB     L%s/lib.dir\nDIR=MYDATA  U%s/mydata.dir\n' "$work" "$work" > prof/profile.kav
out=$(run '*READ RAW "data.txt" VARS=2
GET MENU
N
GET PART
PUT LATER NODESCRIPTOR')
grep -qx 'a menu' <<< "$out" || fail "menu descriptor: $out"
grep -qx 'Hello from the menu' <<< "$out" || fail "menu message: $out"
grep -q 'WA erased' <<< "$out" && fail "declined C record ran: $out"
grep -q ' 1 variable appended' <<< "$out" || fail "P record VARS=(2,2): $out"
grep -q '^\$LATER' mydata.dir || fail "PUT did not use the user directory"
cmp -s lib.dir lib.before || fail "library directory changed"

# CATALOG of an existing file beside the directory.
chmod u+w SAVED.KB
cp SAVED.KB OLD.KB
out=$(run 'PUT OLD CATALOG NOASK
PUT OLD2 CATALOG NOASK Z$ WA=100')
grep -q '^\$OLD     WA  .*OLD.KB' mydata.dir || fail "catalogued descriptor: $(cat mydata.dir)"
grep -q '^F   0\*OLD.KB' mydata.dir || fail "catalogued file name: $(cat mydata.dir)"
grep -q 'OLD2' mydata.dir && fail "WA=100 accepted"

# Archives off: DROP is not active.
out=$(printf 'SET WAARCHIVE OFF\nDROP X\n' | "$kav" /P=prof/ 2>&1)
grep -qx '<901> Command not active.' <<< "$out" || fail "DROP with archives off: $out"

# Bad directory files: refused with the messages, left byte for byte as they were.
check_bad() {
  local what=$1 message=$2
  chmod u+w bad.dir 2>/dev/null || true
  cp bad.dir bad.before
  printf '$KAVPRO$\nDIR=BAD     U%s/bad.dir\n' "$work" > prof/profile.kav
  out=$(run "*READ RAW \"data.txt\" VARS=2
GET X
PUT X NODESCRIPTOR")
  grep -q "$message" <<< "$out" || fail "$what: $out"
  cmp -s bad.dir bad.before || fail "$what: directory changed"
}
printf '$$KAVDIX\n//\n$TABLE\n//\n' > bad.dir
check_bad "no header" "<998> header error in directory file"
printf '$$KAVDIR\n//\n$TABLX\n//\n' > bad.dir
check_bad "no table" "<903> directory format error, please report"
printf '$$KAVDIR\n//\n$TABLE\n$A       WA  x\nF   0*A.KB\n' > bad.dir
check_bad "no closing record" "WA_directory: Contact directory manager"
printf '$$KAVDIR\r\n//\r\n$TABLE\r\n$A       WA  x\r\nF   0*A.KB\r\n%090d\r\nO\r\n//\r\n' 0 > bad.dir
check_bad "record over 80" "<903> directory format error, please report"
head -c 300 /dev/urandom > bad.dir
check_bad "garbage" "<988> problem with directory file."
echo ok
