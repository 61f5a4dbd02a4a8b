# shellcheck shell=bash
# Drawing helpers of make-pictures: each writes one layer (a MIFF file in $WORK) that the
# pictures are composed of, so every picture shares the same bevel, rim and gloss.
# Sourced after lib.sh, with WORK set to a scratch folder.

# Rounded rectangle W x H with corner radius R, filled with a vertical gradient TOP -> BOTTOM.
layer_round() {
    local out=$1 w=$2 h=$3 r=$4 top=$5 bottom=$6
    convert -size "${w}x${h}" gradient:"$top"-"$bottom" -alpha set \
        \( -size "${w}x${h}" xc:none -fill white -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) $r,$r" \) \
        -compose DstIn -composite -depth 8 "$WORK/$out.miff"
}

# Outline of the same rectangle, INSET pixels inside the edge, STROKE wide.
layer_rim() {
    local out=$1 w=$2 h=$3 r=$4 colour=$5 stroke=$6 inset=$7
    convert -size "${w}x${h}" xc:none -fill none -stroke "$colour" -strokewidth "$stroke" \
        -draw "roundrectangle $inset,$inset $(calc "$w - 1 - $inset"),$(calc "$h - 1 - $inset") $r,$r" \
        -depth 8 "$WORK/$out.miff"
}

# Light from the top left: the rim is bright there and dark at the bottom right, which reads as
# a gentle bevel at every size.
layer_bevel() {
    local out=$1 w=$2 h=$3 r=$4 stroke=$5 light=$6 dark=$7
    local inset
    inset=$(calc "$stroke / 2 + 0.5")
    layer_rim "$out.l" "$w" "$h" "$r" "rgba(255,255,255,$light)" "$stroke" "$inset"
    layer_rim "$out.d" "$w" "$h" "$r" "rgba(0,0,0,$dark)" "$stroke" "$inset"
    convert "$WORK/$out.l.miff" \
        \( -size "${w}x${h}" -define gradient:angle=135 gradient:white-black -level 30%,70% -alpha copy \) \
        -compose DstIn -composite \
        \( "$WORK/$out.d.miff" \
           \( -size "${w}x${h}" -define gradient:angle=135 gradient:black-white -level 30%,70% -alpha copy \) \
           -compose DstIn -composite \) -compose Over -composite -depth 8 "$WORK/$out.miff"
}

# Soft white sheen over the upper part, fading out by GLOSS_H pixels from the top.
layer_gloss() {
    local out=$1 w=$2 h=$3 r=$4 inset=$5 gloss_h=$6 alpha=$7
    convert -size "${w}x${h}" xc:'rgba(255,255,255,0)' -fill white \
        -draw "roundrectangle $inset,$inset $((w - 1 - inset)),$((gloss_h + inset)) $r,$r" \
        \( -size "${w}x$((gloss_h + inset))" gradient:"gray($alpha%)"-black \
           -background black -extent "${w}x${h}" -alpha copy \) \
        -compose DstIn -composite -depth 8 "$WORK/$out.miff"
}

# Stacks layers (names in $WORK) bottom first onto a transparent canvas of the first's size.
stack() {
    local out=$1 first=$2
    shift 2
    local args=("$WORK/$first.miff") layer
    for layer in "$@"; do args+=("$WORK/$layer.miff" -compose Over -composite); done
    convert "${args[@]}" -depth 8 "$WORK/$out.miff"
}

# A rounded, bevelled, glossy face: the look shared by cells, panels and buttons.
face() {
    local out=$1 w=$2 h=$3 r=$4 top=$5 bottom=$6 stroke=$7 gloss_h=$8 gloss=$9
    layer_round "$out.fill" "$w" "$h" "$r" "$top" "$bottom"
    layer_bevel "$out.bevel" "$w" "$h" "$((r > 1 ? r - 1 : r))" "$stroke" 0.55 0.45
    layer_gloss "$out.gloss" "$w" "$h" "$((r > 2 ? r - 2 : r))" 3 "$gloss_h" "$gloss"
    # Keep the sheen inside the face even where its corners are rounder than the sheen is high.
    convert "$WORK/$out.gloss.miff" "$WORK/$out.fill.miff" -compose DstIn -composite "$WORK/$out.gloss.miff"
    stack "$out" "$out.fill" "$out.bevel" "$out.gloss"
}

# A dark panel with a coloured rim and a faint top highlight, for boxes that hold pieces or text.
panel() {
    local out=$1 w=$2 h=$3 r=$4 rim=$5 top=${6:-$PANEL_TOP} bottom=${7:-$PANEL_BOTTOM}
    layer_round "$out.fill" "$w" "$h" "$r" "$top" "$bottom"
    layer_rim "$out.rim" "$w" "$h" "$r" "$rim" 2 1
    layer_rim "$out.hi" "$w" "$h" "$((r > 2 ? r - 2 : r))" 'rgba(255,255,255,0.07)' 1 3.5
    convert "$WORK/$out.hi.miff" \( -size "${w}x${h}" gradient:white-black -level 0%,40% -alpha copy \) \
        -compose DstIn -composite "$WORK/$out.hi.miff"
    stack "$out" "$out.fill" "$out.rim" "$out.hi"
}

# Text rendered as a white mask on a transparent canvas (for filling with colours afterwards).
text_mask() {
    local out=$1 font=$2 size=$3 text=$4 kerning=${5:-0}
    convert -background none -fill white -font "$font" -pointsize "$size" -kerning "$kerning" \
        label:"$text" -trim +repage -depth 8 "$WORK/$out.miff"
}

# Fills a mask with a vertical gradient, adds a dark outline and a soft coloured glow.
glow_text() {
    local out=$1 mask=$2 top=$3 bottom=$4 glow=$5 pad=$6 outline=${7:-3}
    local w h
    read -r w h < <(identify -format '%w %h\n' "$WORK/$mask.miff")
    convert "$WORK/$mask.miff" -bordercolor none -border "$pad" "$WORK/$out.m.miff"
    w=$((w + 2 * pad)); h=$((h + 2 * pad))
    convert -size "${w}x${h}" xc:none \
        \( "$WORK/$out.m.miff" -alpha extract -blur 0x$((pad / 3)) -level 0%,50% \
           -background "$glow" -alpha shape \) -compose Over -composite \
        \( "$WORK/$out.m.miff" -alpha extract -morphology Dilate Disk:"$outline" \
           -background 'rgba(6,8,20,0.85)' -alpha shape \) -compose Over -composite \
        \( -size "${w}x${h}" gradient:"$top"-"$bottom" \
           \( "$WORK/$out.m.miff" -alpha extract \) -alpha off -compose CopyOpacity -composite \) \
        -compose Over -composite -depth 8 "$WORK/$out.miff"
}
