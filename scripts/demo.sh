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

# The gateway simulator stands in for the gateway service, over HTTPS on loopback.
"$BUILD_DIR/bin/gateway-sim" --user demo --password demo-password --credit 25 \
  --serial DEMO0SERIAL000000001 --ready-file "$DEMO_DIR/sim.ready" >/dev/null &
SIM_PID=$!
trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -s "$DEMO_DIR/sim.ready" ]] && break; sleep 0.1; done
SIM_READY=$(cat "$DEMO_DIR/sim.ready")
HTTPS_PORT=$(grep -o 'https_port=[0-9]*' <<<"$SIM_READY" | cut -d= -f2)
SIM_CERT=$(grep -o 'cert=[^ ]*' <<<"$SIM_READY" | cut -d= -f2-)

cat > "$ORVANTA_CONFIG" <<INI
[Gateway]
Host=127.0.0.1:$HTTPS_PORT
Serial=DEMO0SERIAL000000001
CAFile=$SIM_CERT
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
' The gateway simulator answers over HTTPS: the connection test, then the credit.
call ctl.TestConnection
call ctl.GetCredit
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
