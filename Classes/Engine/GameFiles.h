#pragma once

#include <array>
#include <string_view>

/// The app's file manifest: the animations, pictures and sounds it loads at start-up, the design
/// size of its screens and its name. Compile-time constants, read by the application services and
/// the shell; the rules never need them.

/// Animations registered at start-up: name, armature data file, texture-atlas data file.
inline constexpr std::array<std::array<std::string_view, 3>, 1> resource = {{
    {"efxLogoStudio", "armature/LogoStudio/Logo33_ske.json", "armature/LogoStudio/Logo33_tex.json"},
}};

/// Images the loading screen preloads, in this order.
inline constexpr std::array<std::string_view, 34> res = {
    "res/Room/J.png",
    "res/Room/shadowO.png",
    "res/Room/shadowZ.png",
    "res/Room/1_0036_Rectangle-1-copy-5.png",
    "res/Room/I.png",
    "res/Room/disHold.png",
    "res/Room/shadowL.png",
    "res/Room/Z.png",
    "res/Room/L.png",
    "res/Room/shadowI.png",
    "res/Room/O.png",
    "res/Room/shadowJ.png",
    "res/Room/1_0001_Group-6.png",
    "res/Room/1_0003_Rectangle-3-copy.png",
    "res/Room/hold.png",
    "res/Room/1_0002_Rectangle-4-copy-4.png",
    "res/Room/shadowS1.png",
    "res/Room/1_0024_Group-7.png",
    "res/Room/1_0014_Rectangle-4-copy-4.png",
    "res/Room/T.png",
    "res/Room/shadowS.png",
    "res/Room/2.png",
    "res/Room/S.png",
    "res/Room/3.png",
    "res/Room/G.png",
    "res/Room/1.png",
    "res/Room/shadowT.png",
    "res/Loading/v_0003_Rectangle-2-copy-3.png",
    "res/Loading/background.png",
    "res/Loading/v_0002_PUZZLE.png",
    "res/Loading/v_0001_Rectangle-1.png",
    "res/Loading/v_0000_Rectangle-1.png",
    "res/Default/Button_Disable.png",
    "armature/LogoStudio/Logo33_tex.png",
};

/// Sounds the audio manager preloads at start-up, in this order. "sound/line-remove.mp3", which
/// the game also plays, is not among them.
inline constexpr std::array<std::string_view, 10> sounds = {
    "sound/ButtonClick.mp3",  "sound/VantorA.mp3", "sound/VantorB.mp3", "sound/gameover.mp3",
    "sound/block-rotate.mp3", "sound/pause.mp3",   "sound/select.mp3",  "sound/force-hit.mp3",
    "sound/slow-hit.mp3",     "sound/whoosh.mp3",
};

/// The row-clear effect (skeleton data file and atlas) and its sound, which neither preload list
/// holds: the loading screen readies them after its preload, so a game's first row clear does not
/// decode them in its frame. The model plays the sound by this name.
inline constexpr std::string_view rowClearSkeleton = "armature/RemoveLine/anhang.json";
inline constexpr std::string_view rowClearAtlas = "armature/RemoveLine/anhang.atlas";
inline constexpr std::string_view rowClearSound = "sound/line-remove.mp3";

/// Width and height in points.
struct ResolutionSize {
    float width;
    float height;
};

/// The design resolution of every screen: portrait, 720 x 1280 points.
inline constexpr ResolutionSize designResolutionSize = {720.0f, 1280.0f};

/// The game's name in lower case: the suffix of the settings record's storage key.
inline constexpr std::string_view gameName = "vantor";
