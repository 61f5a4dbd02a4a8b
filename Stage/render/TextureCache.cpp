#include "Stage/render/TextureCache.h"

#include <filesystem>

#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/PictureHeader.h"

namespace stage {
namespace {

/// Reads, checks and decodes one picture file; any thread. `error` says why when nothing comes back.
std::optional<Image> loadPicture(const PictureDecoder& decoder, const std::string& path, std::string& error) {
    const auto bytes = FileUtils::instance().readBytes(path);
    if (!bytes) {
        error = "cannot read the file";
        return std::nullopt;
    }
    // Checked before decoding: a damaged file could hang the decoder, a huge one take gigabytes.
    const std::optional<PictureHeader> header = PictureHeader::read(*bytes, error);
    if (!header) return std::nullopt;
    if (!Texture2D::fits(header->width, header->height)) {
        error = std::to_string(header->width) + "x" + std::to_string(header->height) +
                " pixels is past the largest texture side, " + std::to_string(Texture2D::maxSide());
        return std::nullopt;
    }
    return decoder.decode(*bytes, error);
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::setDecoder(std::shared_ptr<const PictureDecoder> decoder) {
    _decoder = std::move(decoder);
}

std::string TextureCache::keyFor(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) return {};
    std::error_code error;
    // Absolute, so that workers read it without the search paths and both spellings share a key.
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

Texture2D* TextureCache::findByName(const std::string& file) const {
    if (_byNameGeneration != FileUtils::instance().searchGeneration()) {
        _byName.clear();
        _byNameGeneration = FileUtils::instance().searchGeneration();
        return nullptr;
    }
    const auto found = _byName.find(file);
    return found == _byName.end() ? nullptr : found->second;
}

void TextureCache::rememberName(const std::string& file, Texture2D* texture) const {
    if (_byNameGeneration != FileUtils::instance().searchGeneration()) {
        _byName.clear();
        _byNameGeneration = FileUtils::instance().searchGeneration();
    }
    _byName[file] = texture;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (Texture2D* known = findByName(file)) return known;
    const std::string key = keyFor(file);
    if (key.empty()) {
        STAGE_LOG(LogLevel::Error, "TextureCache: picture \"%s\" not found", file.c_str());
        return nullptr;
    }
    if (auto found = _textures.find(key); found != _textures.end()) {
        rememberName(file, found->second.get());
        return found->second.get();
    }
    if (!_decoder) {
        STAGE_LOG(LogLevel::Error, "TextureCache: no picture decoder installed, cannot load \"%s\"",
                  file.c_str());
        return nullptr;
    }
    std::string error;
    std::optional<Image> image = loadPicture(*_decoder, key, error);
    if (!image) {
        STAGE_LOG(LogLevel::Error, "TextureCache: cannot load \"%s\": %s", key.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = insert(key, std::move(*image));
    rememberName(file, texture);
    return texture;
}

void TextureCache::addImageAsync(const std::string& file, Completion done) {
    MainThreadQueue& mainThread = Engine::instance().textureCompletions();
    const std::string key = keyFor(file);
    if (key.empty()) {
        STAGE_LOG(LogLevel::Error, "TextureCache: picture \"%s\" not found", file.c_str());
        mainThread.post([done = std::move(done)] {
            if (done) done(nullptr);
        });
        return;
    }
    if (_textures.count(key) != 0) {
        // Looked up again when the completion runs: the texture may have been removed by then.
        mainThread.post([this, key, done = std::move(done)] {
            if (done) done(getTextureForKey(key));
        });
        return;
    }
    if (!_decoder) {
        STAGE_LOG(LogLevel::Error, "TextureCache: no picture decoder installed, cannot load \"%s\"",
                  file.c_str());
        mainThread.post([done = std::move(done)] {
            if (done) done(nullptr);
        });
        return;
    }

    auto [waiting, firstRequest] = _loading.try_emplace(key);
    waiting->second.push_back(std::move(done));
    if (!firstRequest) return;

    // The worker fills these; the completion, on the main thread, reads them after the work ended.
    auto result = std::make_shared<std::optional<Image>>();
    auto error = std::make_shared<std::string>();
    Engine::instance().textureLoader().run(
        [decoder = _decoder, key, result, error] { *result = loadPicture(*decoder, key, *error); },
        [this, key, result, error] { finishAsyncLoad(key, std::move(*result), *error); });
}

void TextureCache::finishAsyncLoad(const std::string& key, std::optional<Image> image,
                                   const std::string& error) {
    Texture2D* texture = nullptr;
    if (image) {
        texture = insert(key, std::move(*image));
    } else {
        STAGE_LOG(LogLevel::Error, "TextureCache: cannot load \"%s\": %s", key.c_str(), error.c_str());
    }
    // Taken out first: a completion may ask for this file again, which must start a new load.
    std::vector<Completion> completions = std::move(_loading[key]);
    _loading.erase(key);
    // Held until every completion has run, even if one of them empties the cache.
    const RefPtr<Texture2D> keep(texture);
    for (Completion& done : completions) {
        if (done) done(texture);
    }
}

Texture2D* TextureCache::insert(const std::string& key, Image image) {
    auto [entry, added] = _textures.try_emplace(key);
    if (added && !_keepsPixels) {
        entry->second = RefPtr<Texture2D>(Texture2D::createWithoutPixels(image.width, image.height));
    } else if (added) {
        Texture2D* packed = PicturePages::shared().add(image);
        entry->second = RefPtr<Texture2D>(packed ? packed : Texture2D::create(std::move(image)));
    }
    return entry->second.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    if (Texture2D* known = findByName(file)) return known;
    const std::string key = keyFor(file);
    const auto found = _textures.find(key);
    if (found == _textures.end()) return nullptr;
    rememberName(file, found->second.get());
    return found->second.get();
}

void TextureCache::setKeepsPixels(bool keep) {
    if (keep == _keepsPixels) return;
    _keepsPixels = keep;
    removeAllTextures();
}

bool TextureCache::removeTexture(const std::string& file) {
    const auto found = _textures.find(keyFor(file));
    if (found == _textures.end()) return false;
    // Every spelling that found it must miss now, or it would hand out a texture that may be gone.
    const Texture2D* texture = found->second.get();
    std::erase_if(_byName, [texture](const auto& name) { return name.second == texture; });
    _textures.erase(found);
    return true;
}

void TextureCache::removeAllTextures() {
    _byName.clear();
    _textures.clear();
    PicturePages::shared().closePages();
}

}  // namespace stage
