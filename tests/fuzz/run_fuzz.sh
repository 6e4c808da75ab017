#!/usr/bin/env bash
# Fuzzes every reader of outside files (or the readers named) for a while each:
#   tests/fuzz/run_fuzz.sh SECONDS [reader ...]
# Builds the libFuzzer targets with clang into build/fuzz (AddressSanitizer and
# UndefinedBehaviorSanitizer), writes their seeds with the game's own writers,
# then runs each target for SECONDS. The corpus grows in build/fuzz/corpus/<reader>;
# an input that breaks a reader is saved in build/fuzz/finds/<reader>/. Keep a
# find, once mended, as tests/fuzz/regressions/<reader>/<what it broke>: the
# test suite replays that folder.
# VADREL_JOBS limits the parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() { echo "run_fuzz.sh: $*" >&2; exit 2; }

seconds=${1:-}
[[ "$seconds" =~ ^[0-9]+$ ]] || fail "usage: tests/fuzz/run_fuzz.sh SECONDS [reader ...]"
shift
command -v clang++ >/dev/null || fail "the fuzz targets need clang++ (libFuzzer)"
jobs=${VADREL_JOBS:-$(nproc)}
# Absolute: the targets work in a scratch folder of their own.
build=$PWD/build/fuzz
targets=$build/tests/fuzz/targets

echo "==> configuring the fuzz build (clang, libFuzzer)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVADREL_SANITIZE="address;undefined" -DVADREL_FUZZ=ON >/dev/null || fail "configuring failed"
echo "==> building the fuzz targets"
cmake --build "$build" --target vadrel_fuzz -j "$jobs" || fail "building the fuzz targets failed"

readers=("$@")
if [[ ${#readers[@]} -eq 0 ]]; then
  # Every reader the list of tests/fuzz/fuzz_readers.cpp names, each of which
  # must have its target.
  mapfile -t readers < <("$targets/fuzz_seeds" --list) || fail "fuzz_seeds could not list the readers"
  [[ ${#readers[@]} -gt 0 ]] || fail "fuzz_seeds listed no reader"
fi
for reader in "${readers[@]}"; do
  [[ -x "$targets/fuzz_$reader" ]] || fail "no fuzz target for '$reader'"
done

echo "==> writing the seeds"
rm -rf "$build/seeds"
"$targets/fuzz_seeds" "$build/seeds" || fail "writing the seeds failed"

broken=()
for reader in "${readers[@]}"; do
  mkdir -p "$build/corpus/$reader" "$build/finds/$reader"
  echo "==> fuzzing $reader for ${seconds}s"
  if ! "$targets/fuzz_$reader" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
       -artifact_prefix="$build/finds/$reader/" "$build/corpus/$reader" "$build/seeds/$reader" \
       >"$build/finds/$reader.log" 2>&1; then
    broken+=("$reader")
    tail -n 30 "$build/finds/$reader.log"
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/finds/$reader.log" | tr '\n' ' ' || true
  echo
done

if [[ ${#broken[@]} -gt 0 ]]; then
  echo "==> broken: ${broken[*]} (inputs in $build/finds/)"
  exit 1
fi
echo "==> every reader held (${#readers[@]} readers)"
