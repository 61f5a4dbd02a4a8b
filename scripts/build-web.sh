#!/usr/bin/env bash
# Builds the game for the web: WebAssembly, WebGL and Web Audio, into build/web/ (index.html and
# what it loads). Installs what is missing first: Debian's emscripten and chromium, and the Debian
# source packages of the libraries the game links, which it builds for WebAssembly once into a
# cache folder outside the source tree and reuses while that is there.
#
#   bash scripts/build-web.sh            build (the libraries only the first time)
#   bash scripts/build-web.sh --deps     only make sure the cached libraries are there
#   bash scripts/build-web.sh --cached   succeed if the cache holds every library, doing nothing else
#
# The cache is ${VANTOR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantor-web}; delete it to start
# again. Nothing is downloaded but Debian packages and Debian source packages.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

cache="${VANTOR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantor-web}"
prefix="$cache/prefix"
# Each library leaves a stamp named after its recipe's number: bump the number here when its recipe
# below changes, and that library alone is built again.
declare -A recipe=([zlib]=1 [libpng]=1 [freetype]=2 [SDL2]=1 [SDL2_image]=1 [SDL2_ttf]=1 [SDL2_mixer]=1
    [headers]=1)
stamp() { echo "$prefix/.built-$1-${recipe[$1]}"; }

if [ "${1:-}" = "--cached" ]; then
    for library in "${!recipe[@]}"; do [ -f "$(stamp "$library")" ] || exit 1; done
    exit 0
fi
jobs=$(nproc)
# Emscripten's JavaScript tools need Debian's node modules (acorn); a node that is not Debian's own
# does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

log() { echo "build-web: $*"; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "build-web: needs root (or sudo) to run: $*" >&2
        exit 1
    fi
}

# --- Debian packages: the compiler, the browser the tests use, and what unpacks source packages.
install_packages() {
    bash scripts/install-deps.sh <(printf '%s\n' emscripten chromium python3-websocket dpkg-dev xz-utils \
        bzip2 cmake make rapidjson-dev libcli11-dev)
}

# apt-get source needs deb-src lines; a machine may have only the binary ones. Ours goes in a file
# of its own, for the same archive and suites the machine already uses.
ensure_source_lines() {
    if apt-cache showsrc zlib 2>/dev/null | grep -q '^Package: zlib'; then return; fi
    log "adding Debian's source lines (/etc/apt/sources.list.d/vantor-web-src.sources)"
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    as_root tee /etc/apt/sources.list.d/vantor-web-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    as_root apt-get update -qq
}

# Unpacks Debian's source package $1 into $cache/src/<its folder>, applying Debian's own patches.
# Prints the folder. A missing upstream signature (.asc) does not stop it: the archive's signed
# .dsc already checks every file by its hash, and --no-check only skips the upstream signature.
unpack_source() {
    local package=$1 dir
    ensure_source_lines
    mkdir -p "$cache/src/download"
    (cd "$cache/src/download" && apt-get source --download-only -qq "$package" >/dev/null 2>&1) || true
    local dsc
    dsc=$(ls -t "$cache/src/download/${package}_"*.dsc 2>/dev/null | head -n 1)
    if [ -z "$dsc" ]; then
        echo "build-web: could not download Debian's source package $package" >&2
        exit 1
    fi
    dir="$cache/src/$(basename "$dsc" .dsc)"
    if [ ! -d "$dir" ]; then
        dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
    fi
    echo "$dir"
}

# Static libraries only: a web page links one module.
cmake_build() {
    local src=$1 name=$2
    shift 2
    emcmake cmake -S "$src" -B "$cache/build/$name" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$cache/build/$name.log" 2>&1 ||
        { tail -n 30 "$cache/build/$name.log"; exit 1; }
    cmake --build "$cache/build/$name" -j"$jobs" >>"$cache/build/$name.log" 2>&1 ||
        { tail -n 30 "$cache/build/$name.log"; exit 1; }
    cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
        { tail -n 30 "$cache/build/$name.log"; exit 1; }
}

# True (and says so) when library $1 still has to be built.
needs() {
    if [ -f "$(stamp "$1")" ]; then return 1; fi
    log "building $1 for WebAssembly"
    return 0
}

built() { touch "$(stamp "$1")"; }

build_libraries() {
    local started=$SECONDS src
    mkdir -p "$prefix" "$cache/build"

    if needs zlib; then
        src=$(unpack_source zlib)
        # zlib's CMake file always builds the shared library too, which a web link cannot use; its
        # own configure script makes the static one alone.
        (cd "$src" && emconfigure ./configure --static --prefix="$prefix" >"$cache/build/zlib.log" 2>&1 &&
            emmake make -j"$jobs" install >>"$cache/build/zlib.log" 2>&1) ||
            { tail -n 30 "$cache/build/zlib.log"; exit 1; }
        built zlib
    fi

    if needs libpng; then
        src=$(unpack_source libpng1.6)
        # No SIMD paths (none are built for WebAssembly) and none of libpng's command-line tools.
        cmake_build "$src" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
            -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
        built libpng
    fi

    if needs freetype; then
        src=$(unpack_source freetype)
        # Plain TrueType outlines are all the game's fonts need. Its gzip module uses the zlib built
        # above: without it, it compiles in its own copy of zlib, whose symbols clash with libz.a's.
        cmake_build "$src" freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
            -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
        built freetype
    fi

    if needs SDL2; then
        src=$(unpack_source libsdl2)
        # Single-threaded like the rest of the web build; no test programs.
        cmake_build "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
            -DSDL_THREADS=OFF
        built SDL2
    fi

    if needs SDL2_image; then
        src=$(unpack_source libsdl2-image)
        # PNG through libpng, as on the desktop (the same decoder gives the same pixels); the other
        # formats are not in the game's files.
        cmake_build "$src" sdl2_image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
            -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
            -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
            -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_XCF=OFF \
            -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
            -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
        built SDL2_image
    fi

    if needs SDL2_ttf; then
        src=$(unpack_source libsdl2-ttf)
        cmake_build "$src" sdl2_ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
        built SDL2_ttf
    fi

    if needs SDL2_mixer; then
        src=$(unpack_source libsdl2-mixer)
        # The game's sounds are MP3: dr_mp3, which Debian's source keeps, decodes them with no
        # further library. Everything else is off.
        cmake_build "$src" sdl2_mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
            -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
            -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
            -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
        built SDL2_mixer
    fi

    if needs headers; then
        # RapidJSON and CLI11 are headers only, the same for every target: copies of Debian's beside
        # the libraries keep the host's /usr/include out of the web compiler's search path.
        mkdir -p "$prefix/include" "$prefix/share/cmake"
        cp -r /usr/include/rapidjson /usr/include/CLI "$prefix/include/"
        cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/"
        built headers
    fi

    rm -rf "$cache/build"
    if [ $((SECONDS - started)) -gt 1 ]; then
        log "libraries built in $((SECONDS - started)) s into $prefix"
    else
        log "reusing the libraries in $prefix"
    fi
}

install_packages
build_libraries
[ "${1:-}" = "--deps" ] && exit 0

started=$SECONDS
emcmake cmake -S "$repo" -B "$repo/build/web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$repo/build/web" -j"$jobs"
log "game built in $((SECONDS - started)) s: $repo/build/web/index.html (serve it with scripts/serve-web.sh)"
