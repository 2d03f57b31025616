#!/usr/bin/env bash
# The tests whose code runs threads of its own (CTest label "tsan"), built
# with ThreadSanitizer in build-tsan/: only their binaries and what they
# need are built. Any report fails the run.
set -euo pipefail

# The sanitizer needs an address layout that a fully randomised one may not
# leave it: the whole run (the build lists each binary's tests by running
# it) goes without the randomisation, where setarch can turn it off.
if [ -z "${TSAN_FIXED_LAYOUT:-}" ] && command -v setarch > /dev/null &&
  setarch "$(uname -m)" -R true 2> /dev/null; then
  export TSAN_FIXED_LAYOUT=1
  exec setarch "$(uname -m)" -R bash "${BASH_SOURCE[0]}" "$@"
fi

# Before setup.sh, which takes build/ when nothing else is named.
BUILD_DIR="${BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-tsan}"
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
export BUILD_DIR SANITIZE_THREAD=ON BUILD_BENCHMARKS=OFF
export WARNINGS_AS_ERRORS="${WARNINGS_AS_ERRORS:-ON}" BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
export BUILD_TARGET=tsan_tests
install_packages
configure_and_build
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 -L tsan
