#pragma once

#include <optional>
#include <vector>

namespace stage {

/// Hands out rectangles of a fixed area (a shared page's pixels) and takes them back, so a page
/// whose pictures come and go (texts that change every frame) reuses its room instead of filling.
///
/// The area is cut into shelves, full-width strips stacked from the top. A rectangle goes into the
/// shortest shelf that is tall enough without wasting much of its height, else into an empty shelf
/// cut to its height, else into a shelf of its own below the others, else into any shelf tall
/// enough. Rectangles given back join their free neighbours; a shelf left with nothing in it joins
/// the empty shelves beside it and gives its height back when it is the last one, so the room a
/// picture leaves can take one of another size. Pixels, top-left origin.
class ShelfPacker {
public:
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        constexpr bool operator==(const Area&) const = default;
    };

    /// An empty area of `width` x `height` pixels (both at least 1).
    ShelfPacker(int width, int height);

    /// A free area of `width` x `height` pixels, now taken; nullopt when no room is left (or the
    /// size is not within the whole area).
    std::optional<Area> take(int width, int height);
    /// Gives back an area `take` handed out and that was not given back since.
    void giveBack(const Area& area);

    /// How many areas are taken.
    int takenCount() const { return _taken; }
    /// The height down to which shelves reach (the rest below is untouched room).
    int usedHeight() const { return _shelves.empty() ? 0 : _shelves.back().y + _shelves.back().height; }

private:
    /// A free run of a shelf, [x, x + width).
    struct Span {
        int x = 0, width = 0;
    };
    struct Shelf {
        int y = 0, height = 0;
        int taken = 0;
        /// Sorted by x, never touching each other (neighbours are merged).
        std::vector<Span> free;
    };

    Area takeFrom(size_t shelf, int width, int height);
    /// The index of the first span of `shelf` at least `width` wide, or -1.
    static int spanFor(const Shelf& shelf, int width);
    /// A shelf at `y` of `height` with nothing in it.
    Shelf emptyShelf(int y, int height) const { return {y, height, 0, {{0, _width}}}; }

    int _width;
    int _height;
    int _taken = 0;
    /// Top to bottom, each starting where the one before ends. The last one is never empty.
    std::vector<Shelf> _shelves;
};

}  // namespace stage
