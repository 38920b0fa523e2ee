#!/usr/bin/env bash
# The print tool PR hands its print file to the print-command template of the profile: a stand-in
# print program records its arguments and copies the file it was given; the print file is gone
# afterwards. A failing program leaves status 1 and no print file behind.
set -euo pipefail
kav=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KAV_TEST_CLOCK="2026-01-02 14:05:09" HOME="$work" TMPDIR="$work"
fail() { echo "FAIL: $*"; exit 1; }

cat > printer.sh << EOF
#!/bin/sh
{ echo "\$#"; for a in "\$@"; do echo "\$a"; done; } > "$work/printer.log"
for a in "\$@"; do last=\$a; done
cp -- "\$last" "$work/printed.txt"
[ ! -e "$work/fail" ]
EOF
chmod +x printer.sh
mkdir prof
cat > prof/profile.kav << 'EOF'
$KAVPRO$
SPR=DEFAULT  ./printer.sh -x &F&
PFP=         XBefore
PFE=         XThe end
EOF
printf 'first line\nsecond line\n' > in.txt
out=$(printf 'TO PR in.txt\n' | "$kav" /P=prof/ 2>&1)
grep -qx 'File printed on         ' <<< "$out" || fail "message: $out"
grep -q 'Lines            2 Pages            1' <<< "$out" || fail "report: $out"
[ "$(head -1 printer.log)" = "2" ] && [ "$(sed -n 2p printer.log)" = "-x" ] || fail "arguments: $(cat printer.log)"
printed=$(sed -n 3p printer.log)
[ -e "$printed" ] && fail "print file left: $printed"
# Prologue, header with the page-break character, an empty line, the records, the epilogue.
[ "$(head -1 printed.txt)" = "Before" ] || fail "prologue: $(cat printed.txt)"
[ "$(sed -n 2p printed.txt | cut -c1-17)" = "$(printf '\fFile in.txt     ')" ] || fail "header: $(cat -A printed.txt)"
[ "$(sed -n 4,5p printed.txt)" = "$(printf 'first line\nsecond line')" ] || fail "records: $(cat printed.txt)"
[ "$(tail -1 printed.txt)" = "The end" ] || fail "epilogue: $(cat printed.txt)"

# The print program fails: the tool stops with status 1 (the batch-style run of a single tool line
# from normal mode keeps going) and no print file is left in the current directory.
touch fail
out=$(printf 'TO PR in.txt\n' | "$kav" /P=prof/ 2>&1)
rm fail
grep -q 'File printed on' <<< "$out" && fail "failed print reported as printed: $out"
ls K* 2>/dev/null && fail "print file left in the current directory"
echo ok
