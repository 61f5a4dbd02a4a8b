# shellcheck shell=bash
# Shared helpers of the asset scripts: paths, the palette and deterministic PNG output.
# Sourced, not run.

set -euo pipefail
# Decimal points and sort order must not depend on the machine.
export LC_ALL=C

ASSETS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(cd "$ASSETS_DIR/../.." && pwd)
RES_DIR="${RES_DIR:-$REPO_DIR/Resources}"

FONT_DIR=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
FONT_REGULAR="$FONT_DIR/Roboto-Regular.ttf"
FONT_BOLD="$FONT_DIR/Roboto-Bold.ttf"
FONT_BLACK="$FONT_DIR/Roboto-Black.ttf"

# Piece colours of the board view, by kind letter (red, green, blue).
declare -A PIECE_RGB=(
    [I]="48,155,255" [J]="238,89,8" [L]="43,83,173" [O]="255,174,0"
    [S]="6,175,9" [T]="243,88,219" [Z]="219,34,34"
)

# The calm dark palette every screen shares.
BG_TOP='#121833'
BG_BOTTOM='#080b17'
PANEL_TOP='#222b4f'
PANEL_BOTTOM='#161c36'
PANEL_RIM='#3b4a80'
WELL='#0c1124'
WELL_GRID='#19203d'
ACCENT_A='#309bff'
ACCENT_B='#b46cff'

# Arithmetic with fractions (bash has integers only).
calc() { awk "BEGIN { print $1 }"; }

# rgb(...) text of a piece colour mixed towards white (positive percent) or black (negative).
shade() {
    local rgb=$1 pct=$2 r g b
    IFS=, read -r r g b <<<"$rgb"
    if ((pct >= 0)); then
        r=$((r + (255 - r) * pct / 100)); g=$((g + (255 - g) * pct / 100)); b=$((b + (255 - b) * pct / 100))
    else
        r=$((r * (100 + pct) / 100)); g=$((g * (100 + pct) / 100)); b=$((b * (100 + pct) / 100))
    fi
    printf 'rgb(%d,%d,%d)' "$r" "$g" "$b"
}

# Runs convert with the given arguments and writes an 8-bit PNG without time stamps or comments,
# so that a rebuild gives the same bytes, always as RGBA so that every loader sees one layout.
# The last argument is the path below Resources/.
save_png() {
    local out="$RES_DIR/${!#}"
    mkdir -p "$(dirname "$out")"
    convert "${@:1:$#-1}" -strip -depth 8 \
        -define png:exclude-chunks=date,time -define png:compression-level=9 "png32:$out.tmp"
    mv "$out.tmp" "$out"
}
