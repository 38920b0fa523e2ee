#!/usr/bin/env bash
# The probe of the route check: the check run on the probe objects (tests/routes/route_probe*.cpp,
# built with the build's own flags) must fail, name every symbol that a "names:" comment of the
# probe sources marks, and match every symbol row of the table.
# Arguments: the table, the file listing the probe objects, the unprobed rows' pattern (or "").
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
table=$1
objects=$2
unprobed=$3
fail() { echo "FAIL: $*"; exit 1; }

args=(--every-row)
[ -n "$unprobed" ] && args+=(--unprobed "$unprobed")
out=$(python3 "$here/../../scripts/check-routes.py" "$table" "${args[@]}" "@$objects")
status=$?
[ "$status" = 1 ] || fail "the check passed the probe (status $status): $out"
grep -q '^no object refers to a symbol of' <<< "$out" && fail "rows the probe does not prove: $(grep '^no object' <<< "$out")"
missing=0
while IFS= read -r marked; do
  [ -n "$unprobed" ] && [[ $marked =~ $unprobed ]] && continue
  if ! grep -qE "^[^:]*route_probe[^:]*: refers to (${marked}) " <<< "$out" &&
    ! grep -qE "^[^:]*route_probe[^:]*: refers to [^[]*(${marked})" <<< "$out"; then
    echo "not named: $marked"
    missing=1
  fi
done < <(cat "$here"/route_probe*.cpp "$here"/route_probe*.hpp | grep -o '// names: .*' | sed 's|^// names: ||')
[ "$missing" = 0 ] || fail "the check does not name every probe: $out"
echo ok
