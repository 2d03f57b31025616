#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Warnings fail the tests' build; a plain build only shows them.
export WARNINGS_AS_ERRORS="${WARNINGS_AS_ERRORS:-ON}"
install_packages
configure_and_build
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
