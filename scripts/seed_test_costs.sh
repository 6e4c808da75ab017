#!/usr/bin/env bash
# A fresh build tree has no record of how long each test suite ran, and ctest
# would start the suites in the order it lists them, perhaps a long one last.
# This copies the checked-in record (tests/ctest_costs.txt) into a tree that
# has none, so ctest starts the longest suites first.
#   scripts/seed_test_costs.sh [build tree]      default: build/test
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
costs="${1:-$src/build/test}/Testing/Temporary/CTestCostData.txt"
if [[ ! -f "$costs" ]]; then
  mkdir -p "$(dirname "$costs")"
  cp "$src/tests/ctest_costs.txt" "$costs"
fi
