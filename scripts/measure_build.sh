#!/usr/bin/env bash
# Times what CI meets on a two-core machine: a fresh clone of a commit (the
# current one unless named), the test configuration built with two jobs and
# without ccache, then every test.
#   scripts/measure_build.sh [commit]                 two jobs on any cores
#   VADREL_MEASURE_CPUS=6,7 scripts/measure_build.sh  pinned to cores 6 and 7
# Uncommitted changes are not measured. The clone is removed afterwards unless
# a step fails or VADREL_MEASURE_KEEP is set, so its logs can be read.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
rev=$(git -C "$src" rev-parse "${1:-HEAD}^{commit}")
work=$(mktemp -d "${TMPDIR:-/tmp}/vadrel_measure.XXXXXX")
pin=()
[[ -n "${VADREL_MEASURE_CPUS:-}" ]] && pin=(taskset -c "$VADREL_MEASURE_CPUS")
export CCACHE_DISABLE=1

fail() { echo "measure_build: $1 failed; logs in $work" >&2; exit 1; }
seconds() { date +%s.%N; }
minutes() { awk -v s="$1" 'BEGIN { printf "%dm%04.1fs", s / 60, s - 60 * int(s / 60) }'; }

git clone -q "$src" "$work/vadrel"
git -C "$work/vadrel" checkout -q "$rev"
cd "$work/vadrel"

cmake --preset test >"$work/configure.log" 2>&1 || fail "configuring"
t0=$(seconds)
"${pin[@]}" cmake --build --preset test -j 2 >"$work/build.log" 2>&1 || fail "building"
t1=$(seconds)
scripts/seed_test_costs.sh build/test
"${pin[@]}" ctest --preset test -j 2 >"$work/ctest.log" 2>&1 || fail "testing"
t2=$(seconds)

build=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
tests=$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')
echo "commit $rev"
echo "build  $(minutes "$build")"
echo "tests  $(minutes "$tests")  ($(grep -Eo '[0-9]+ tests failed out of [0-9]+|[0-9]+% tests passed.*' "$work/ctest.log" | head -1))"
echo "total  $(minutes "$(awk -v a="$build" -v b="$tests" 'BEGIN { print a + b }')")"
if [[ -n "${VADREL_MEASURE_KEEP:-}" ]]; then echo "kept   $work"; else rm -rf "$work"; fi
