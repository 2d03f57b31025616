#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job: the Pelmar SMS
# desktop in a program folder of its own with empty databases, its gateway
# control registered into a demo registry, talking over HTTPS to the gateway
# simulator with a demo account and credit. Compose, send ("Invia") and
# refresh ("Verifica la notifica") at once; delivery states move on by
# themselves every DEMO_STATE_STEP_MS milliseconds (default 20000).
#
#   scripts/demo.sh          the desktop program (a window; without a display,
#                            one offscreen run that saves a picture of it)
#   scripts/demo.sh host     the control alone, driven by the automation host
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

MODE="${1:-pelmar}"
install_packages
configure_and_build
echo "Build ready in $BUILD_DIR."

DEMO_DIR="$BUILD_DIR/demo"
PROGRAM_DIR="$DEMO_DIR/Pelmar"
rm -rf "$DEMO_DIR"
mkdir -p "$DEMO_DIR/config" "$DEMO_DIR/run" "$PROGRAM_DIR"
chmod 700 "$DEMO_DIR/run"
export REGISTRY_FILE="$DEMO_DIR/registry.ini"
export XDG_CONFIG_HOME="$DEMO_DIR/config"
export XDG_RUNTIME_DIR="$DEMO_DIR/run"
export ORVANTA_CONFIG="$DEMO_DIR/Orvanta.ini"
unset PELMAR_CONFIG http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY || true

DEMO_USER=demo
DEMO_PASSWORD=demo-password
DEMO_CREDIT=25
SERIAL=DEMO0SERIAL000000001

# The gateway simulator stands in for the gateway service, over HTTPS on loopback.
"$BUILD_DIR/bin/gateway-sim" --user "$DEMO_USER" --password "$DEMO_PASSWORD" --credit "$DEMO_CREDIT" \
  --flags SSS --serial "$SERIAL" --state-step-ms "${DEMO_STATE_STEP_MS:-20000}" \
  --ready-file "$DEMO_DIR/sim.ready" >"$DEMO_DIR/sim.log" 2>&1 &
SIM_PID=$!
trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -s "$DEMO_DIR/sim.ready" ]] && break; sleep 0.1; done
if [[ ! -s "$DEMO_DIR/sim.ready" ]]; then
  echo "The gateway simulator did not start; see $DEMO_DIR/sim.log" >&2
  exit 1
fi
SIM_READY=$(cat "$DEMO_DIR/sim.ready")
HTTPS_PORT=$(grep -o 'https_port=[0-9]*' <<<"$SIM_READY" | cut -d= -f2)
SIM_CERT=$(grep -o 'cert=[^ ]*' <<<"$SIM_READY" | cut -d= -f2-)

# The control's settings: the gateway host, the client serial and the CA
# file that vouches for the simulator's self-signed certificate.
cat > "$ORVANTA_CONFIG" <<INI
[Gateway]
Host=127.0.0.1:$HTTPS_PORT
Serial=$SERIAL
CAFile=$SIM_CERT
[Service]
WebHost=127.0.0.1
SupportMail=support@example.invalid
INI

"$BUILD_DIR/bin/regsvr" "$BUILD_DIR/bin/libOrvanta.so"

if [[ "$MODE" == "host" ]]; then
  SCRIPT=$(cat <<HOST
' The control, created by its ProgID through the demo registry.
new ctl Orvanta.OrvantaActiveX
get ctl.Version
put ctl.UserName = "$DEMO_USER"
put ctl.Password = "$DEMO_PASSWORD"
put ctl.ZMRcode = "ABCDE12345"
' The gateway simulator answers over HTTPS: the connection test, then the credit.
call ctl.TestConnection
call ctl.GetCredit
let queue = ctl.MessagesToSend
get queue.Count
release queue
release ctl
HOST
)
  echo "--- automation host script ---"
  echo "$SCRIPT"
  echo "--- answers ---"
  echo "$SCRIPT" | "$BUILD_DIR/bin/automation-host"
  exit 0
fi

# The program folder: the program, its empty databases, its settings and the
# demo account. The program finds all of them beside itself.
cp "$BUILD_DIR/bin/Pelmar" "$BUILD_DIR/bin/DBSMS.MDB" "$BUILD_DIR/bin/RUBRICA.MDB" "$PROGRAM_DIR/"
cat > "$PROGRAM_DIR/Pelmar.ini" <<INI
[Gateway]
ApplicationCode=ABCDE12345
INI
# The account file in the form earlier versions wrote; the program reads it,
# and "Configurazione > Account" writes it back protected.
printf '%s\r\n%s\r\n' "$DEMO_USER" "$DEMO_PASSWORD" > "$PROGRAM_DIR/ACCOUNT.DAT"
chmod 600 "$PROGRAM_DIR/ACCOUNT.DAT"

echo "Program folder: $PROGRAM_DIR"
echo "Gateway simulator: https://127.0.0.1:$HTTPS_PORT (account $DEMO_USER, credit $DEMO_CREDIT)"
echo "Messages the simulator received: curl -s http://127.0.0.1:$(grep -o 'http_port=[0-9]*' <<<"$SIM_READY" | cut -d= -f2)/sim/orders"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display: one offscreen run, its picture in $DEMO_DIR/pelmar.png"
  QT_QPA_PLATFORM=offscreen PELMAR_SCREENSHOT="$DEMO_DIR/pelmar.png" "$PROGRAM_DIR/Pelmar"
  cat "$DEMO_DIR/pelmar.png.txt"
  exit 0
fi
"$PROGRAM_DIR/Pelmar"
