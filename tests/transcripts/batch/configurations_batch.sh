#!/usr/bin/env bash
# In a batch run a finished ANDREWS dialogue (the command file ends it with an empty line) is no
# failure: the job goes on; a refused configuration option ends it.
set -euo pipefail
source "$(dirname "$0")/lib/session.bash" "$1"

printf "'a' 1 0 2\n'b' 0 1 1\n'c' 1 1 0\n" > three.txt
printf '*READ RAW "three.txt" VARS=3\nC2 1-3 STORE "pts"\nMDIAGNOSTIC ANDREWS\na b\n\n\nC2 INFO\nC2 5 SHOW\nC2 INFO\n' > jobs.cmd
"$kav" jobs.cmd < /dev/null > /dev/null && fail "refused SHOW exited with status 0"
grep -q "Andrew's plot for:a    \"a\" b    \"b\"" jobs.LIS || fail "no curves: $(cat jobs.LIS)"
[ "$(grep -c 'C2 :pts' jobs.LIS)" = 1 ] || fail "job did not go on after ANDREWS, or ran past SHOW: $(cat jobs.LIS)"
grep -q 'KAV aborted (batch mode)' jobs.LIS || fail "no abort: $(cat jobs.LIS)"
echo ok
