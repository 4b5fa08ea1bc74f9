#!/usr/bin/env bash
# What the web build and its browser tests need: the Debian packages (scripts/install-deps.sh
# web), a deb-src entry for the same archive and suites the machine installs from (so
# web/build-deps.sh can fetch the libraries' sources), and the pinned puppeteer-core
# (web/package-lock.json) in web/node_modules.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
if ! apt-get source --simulate --download-only bullet >/dev/null 2>&1; then
  src=/etc/apt/sources.list.d/melondrive-deb-src.sources
  echo "install-web-deps: adding $src (deb-src of the archive in use)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # The same entries as the binary ones, for sources.
    sed -n 's/^Types: deb$/Types: deb-src/p; /^Types:/!p' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/melondrive-deb-src.list >/dev/null
  else
    echo "install-web-deps: no Debian source list found to add deb-src entries to" >&2
    exit 1
  fi
  $sudo apt-get update -qq
fi

if [ ! -d web/node_modules/puppeteer-core ]; then
  (cd web && npm ci --no-audit --no-fund --silent)
fi
