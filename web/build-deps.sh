#!/usr/bin/env bash
# Builds the libraries the web game links (Bullet, SQLite, SDL2, SDL2_mixer) with Debian's
# emscripten from Debian's own source packages, once, into a cache folder named after the
# pinned versions. Later builds and CI reuse it; it is rebuilt from nothing when absent.
#   web/build-deps.sh            build when missing, print the folder
#   web/build-deps.sh --dir      only print the folder
# Needs a deb-src entry for the machine's Debian archive (web/install-web-deps.sh adds it).
set -euo pipefail

# Pinned: the versions of Debian bookworm the desktop build links, and the compiler.
BULLET=3.24+dfsg-2
SQLITE=3.40.1-2+deb12u2
SDL2=2.26.5+dfsg-1
MIXER=2.6.2+dfsg-2
EMSCRIPTEN=3.1.6
# The same floating-point rules as the desktop tree, so replays agree (docs/web.md).
FLAGS="-O2 -ffp-contract=off"

KEY="emscripten-${EMSCRIPTEN}_bullet-${BULLET}_sqlite3-${SQLITE}_sdl2-${SDL2}_mixer-${MIXER}"
CACHE="${MD_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/melondrive/web-deps/$KEY}"

if [[ "${1:-}" == "--dir" ]]; then echo "$CACHE"; exit 0; fi
if [[ -f "$CACHE/.complete" ]]; then echo "$CACHE"; exit 0; fi

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
have=$(emcc --version 2>/dev/null | head -1 | grep -o '[0-9]\+\.[0-9]\+\.[0-9]\+' | head -1 || true)
if [[ "$have" != "$EMSCRIPTEN" ]]; then
  echo "web/build-deps.sh: emscripten $EMSCRIPTEN is needed, found '${have:-none}' (apt-get install emscripten)" >&2
  exit 1
fi
JOBS=${MD_JOBS:-2}
WORK="$CACHE.partial"
rm -rf "$WORK"
mkdir -p "$WORK/src" "$WORK/prefix/include" "$WORK/prefix/lib"
PREFIX="$WORK/prefix"
cd "$WORK/src"

echo "web/build-deps.sh: fetching Debian sources into $WORK/src" >&2
apt-get source --download-only "bullet=$BULLET" "sqlite3=$SQLITE" "libsdl2=$SDL2" "libsdl2-mixer=$MIXER" >fetch.log 2>&1 || {
  cat fetch.log >&2
  echo "web/build-deps.sh: apt-get source failed: is there a deb-src entry? (web/install-web-deps.sh)" >&2
  exit 1
}
for dsc in *.dsc; do dpkg-source -x "$dsc" >/dev/null; done

# SDL2: its emscripten target (WebGL, WebAudio, touch and html5 events).
echo "web/build-deps.sh: SDL2 $SDL2" >&2
emcmake cmake -S libsdl2-2.26.5+dfsg -B b-sdl2 -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$FLAGS" \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DSDL_THREADS=OFF >b-sdl2.log 2>&1 || { tail -30 b-sdl2.log >&2; exit 1; }
cmake --build b-sdl2 -j "$JOBS" >>b-sdl2.log 2>&1 && cmake --install b-sdl2 >>b-sdl2.log 2>&1 || { tail -30 b-sdl2.log >&2; exit 1; }

# SDL2_mixer without any decoder: the game's clips are made by its own synthesiser.
echo "web/build-deps.sh: SDL2_mixer $MIXER" >&2
emcmake cmake -S libsdl2-mixer-2.6.2+dfsg -B b-mixer -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$FLAGS" \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" \
  -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=OFF -DSDL2MIXER_SDL2_REQUIRED_VERSION=2.0.9 \
  >b-mixer.log 2>&1 || { tail -30 b-mixer.log >&2; exit 1; }
cmake --build b-mixer -j "$JOBS" >>b-mixer.log 2>&1 && cmake --install b-mixer >>b-mixer.log 2>&1 || { tail -30 b-mixer.log >&2; exit 1; }

# Bullet: single precision like Debian's libbullet-dev, only the three libraries the game links.
echo "web/build-deps.sh: Bullet $BULLET" >&2
emcmake cmake -S bullet-3.24+dfsg -B b-bullet -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_C_FLAGS="$FLAGS" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=OFF >b-bullet.log 2>&1 || { tail -30 b-bullet.log >&2; exit 1; }
cmake --build b-bullet -j "$JOBS" --target BulletDynamics BulletCollision LinearMath >>b-bullet.log 2>&1 || {
  tail -30 b-bullet.log >&2
  exit 1
}
find b-bullet -name 'lib*.a' -exec cp {} "$PREFIX/lib/" \;
(cd bullet-3.24+dfsg/src && find . -name '*.h' -exec install -D -m 644 {} "$PREFIX/include/bullet/{}" \;)

# SQLite: the amalgamation made from Debian's tree (tclsh, natively), compiled by emcc.
# No threads and no memory-mapped I/O in the browser; the rest as on the desktop.
echo "web/build-deps.sh: SQLite $SQLITE" >&2
(cd sqlite3-3.40.1 && ./configure --disable-tcl >../sqlite.log 2>&1 && make sqlite3.c >>../sqlite.log 2>&1) || {
  tail -30 sqlite.log >&2
  exit 1
}
emcc $FLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_MAX_MMAP_SIZE=0 -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
  -c sqlite3-3.40.1/sqlite3.c -o sqlite3.o
emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o
cp sqlite3-3.40.1/sqlite3.h sqlite3-3.40.1/sqlite3ext.h "$PREFIX/include/"

rm -rf "$WORK/src"
echo "bullet $BULLET, sqlite3 $SQLITE, libsdl2 $SDL2, libsdl2-mixer $MIXER, emscripten $EMSCRIPTEN" >"$WORK/VERSIONS"
touch "$WORK/.complete"
rm -rf "$CACHE"
mv "$WORK" "$CACHE"
echo "$CACHE"
