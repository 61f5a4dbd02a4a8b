#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Stage/backend/headless/HeadlessBackend.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/core/Engine.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/TextureCache.h"

/// The game's own resource folder, found the way the game finds it (the root and the search
/// paths "/", "res" and "armature"), on the headless backend (with its picture decoder, fonts and
/// sound) at the design size.
class ResourceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        stage::Engine::instance().view().setDesignResolutionSize(720, 1280,
                                                                 stage::ResolutionPolicy::FixedWidth);
        stage::Platform parts;
        parts.screenDensity = screenDensity;
        backend = std::make_unique<stage::HeadlessBackend>(stage::Size(720, 1280), std::move(parts));
        auto& files = stage::FileUtils::instance();
        savedRoot_ = files.resourceRoot();
        savedPaths_ = files.searchPaths();
        files.setResourceRoot(VANTOR_RESOURCE_DIR);
        files.setSearchPaths({});
        for (const char* folder : {"/", "res", "armature"}) files.addSearchPath(folder);
    }

    void TearDown() override {
        backend.reset();
        stage::AutoreleasePool::instance().drain();
        stage::TextureCache::instance().removeAllTextures();
        auto& files = stage::FileUtils::instance();
        files.setResourceRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
    }

    static bool exists(const std::string& file) { return stage::FileUtils::instance().isFileExist(file); }

    /// The density, in dots per inch, the next `SetUp` gives the headless platform.
    float screenDensity = 160.0f;
    std::unique_ptr<stage::HeadlessBackend> backend;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};
