#!/usr/bin/env bash
# Writes big.txt into the directory given (default: the current one): the format line (100F8.2)
# and 3000 records of 100 values, normally scattered about 100 with an SD of 15, every 97th case
# 120 higher (a tail of outliers). The draws come from a fixed linear congruential generator, so
# every machine writes the same file; each field begins with a blank, so that free-field readers
# take it too.
set -euo pipefail
dir=${1:-.}
awk 'BEGIN {
  seed = 59
  print "(100F8.2)"
  for (c = 1; c <= 3000; c++) {
    line = ""
    for (v = 1; v <= 100; v++) {
      seed = (seed * 48271) % 2147483647; u1 = seed / 2147483647
      seed = (seed * 48271) % 2147483647; u2 = seed / 2147483647
      x = 100 + 15 * sqrt(-2 * log(u1)) * cos(6.283185307179586 * u2)
      if (c % 97 == 0) x += 120
      line = line sprintf("%8.2f", x)
    }
    print line
  }
}' > "$dir/big.txt"
