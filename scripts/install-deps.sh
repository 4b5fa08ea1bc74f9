#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing (clang 16 and
# its runtime libraries build the fuzz targets: libFuzzer with the sanitizers; llvm 16's
# symbolizer names the source lines in their reports). The desktop game needs SDL2 and
# SDL2_mixer, OpenGL and EGL with Mesa's drivers (llvmpipe draws where there is no GPU, and
# offscreen for the rendering tests), stb (fonts, images, PNG screenshots), tinyobjloader
# and the DejaVu font; its window test runs in Xvfb driven by xdotool (xprop reads the
# window's icon). Web links open through xdg-open (xdg-utils). The icons are drawn from
# their SVG by rsvg-convert (librsvg2-bin); the package test builds the .deb (dpkg-dev's
# dpkg-shlibdeps) and validates its desktop entry (desktop-file-utils), metainfo (appstream)
# and man page (groff-base).
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config ccache
          libbullet-dev libsqlite3-dev nlohmann-json3-dev libglm-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
          clang-16 libclang-rt-16-dev llvm-16
          libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl-dev libegl-dev
          libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libstb-dev libtinyobjloader-dev
          fonts-dejavu-core xvfb xdotool x11-utils xdg-utils
          librsvg2-bin dpkg-dev desktop-file-utils appstream groff-base)
# `install-deps.sh web`: also the web build's (docs/web.md): emscripten, the tools that unpack
# Debian source packages and make SQLite's amalgamation, node for the browser tests, chromium.
if [ "${1:-}" = web ]; then
  packages+=(emscripten dpkg-dev tcl chromium)
  # A node and npm from elsewhere (NodeSource) serve as well as Debian's.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
