#!/usr/bin/env bash
# Lists, one a line and sorted, every prompt text that the sources pass as a literal to the prompt
# routines (prompt_input, prompt_bounded_line and the entry prompts' ask_padded). The prompt
# table test compares it with its table.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
grep -rhoPz '(?s)\b(prompt_input|prompt_bounded_line|ask_padded)\(\s*(?:[a-z_0-9]+,\s*)?"(?:[^"\\]|\\.)*"' \
  "$root/src" --include='*.cpp' |
  tr '\0' '\n' | sed -E 's/^[a-z_]+\(\s*([a-z_0-9]+,\s*)?"//; s/"$//' | LC_ALL=C sort -u
