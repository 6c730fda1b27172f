#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, every test program
# that starts threads under ThreadSanitizer, the window tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target.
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
  # scans, concurrent store writers, log writers, the scheduler's thread, the update and
  # feedback requests, and the windows' background work. Add a program here when its tests
  # start threads. The end-to-end tests run the program itself, so it is built with them.
  tsan_programs="engine session platform log app scheduler online gui"
  source_dir=$(pwd)
  step="the ThreadSanitizer build"
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan --target corvane $(printf '%s_tests ' $tsan_programs)
  # Some tests fork a child that starts threads before it runs another program; the
  # suppressions are for what Qt and glibc synchronise out of ThreadSanitizer's sight.
  for program in $tsan_programs; do
    step="${program}_tests under ThreadSanitizer"
    (cd build-tsan &&
      TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 second_deadlock_stack=1 suppressions=$source_dir/tests/tsan-qt.supp" \
        QT_QPA_PLATFORM=offscreen CORVANE_PROGRAM="$PWD/corvane" \
        CORVANE_SOURCE_DIR="$source_dir" "tests/${program}_tests" --gtest_brief=1)
  done
  verdict+=("ThreadSanitizer $(echo $tsan_programs | wc -w) programs")
else
  verdict+=("ThreadSanitizer skipped")
fi

if [ "${CORVANE_SKIP_ASAN:-0}" != 1 ]; then
  # The windows under AddressSanitizer and UndefinedBehaviorSanitizer: a window that outlives
  # what it shows, or a result posted to a window that has gone, shows here.
  source_dir=$(pwd)
  step="the AddressSanitizer build"
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target corvane gui_tests
  step="gui_tests under AddressSanitizer"
  (cd build-asan &&
    # Leaks are not looked for: fontconfig and the Qt plugins keep their caches to the end.
    ASAN_OPTIONS="detect_leaks=0 abort_on_error=1" \
      UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" QT_QPA_PLATFORM=offscreen \
      CORVANE_PROGRAM="$PWD/corvane" CORVANE_SOURCE_DIR="$source_dir" \
      tests/gui_tests --gtest_brief=1)
  verdict+=("AddressSanitizer window tests")
else
  verdict+=("AddressSanitizer skipped")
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
