#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Stage/base/RefPtr.h"
#include "Stage/render/PictureDecoder.h"
#include "Stage/render/PicturePages.h"
#include "Stage/render/Texture2D.h"

namespace stage {

/// The textures of picture files, loaded once and kept by the file's full path (so two names that
/// reach one file share one texture). Small pictures are packed into the shared pages
/// (`PicturePages::shared()`, which texts use too) as they load, so sprites of different pictures
/// batch; the game keeps asking for them by their file names. A name that has found its texture
/// once finds it again from memory, without touching the file system, until the search paths change
/// or the texture is removed. Main thread only; asynchronous loads decode on the engine's
/// texture-loading worker and finish on the main thread.
///
/// The cache holds one reference to each texture until it is removed; pointers it hands out stay
/// valid at least that long.
class TextureCache {
public:
    /// Called on the main thread with the loaded texture, or nullptr when the file is missing or
    /// cannot be decoded.
    using Completion = std::function<void(Texture2D* texture)>;

    static TextureCache& instance();

    /// The file's texture, decoding it now when it is not cached yet. nullptr and one log line when
    /// the file is missing or cannot be decoded.
    Texture2D* addImage(const std::string& file);

    /// Loads the file on the texture-loading worker and calls `done` on the main thread, from the
    /// frame's texture completions (`Engine::textureCompletions`, as they arrive within the frame's
    /// spare time), with the texture or nullptr (and one log line). A cached file completes the
    /// same way, never inside this call. Requests for a file that is already loading
    /// share its one decode and complete in the order they were made.
    void addImageAsync(const std::string& file, Completion done);

    /// The cached texture of `file` (a name the search paths resolve, or a full path), or nullptr.
    Texture2D* getTextureForKey(const std::string& file) const;
    /// Whether the pictures loaded from now on keep their pixels (they do unless told). A run that
    /// never draws turns it off: pictures are still decoded, so a damaged file fails as it would,
    /// but only their sizes are kept (`Texture2D::createWithoutPixels`), which saves their memory.
    /// A change empties the cache (`removeAllTextures`), so no texture of the other kind is found.
    void setKeepsPixels(bool keep);
    bool keepsPixels() const { return _keepsPixels; }
    /// Drops the cache's reference to the texture of `file` (a name the search paths resolve, or a
    /// full path), for the pictures of a screen that is gone for good: the texture is freed once
    /// the sprites that still show it let go (a picture in a page gives its room back then), and a
    /// later request decodes the file again. False when the cache holds no texture of `file`.
    bool removeTexture(const std::string& file);
    /// Drops the cache's reference to every texture; loads still running complete as usual.
    void removeAllTextures();
    size_t textureCount() const { return _textures.size(); }

private:
    friend class Engine;
    /// The platform's decoder (`Engine::install`); pictures go through it. Loads that are already
    /// running keep the decoder they started with.
    void setDecoder(std::shared_ptr<const PictureDecoder> decoder);

    TextureCache() = default;
    /// The cache key of `file`: its absolute full path, or empty when no search path holds it.
    static std::string keyFor(const std::string& file);
    void finishAsyncLoad(const std::string& key, std::optional<Image> image, const std::string& error);
    /// Keeps a texture for `image` under `key` (or the one cached meanwhile) and returns it.
    Texture2D* insert(const std::string& key, Image image);
    /// The cached texture `file` was last found under, from memory only; nullptr when unknown.
    Texture2D* findByName(const std::string& file) const;
    void rememberName(const std::string& file, Texture2D* texture) const;

    std::shared_ptr<const PictureDecoder> _decoder;
    bool _keepsPixels = true;
    std::map<std::string, RefPtr<Texture2D>> _textures;
    /// Names as the game spells them, to textures of `_textures`; emptied when the search paths
    /// change or textures are removed. A repaint by name then costs one hash look-up.
    mutable std::unordered_map<std::string, Texture2D*> _byName;
    mutable uint64_t _byNameGeneration = 0;
    /// Completions waiting for a file that is being decoded, by key.
    std::map<std::string, std::vector<Completion>> _loading;
};

}  // namespace stage
