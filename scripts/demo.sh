#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_packages
configure_and_build
echo "Build ready in $BUILD_DIR."
