#!/usr/bin/env bash
# The tests whose code runs threads of its own (CTest label "tsan"), built
# with ThreadSanitizer in build-tsan/: only their binaries and what they
# need are built. Any report fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

export BUILD_DIR="${BUILD_DIR:-$ROOT/build-tsan}" SANITIZE_THREAD=ON BUILD_BENCHMARKS=OFF
export WARNINGS_AS_ERRORS="${WARNINGS_AS_ERRORS:-ON}" BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
export BUILD_TARGET=tsan_tests
install_packages
configure_and_build
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
cd "$BUILD_DIR"
# The sanitizer needs the fixed address layout that a randomised one may
# not leave it; setarch turns the randomisation off for this run alone.
run=()
if command -v setarch > /dev/null && setarch "$(uname -m)" -R true 2> /dev/null; then
  run=(setarch "$(uname -m)" -R)
fi
"${run[@]}" ctest --output-on-failure --parallel "$(nproc)" --timeout 300 -L tsan
