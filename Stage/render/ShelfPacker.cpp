#include "Stage/render/ShelfPacker.h"

#include <cassert>

namespace stage {

ShelfPacker::ShelfPacker(int width, int height) : _width(width), _height(height) {
    assert(width >= 1 && height >= 1 && "a packer needs an area of at least one pixel");
}

int ShelfPacker::spanFor(const Shelf& shelf, int width) {
    for (size_t i = 0; i < shelf.free.size(); ++i) {
        if (shelf.free[i].width >= width) return static_cast<int>(i);
    }
    return -1;
}

std::optional<ShelfPacker::Area> ShelfPacker::take(int width, int height) {
    if (width < 1 || height < 1 || width > _width || height > _height) return std::nullopt;
    // The shortest shelf with room among those that `accepts`, or -1.
    const auto shortest = [&](auto accepts) {
        int best = -1;
        for (size_t i = 0; i < _shelves.size(); ++i) {
            const Shelf& shelf = _shelves[i];
            if (shelf.height < height || !accepts(shelf) || spanFor(shelf, width) < 0) continue;
            if (best < 0 || shelf.height < _shelves[best].height) best = static_cast<int>(i);
        }
        return best;
    };

    // A shelf in use of about the same height: the lines of one font share one.
    if (const int fitting =
            shortest([&](const Shelf& s) { return s.taken > 0 && s.height <= height + height / 2; });
        fitting >= 0) {
        return takeFrom(fitting, width, height);
    }
    // An empty shelf between others, cut to this height; the rest stays an empty shelf.
    if (const int empty = shortest([](const Shelf& s) { return s.taken == 0; }); empty >= 0) {
        Shelf& shelf = _shelves[empty];
        if (shelf.height > height) {
            const Shelf rest = emptyShelf(shelf.y + height, shelf.height - height);
            shelf.height = height;
            _shelves.insert(_shelves.begin() + empty + 1, rest);
        }
        return takeFrom(empty, width, height);
    }
    // The last shelf grows into the untouched room below, as pictures loaded in turn fill a shelf.
    if (!_shelves.empty()) {
        Shelf& last = _shelves.back();
        if (last.height < height && last.y + height <= _height && spanFor(last, width) >= 0) {
            last.height = height;
            return takeFrom(_shelves.size() - 1, width, height);
        }
    }
    if (usedHeight() + height <= _height) {
        _shelves.push_back(emptyShelf(usedHeight(), height));
        return takeFrom(_shelves.size() - 1, width, height);
    }
    // Nothing of the right height is left: any shelf tall enough.
    if (const int any = shortest([](const Shelf&) { return true; }); any >= 0)
        return takeFrom(any, width, height);
    return std::nullopt;
}

ShelfPacker::Area ShelfPacker::takeFrom(size_t index, int width, int height) {
    Shelf& shelf = _shelves[index];
    const int spanIndex = spanFor(shelf, width);
    assert(spanIndex >= 0 && "take from a shelf only where a span is wide enough");
    Span& span = shelf.free[spanIndex];
    const Area area{span.x, shelf.y, width, height};
    span.x += width;
    span.width -= width;
    if (span.width == 0) shelf.free.erase(shelf.free.begin() + spanIndex);
    ++shelf.taken;
    ++_taken;
    return area;
}

void ShelfPacker::giveBack(const Area& area) {
    size_t index = 0;
    while (index < _shelves.size() && _shelves[index].y != area.y) ++index;
    assert(index < _shelves.size() && _shelves[index].taken > 0 && area.height <= _shelves[index].height &&
           "give back only an area this packer handed out");
    Shelf& shelf = _shelves[index];

    size_t next = 0;
    while (next < shelf.free.size() && shelf.free[next].x < area.x) ++next;
    assert((next == 0 || shelf.free[next - 1].x + shelf.free[next - 1].width <= area.x) &&
           (next == shelf.free.size() || area.x + area.width <= shelf.free[next].x) &&
           "an area given back twice");
    const bool joinsBefore = next > 0 && shelf.free[next - 1].x + shelf.free[next - 1].width == area.x;
    const bool joinsAfter = next < shelf.free.size() && area.x + area.width == shelf.free[next].x;
    if (joinsBefore && joinsAfter) {
        shelf.free[next - 1].width += area.width + shelf.free[next].width;
        shelf.free.erase(shelf.free.begin() + next);
    } else if (joinsBefore) {
        shelf.free[next - 1].width += area.width;
    } else if (joinsAfter) {
        shelf.free[next].x = area.x;
        shelf.free[next].width += area.width;
    } else {
        shelf.free.insert(shelf.free.begin() + next, Span{area.x, area.width});
    }
    --shelf.taken;
    --_taken;
    if (shelf.taken > 0) return;

    // An empty shelf joins its empty neighbours, so a taller picture can have the room.
    if (index + 1 < _shelves.size() && _shelves[index + 1].taken == 0) {
        shelf.height += _shelves[index + 1].height;
        _shelves.erase(_shelves.begin() + index + 1);
    }
    if (index > 0 && _shelves[index - 1].taken == 0) {
        _shelves[index - 1].height += _shelves[index].height;
        _shelves.erase(_shelves.begin() + index);
    }
    // The last shelf is never empty: its height goes back to the untouched room.
    while (!_shelves.empty() && _shelves.back().taken == 0) _shelves.pop_back();
}

}  // namespace stage
