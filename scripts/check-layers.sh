#!/usr/bin/env bash
# Checks the layering of src/: every folder includes only folders below it, and no command family
# includes another family. Names each offending include by file and line; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

# Rank of each folder, bottom to top. Folders of one rank may not include each other.
declare -A rank=(
  [platform]=0
  [records]=1
  [kernel]=2
  [language]=3
  [session]=4 [workarea]=4 [datafiles]=4 [expressions]=4 [output]=4
  [explore]=4 [plots]=4 [dimensional]=4 [cluster]=4 [documents]=4 [toolbox]=4
  [interpreter]=5
)
top=6  # main.cpp

status=0
while IFS= read -r -d '' file; do
  from=${file%%/*}
  if [[ $file == main.cpp ]]; then
    from_rank=$top
  elif [[ -n ${rank[$from]+x} ]]; then
    from_rank=${rank[$from]}
  else
    echo "src/$file: folder '$from' has no rank in scripts/check-layers.sh"
    status=1
    continue
  fi
  while IFS=: read -r line text; do
    target=${text#*\"}
    target=${target%%\"*}
    to=${target%%/*}
    [[ $target == */* ]] || continue
    [[ $to == "$from" ]] && continue
    if [[ -z ${rank[$to]+x} ]]; then
      echo "src/$file:$line: includes \"$target\" from folder '$to', which has no rank"
      status=1
    elif (( rank[$to] >= from_rank )); then
      echo "src/$file:$line: '$from' includes \"$target\", which is not below it"
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort | tr '\n' '\0')
exit $status
