#pragma once

#include <array>

#include "Stage/base/Ref.h"
#include "Stage/base/RefPtr.h"
#include "Stage/render/Texture2D.h"

/// The textures of the piece pictures: the cell picture of every kind (0 to 6, 7 the ghost) and
/// the side decoration of every piece kind (0 to 6).
///
/// Loaded once and shared by every cell and preview, so that re-dressing one during play looks no
/// file up by name: a repaint of the board allocates nothing. The table lives while someone holds
/// it (`RefPtr`); the next `shared()` after the last holder let go loads it again.
class PiecePictures : public stage::Ref {
public:
    /// The one table, loaded on the first call. A picture that cannot be loaded logs one line and
    /// shows as nothing.
    static stage::RefPtr<PiecePictures> shared();
    ~PiecePictures() override;

    /// The cell picture of `kind` as `ImagePiece::getResource` names it (the S picture for kinds
    /// outside 0 to 7); nullptr when it could not be loaded.
    stage::Texture2D* cell(int kind) const {
        // Kind 4 (S) stands for every kind outside the table, as the file names do.
        const bool known = kind >= 0 && kind < static_cast<int>(_cells.size());
        return _cells[static_cast<size_t>(known ? kind : 4)].get();
    }
    /// The side decoration of `kind` (0 to 6), or nullptr for any other kind.
    stage::Texture2D* border(int kind) const {
        if (kind < 0 || kind >= static_cast<int>(_borders.size())) return nullptr;
        return _borders[static_cast<size_t>(kind)].get();
    }

private:
    PiecePictures();

    std::array<stage::RefPtr<stage::Texture2D>, 8> _cells;
    std::array<stage::RefPtr<stage::Texture2D>, 7> _borders;
};
