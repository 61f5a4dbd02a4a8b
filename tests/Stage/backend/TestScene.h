#pragma once

namespace stage {

class Scene;

/// A small scene of every drawable kind on a 360 x 640 design: sprites plain, tinted, turned,
/// faded, flipped and grey; a half-transparent coloured layer over them; lines 2, 4 and 6 pixels
/// wide, straight and slanted; a corner of a board, tinted cells outlined in white. Every backend
/// draws it against the same reference pictures. Autoreleased.
Scene* makeTestScene();

}  // namespace stage
