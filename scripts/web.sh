#!/usr/bin/env bash
# Builds the web game (or reuses its build) and serves it on 127.0.0.1, printing the address
# to open; Ctrl-C stops it. `--host 0.0.0.0` serves it to the network as well, to open on a
# phone. `--port N` asks for a port (default 8844; a free one when taken). docs/web.md.
set -euo pipefail
cd "$(dirname "$0")/.."
host=127.0.0.1
port=8844
while [[ $# -gt 0 ]]; do
  case "$1" in
    --host) host=${2:?--host needs an address}; shift 2 ;;
    --port) port=${2:?--port needs a number}; shift 2 ;;
    -h|--help) sed -n '2,4p' "$0" | sed 's/^# //'; exit 0 ;;
    *) echo "scripts/web.sh: unknown argument '$1' (--host ADDRESS, --port N)" >&2; exit 2 ;;
  esac
done
web/install-web-deps.sh
site=$(web/build.sh | tail -1)
exec node web/serve.mjs "$site" --host "$host" --port "$port"
