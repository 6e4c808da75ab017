#!/usr/bin/env bash
# Lists the tracked sources that differ from the house style in .clang-format;
# with --fix, rewrites them in place. Exits non-zero when a file differs.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null 2>&1 || { echo "check_format: clang-format is missing; scripts/setup.sh installs it" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P"$(nproc)" -n50 clang-format -i
  exit 0
fi
# A file that differs is only a warning to clang-format; a failure of its
# own (a style key it does not know, a file it cannot read) must not pass.
status=0
output=$(printf '%s\0' "${files[@]}" | xargs -0 -P"$(nproc)" -n50 clang-format --dry-run 2>&1) || status=$?
if [[ $status -ne 0 ]]; then
  echo "check_format: clang-format failed (exit $status):" >&2
  grep -v ': warning: code should be clang-formatted' <<<"$output" | grep -v '^ ' | head -20 >&2 || true
  exit 2
fi
differing=$(grep -o '^[^:]*:[0-9]*:[0-9]*: warning' <<<"$output" | cut -d: -f1 | sort -u || true)
if [[ -n "$differing" ]]; then
  echo "check_format: these files differ from .clang-format (scripts/check_format.sh --fix rewrites them):"
  echo "$differing"
  exit 1
fi
echo "check_format: every source follows .clang-format"
