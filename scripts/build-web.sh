#!/usr/bin/env bash
# Builds the game for the web: WebAssembly, WebGL and Web Audio, into build/web/ (index.html and
# what it loads). Installs what is missing first: Debian's emscripten and chromium, and the Debian
# source packages of the libraries the game links, which it builds for WebAssembly once into a
# cache folder outside the source tree and reuses while that is there.
#
#   bash scripts/build-web.sh            build (the libraries only the first time)
#   bash scripts/build-web.sh --deps [LIBRARY...]   only make sure the cached libraries (or the
#                                                   named ones: zlib, libpng, SDL2, ...) are there
#
# Settings, from the environment:
#   VANTOR_WEB_CACHE     the cache (${XDG_CACHE_HOME:-$HOME/.cache}/vantor-web); delete it to start again
#   VANTOR_APT_SOURCES   the apt sources files whose Debian archive the source packages come from
#                        (the machine's own: /etc/apt/sources.list and sources.list.d/*)
#   VANTOR_WEB_JOBS      parallel compile jobs (the number of cores)
# A second run on the same cache waits for the first.
# Nothing is downloaded but Debian packages and Debian source packages. All messages go to standard
# error.
set -euo pipefail
if [ -z "${VANTOR_WEB_CACHE:-}${XDG_CACHE_HOME:-}${HOME:-}" ]; then
    echo "build-web: no folder for the library cache: set VANTOR_WEB_CACHE (or HOME)" >&2
    exit 2
fi
# Made absolute before the script moves to the repository: a relative one means the caller's folder.
cache=$(realpath -m "${VANTOR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantor-web}")
cd "$(dirname "$0")/.."
repo=$(pwd)
prefix="$cache/prefix"
# Each library leaves a stamp named after its recipe's number: bump the number here when its recipe
# below changes, and that library alone is built again.
declare -A recipe=([zlib]=1 [libpng]=1 [freetype]=2 [SDL2]=1 [SDL2_image]=1 [SDL2_ttf]=1 [SDL2_mixer]=1
    [headers]=1)
stamp() { echo "$prefix/.built-$1-${recipe[$1]}"; }

# One run at a time per cache (and so per machine's usual cache): a second waits for the first.
mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
    echo "build-web: waiting for another run that uses $cache" >&2
    flock 9
fi
jobs="${VANTOR_WEB_JOBS:-$(nproc)}"
case "$jobs" in
    '' | 0* | *[!0-9]*)
        echo "build-web: VANTOR_WEB_JOBS must be a number of jobs, not '$jobs'" >&2
        exit 2
        ;;
esac
# Emscripten's JavaScript tools need Debian's node modules (acorn); a node that is not Debian's own
# does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

log() { echo "build-web: $*" >&2; }

# --- Debian packages: the compiler, the browser the tests use, and what unpacks source packages.
install_packages() {
    bash scripts/install-deps.sh <(printf '%s\n' emscripten chromium python3-websocket dpkg-dev xz-utils \
        bzip2 cmake make rapidjson-dev libcli11-dev brotli gzip) >&2
}

# Source packages come through an apt of the script's own, in the cache: its deb-src lines name the
# archive the machine's apt already installs from, and its package lists stay apart from the
# machine's, so nothing outside the cache changes and no root is needed for it.
apt_dir="$cache/apt"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
ensure_source_lines() {
    if [ -f "$apt_dir/lists/.updated" ] && [ "${1:-}" != --again ]; then return; fi
    local codename sources
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    if [ -z "$codename" ]; then
        echo "build-web: /etc/os-release names no Debian release (VERSION_CODENAME)" >&2
        exit 1
    fi
    # Word splitting on purpose: the variable holds a list of files.
    # shellcheck disable=SC2206
    sources=(${VANTOR_APT_SOURCES:-/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources})
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    python3 "$repo/scripts/debian-source-lines.py" "$codename" "${sources[@]}" >"$apt_dir/sources.list.tmp" ||
        { echo "build-web: set VANTOR_APT_SOURCES to the apt sources files of a Debian archive" >&2; exit 1; }
    mv "$apt_dir/sources.list.tmp" "$apt_dir/sources.list"
    log "reading Debian's source package lists from $(sed -n 's/^deb-src \(\[[^]]*\] \)\{0,1\}\([^ ]*\).*/\2/p' \
        "$apt_dir/sources.list" | sort -u | tr '\n' ' ')"
    apt-get "${apt_options[@]}" update >"$apt_dir/update.log" 2>&1 ||
        { tail -n 20 "$apt_dir/update.log" >&2; echo "build-web: apt-get update of the source lists failed" >&2; exit 1; }
    touch "$apt_dir/lists/.updated"
}

# The newest .dsc of source package $1 after asking apt for it ("" when apt could not get it).
download_source() {
    (cd "$cache/src/download" && apt-get "${apt_options[@]}" source --download-only -qq "$1" \
        >"$cache/src/download/$1.log" 2>&1) || true
    ls -t "$cache/src/download/${1}_"*.dsc 2>/dev/null | head -n 1
}

# Unpacks Debian's source package $1 into $cache/src/<its folder>, applying Debian's own patches.
# Prints the folder. A missing upstream signature (.asc) does not stop it: the archive's signed
# .dsc already checks every file by its hash, and --no-check only skips the upstream signature.
unpack_source() {
    local package=$1 dir
    ensure_source_lines
    mkdir -p "$cache/src/download"
    local dsc
    dsc=$(download_source "$package")
    if [ -z "$dsc" ]; then
        # Lists read on an earlier day may name a version the archive no longer has.
        ensure_source_lines --again
        dsc=$(download_source "$package")
    fi
    if [ -z "$dsc" ]; then
        tail -n 20 "$cache/src/download/$package.log" >&2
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
        { tail -n 30 "$cache/build/$name.log" >&2; exit 1; }
    cmake --build "$cache/build/$name" -j"$jobs" >>"$cache/build/$name.log" 2>&1 ||
        { tail -n 30 "$cache/build/$name.log" >&2; exit 1; }
    cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
        { tail -n 30 "$cache/build/$name.log" >&2; exit 1; }
}

# The libraries --deps was asked for; none named means all.
selected=()
if [ "${1:-}" = "--deps" ]; then
    selected=("${@:2}")
    for library in "${selected[@]}"; do
        [ -n "${recipe[$library]:-}" ] || { echo "build-web: no library '$library' (${!recipe[*]})" >&2; exit 2; }
    done
fi

# True (and says so) when library $1 is wanted and still has to be built.
needs() {
    if [ ${#selected[@]} -gt 0 ] && [[ " ${selected[*]} " != *" $1 "* ]]; then return 1; fi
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
            { tail -n 30 "$cache/build/zlib.log" >&2; exit 1; }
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
cmake --build "$repo/build/web" -j"$jobs" >&2
log "game built in $((SECONDS - started)) s: $repo/build/web/index.html (serve it with scripts/serve-web.sh)"
