#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job: the Orvanta control
# registered into a demo registry and driven by the automation host.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_packages
configure_and_build
echo "Build ready in $BUILD_DIR."

DEMO_DIR="$BUILD_DIR/demo"
rm -rf "$DEMO_DIR"
mkdir -p "$DEMO_DIR/config"
export REGISTRY_FILE="$DEMO_DIR/registry.ini"
export XDG_CONFIG_HOME="$DEMO_DIR/config"
export ORVANTA_CONFIG="$DEMO_DIR/Orvanta.ini"
cat > "$ORVANTA_CONFIG" <<'INI'
[Gateway]
Host=127.0.0.1
Serial=DEMO0SERIAL000000001
CAFile=
[Service]
WebHost=127.0.0.1
SupportMail=support@example.invalid
INI

"$BUILD_DIR/bin/regsvr" "$BUILD_DIR/bin/libOrvanta.so"

SCRIPT=$(cat <<'HOST'
' The control, created by its ProgID through the demo registry.
new ctl Orvanta.OrvantaActiveX
get ctl.Version
put ctl.UserName = "demo"
put ctl.Password = "demo-password"
put ctl.ZMRcode = "ABCDE12345"
get ctl.ZMRcode
get ctl.ErrCode
' A code with blanks around it is refused: ErrCode tells, no error is raised.
put ctl.ZMRcode = " ABCDE12345 "
get ctl.ErrCode
get ctl.ErrDescription
get ctl.#0x68030012
get ctl.ErrCode
let queue = ctl.MessagesToSend
get queue.Count
get ctl.UserName
release queue
release ctl
HOST
)
echo "--- automation host script ---"
echo "$SCRIPT"
echo "--- answers ---"
echo "$SCRIPT" | "$BUILD_DIR/bin/automation-host"
