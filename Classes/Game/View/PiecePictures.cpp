#include "Game/View/PiecePictures.h"

#include <string>

#include "Game/View/ImageBorder.h"
#include "Game/View/ImagePiece.h"
#include "Stage/render/TextureCache.h"

namespace {

// The live table, if any; cleared by its destructor.
PiecePictures* g_livePictures = nullptr;

}  // namespace

stage::RefPtr<PiecePictures> PiecePictures::shared() {
    if (g_livePictures) return g_livePictures;
    auto* pictures = new PiecePictures();
    stage::RefPtr<PiecePictures> held(pictures);
    // The RefPtr took its own reference; drop the one `new` gave.
    pictures->release();
    return held;
}

PiecePictures::PiecePictures() {
    stage::TextureCache& cache = stage::TextureCache::instance();
    for (int kind = 0; kind < static_cast<int>(_cells.size()); ++kind) {
        _cells[kind] = cache.addImage(ImagePiece::getResource(kind));
    }
    for (int kind = 0; kind < static_cast<int>(_borders.size()); ++kind) {
        _borders[kind] = cache.addImage(ImageBorder::getResource(kind));
    }
    g_livePictures = this;
}

PiecePictures::~PiecePictures() {
    if (g_livePictures == this) g_livePictures = nullptr;
}
