#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the engine
# under ThreadSanitizer, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j2

if [ "${CORVANE_SKIP_TSAN:-0}" != 1 ]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan --target engine_tests
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan/tests/engine_tests --gtest_brief=1
fi

if [ "${CORVANE_SKIP_FUZZ:-0}" != 1 ] && [ -n "$(ls fuzz/*_fuzz.cpp 2>/dev/null)" ]; then
  scripts/fuzz.sh 20
fi
