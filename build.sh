#!/usr/bin/env bash
# One entry point for people and CI:
#   ./build.sh game   install what is missing, build the game and start it
#   ./build.sh test   install what is missing, build the test configuration and run every test
# VADREL_JOBS limits the parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")"

step() { echo "==> $*"; }
fail() { echo "build.sh: $*" >&2; exit 1; }

jobs=${VADREL_JOBS:-$(nproc)}

case "${1:-}" in
  game)
    shift
    step "checking packages"
    ./scripts/setup.sh || fail "package set-up failed"
    step "configuring (release)"
    cmake --preset release >/dev/null || fail "configuring the release build failed"
    step "building the game"
    cmake --build --preset release --target vadrel vadrel_s -j "$jobs" || fail "building the game failed"
    step "starting vadrel"
    exec build/release/game/vadrel "$@"
    ;;
  test)
    step "checking packages"
    ./scripts/setup.sh || fail "package set-up failed"
    step "checking the house style"
    ./scripts/check_format.sh || fail "sources differ from the house style (scripts/check_format.sh --fix)"
    step "configuring (test: AddressSanitizer, UndefinedBehaviorSanitizer)"
    cmake --preset test >/dev/null || fail "configuring the test build failed"
    step "building"
    cmake --build --preset test -j "$jobs" || fail "building the tests failed"
    if [[ -n "${VADREL_TSAN:-}" ]]; then
      step "building and running the ThreadSanitizer tests"
      cmake --preset tsan >/dev/null || fail "configuring the tsan build failed"
      cmake --build --preset tsan -j "$jobs" || fail "building the tsan tests failed"
      ctest --preset tsan -j "$jobs" --no-tests=ignore || fail "ThreadSanitizer tests failed"
    fi
    step "running the tests"
    ./scripts/seed_test_costs.sh build/test
    exec ctest --preset test -j "$jobs"
    ;;
  *)
    echo "usage: ./build.sh game|test" >&2
    exit 2
    ;;
esac
