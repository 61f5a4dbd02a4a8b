/*
 * Sets up one engine for the whole process, around a temporary folder, and clears it between
 * inputs. The constructor fills the folder with pictures, puts it first on the search path, builds
 * the platform and only then starts the engine and its root node. A target writes its input with
 * write(), loads it by bare name, hangs nodes under the root, steps frames and ends with reset().
 */
#include "fuzz/FuzzWorld.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "Stage/backend/common/SdlFontRasterizer.h"
#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/Log.h"
#include "Stage/core/Engine.h"
#include "Stage/core/NullPlatform.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/Node.h"

namespace {

// A copy of the path, since an exit handler takes no argument and the static `world` is already
// destroyed when removeFolder() runs.
std::string g_folderToRemove;

void removeFolder() {
    std::error_code ignored;
    // The overload with an error code does not throw; an exception leaving an exit handler would
    // end the process with std::terminate.
    std::filesystem::remove_all(g_folderToRemove, ignored);
}

}  // namespace

FuzzWorld& FuzzWorld::instance() {
    static FuzzWorld world;
    return world;
}

FuzzWorld::FuzzWorld() {
    // Millions of inputs each log a line; VANTOR_LOG=warning shows them when looking at one case.
    if (!std::getenv("VANTOR_LOG")) stage::Log::setLevel(stage::LogLevel::None);

    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    _folder = pattern;
    g_folderToRemove = _folder;
    std::atexit(removeFolder);

    // The pictures the shipped and test atlases name, so that a skeleton or armature input gets
    // past its page picture and into playback.
    for (const char* dir :
         {VANTOR_RESOURCE_DIR "/armature", VANTOR_SOURCE_DIR "/tests/Stage/anim/fixtures"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".png") continue;
            // Subfolders are flattened: two pictures of one name become one file, and the first
            // copied stays.
            std::filesystem::copy_file(entry.path(), std::filesystem::path(_folder) / entry.path().filename(),
                                       std::filesystem::copy_options::skip_existing);
        }
    }

    stage::FileUtils& files = stage::FileUtils::instance();
    files.setSearchPaths({_folder + "/", std::string(VANTOR_RESOURCE_DIR) + "/"});
    files.setWritablePath(_folder + "/data/");
    std::filesystem::create_directories(_folder + "/data");

    stage::Platform parts;
    parts.pictureDecoder = std::make_shared<stage::SdlPictureCodec>();
    parts.fontRasterizer = std::make_shared<stage::SdlFontRasterizer>();
    // Lives until the process ends, as the engine does.
    static stage::NullPlatform platform(std::move(parts));
    stage::Engine& engine = stage::Engine::instance();
    engine.setAnimationInterval(1.0f / 60.0f);
    engine.startAnimation();

    _root = stage::Node::create();
    // Keeps the root alive through the pool drains in reset().
    _root->retain();
    _root->enterTree();
}

std::string FuzzWorld::write(const std::string& name, std::string_view bytes) const {
    const std::string path = _folder + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. A subfolder in `name` must already exist.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::vector<std::string_view> FuzzWorld::split(std::string_view input, size_t count) {
    std::vector<std::string_view> parts;
    // Makes at most `count` - 1 cuts: with `count` 2, three parts give the first, then the other
    // two with their separator. The views point into the caller's bytes.
    while (parts.size() + 1 < count) {
        const size_t at = input.find(PART_SEPARATOR);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + PART_SEPARATOR.size());
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

void FuzzWorld::stepFrames(int count) {
    for (int i = 0; i < count; ++i) stage::Engine::instance().stepFrame();
}

void FuzzWorld::reset() {
    _root->removeAllChildren();
    stage::AutoreleasePool::instance().drain();
    stage::TextureCache::instance().removeAllTextures();
    stage::Engine::instance().mainThreadQueue().runPending();
}
