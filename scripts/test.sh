#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, every test program
# that starts threads under ThreadSanitizer, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

# The last line says how it all went: "all passed: ..." or the step that failed.
step="installing the dependencies"
trap 'status=$?; [ $status = 0 ] || echo "FAILED ($status): $step"' EXIT
verdict=()

scripts/install-deps.sh
step="the build"
cmake --preset default >/dev/null
cmake --build --preset default
step="ctest"
ctest_log=$(mktemp)
ctest --preset default -j2 | tee "$ctest_log"
verdict+=("ctest $(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$ctest_log")")
rm -f "$ctest_log"

if [ "${CORVANE_SKIP_TSAN:-0}" != 1 ]; then
  # The test programs whose tests start threads: action runs and their windows' relay, summary
  # scans, concurrent store writers, log writers, the scheduler's thread. Add a program here
  # when its tests start threads. The end-to-end tests run the program itself, so it is built
  # with them.
  tsan_programs="engine session platform log app scheduler"
  source_dir=$(pwd)
  step="the ThreadSanitizer build"
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan --target corvane $(printf '%s_tests ' $tsan_programs)
  for program in $tsan_programs; do
    step="${program}_tests under ThreadSanitizer"
    (cd build-tsan &&
      TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" CORVANE_PROGRAM="$PWD/corvane" \
        CORVANE_SOURCE_DIR="$source_dir" "tests/${program}_tests" --gtest_brief=1)
  done
  verdict+=("ThreadSanitizer $(echo $tsan_programs | wc -w) programs")
else
  verdict+=("ThreadSanitizer skipped")
fi

if [ "${CORVANE_SKIP_FUZZ:-0}" != 1 ] && [ -n "$(ls fuzz/*_fuzz.cpp 2>/dev/null)" ]; then
  step="the fuzz targets"
  scripts/fuzz.sh 20
  verdict+=("fuzz $(ls fuzz/*_fuzz.cpp | wc -l) targets")
else
  verdict+=("fuzz skipped")
fi

line="all passed:"
for part in "${verdict[@]}"; do line+=" $part,"; done
echo "${line%,}"
