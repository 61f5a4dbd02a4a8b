/*
 * Checks loading, sharing, removing and refusing pictures in the texture cache, both at once and
 * through the worker thread. An asynchronous request is decoded by the engine's texture loader,
 * and its completion runs on the main thread during a later frame, so tests wait for the worker
 * and then step a frame. Textures come back as raw pointers: the cache, sprites and the
 * autorelease pool hold the references, and several tests drain the pool to find out who still
 * does. Failed loads must return null, leave nothing cached and log one line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Stage/backend/common/SdlPictureCodec.h"
#include "Stage/base/AutoreleasePool.h"
#include "Stage/io/FileUtils.h"
#include "Stage/render/TextureCache.h"
#include "Stage/scene/Sprite.h"
#include "tests/Stage/base/LogCapture.h"
#include "tests/Stage/core/EngineFixture.h"
#include "tests/Stage/io/TempFolder.h"
#include "tests/Stage/render/PngBytes.h"

namespace stage {
namespace {

// The path is built from the test directory set at compile time, so it does not depend on the
// folder the tests are run from.
std::string fixture(const std::string& name) {
    return std::string(VANTOR_TEST_DIR) + "/Stage/render/fixtures/" + name;
}

class TextureCacheTest : public EngineFixture {
protected:
    // The engine must exist before a platform can be installed in it; the decoder is the only part
    // these tests add.
    void SetUp() override {
        EngineFixture::SetUp();
        Platform parts;
        parts.pictureDecoder = std::make_shared<SdlPictureCodec>();
        installPlatform(std::move(parts));
    }
    // The order matters. The worker is waited for first, so no load is still running when the
    // engine goes down. The cache is emptied after that, and the drain then releases textures that
    // only the autorelease pool still holds.
    void TearDown() override {
        engine().textureLoader().waitIdle();
        EngineFixture::TearDown();
        cache().removeAllTextures();
        AutoreleasePool::instance().drain();
    }

    static TextureCache& cache() { return TextureCache::instance(); }

    /// One result of an asynchronous load, as its completion saw it.
    struct Arrival {
        // Not a counted reference: the pointer can be read only while the cache or someone else
        // holds the texture.
        Texture2D* texture;
        std::thread::id thread;
    };
    // The returned completion refers to the caller's vector, so the vector has to live until the
    // load has been delivered.
    TextureCache::Completion recordInto(std::vector<Arrival>& arrivals) {
        return [&arrivals](Texture2D* texture) { arrivals.push_back({texture, std::this_thread::get_id()}); };
    }

    /// Lets the worker finish, then runs one frame, which delivers its completions.
    void finishLoads() {
        // Waiting alone delivers nothing, and a frame without the wait could come before the
        // decode is done; both steps are needed, in this order.
        engine().textureLoader().waitIdle();
        stepFrames(1);
    }
};

TEST_F(TextureCacheTest, ALoadedPictureKeepsItsSizeWithoutAnyGlContext) {
    Texture2D* texture = cache().addImage(fixture("fourColors.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_FALSE(texture->isUploaded());
}

TEST_F(TextureCacheTest, OneFileIsOneTextureWhateverItsSpelling) {
    Texture2D* first = cache().addImage(fixture("badge.png"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache().addImage(fixture("badge.png")), first);
    // The path is brought to one form before the lookup, so a detour through .. and . finds the
    // same entry and adds no second one.
    EXPECT_EQ(cache().addImage(fixture("../fixtures/./badge.png")), first);
    EXPECT_EQ(cache().getTextureForKey(fixture("badge.png")), first);
    EXPECT_EQ(cache().textureCount(), 1u);
}

TEST_F(TextureCacheTest, ARemovedTextureLivesWhileShownAndALaterRequestLoadsTheFileAgain) {
    const std::string file = fixture("badge.png");
    const std::string otherSpelling = fixture("../fixtures/./badge.png");
    RefPtr<Sprite> shown(Sprite::create(file));
    ASSERT_TRUE(shown);
    Texture2D* badge = shown->getTexture();
    ASSERT_EQ(cache().addImage(otherSpelling), badge);
    ASSERT_TRUE(badge->isInPage());
    // The page is held here so its picture count can still be read after the badge is gone. The
    // const_cast is needed because holding a reference changes the count kept in the object.
    const RefPtr<Texture2D> page(const_cast<Texture2D*>(badge->drawnTexture()));
    const int picturesInPage = page->pictureCount();
    // Counts are compared with the values read here, not with fixed numbers, so the test does not
    // depend on what else is cached or packed.
    const size_t cached = cache().textureCount();
    // Only the cache and the sprite hold it from here on.
    AutoreleasePool::instance().drain();

    // Removing by one spelling must also forget the other, since both lead to the same entry.
    EXPECT_TRUE(cache().removeTexture(otherSpelling));
    EXPECT_EQ(cache().textureCount(), cached - 1);
    // Neither name finds it any more, but the sprite still shows it, held by the sprite alone.
    EXPECT_EQ(cache().getTextureForKey(file), nullptr);
    EXPECT_EQ(cache().getTextureForKey(otherSpelling), nullptr);
    EXPECT_EQ(shown->getTexture(), badge);
    // One reference is left, the sprite's: the cache has let go of its own.
    EXPECT_EQ(badge->getReferenceCount(), 1u);
    EXPECT_EQ(page->pictureCount(), picturesInPage);

    // The sprite goes, and the picture's room in its page with it.
    shown = nullptr;
    // Releases any reference the pool may still have, so the badge is really destroyed and gives
    // its room back to the page.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(page->pictureCount(), picturesInPage - 1);

    EXPECT_FALSE(cache().removeTexture(file)) << "nothing left to remove";
    EXPECT_FALSE(cache().removeTexture(fixture("nowhere.png")));
    ASSERT_NE(cache().addImage(file), nullptr) << "a later request loads the file again";
    EXPECT_EQ(cache().textureCount(), cached);
}

TEST_F(TextureCacheTest, AFileThatCannotBeLoadedGivesNothingAndOneLine) {
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {{"missing", fixture("nowhere.png")}, {"not a picture", fixture("notAPicture.png")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(cache().addImage(c.file), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.levels()[0], LogLevel::Error);
        // Only the part after the last slash is searched for, such as nowhere.png, so the check
        // holds however the folder is written in the line.
        EXPECT_NE(log.lines()[0].find(c.file.substr(c.file.rfind('/') + 1)), std::string::npos)
            << log.lines()[0];
        EXPECT_EQ(cache().textureCount(), 0u);
    }
}

TEST_F(TextureCacheTest, DamagedOrOversizedPicturesAreRefusedBeforeDecodingWithOneLine) {
    // Made from a real picture: a data chunk claiming more bytes than the file holds never
    // finished decoding (a synchronous load froze the main thread, an asynchronous one the
    // worker), and a header of 20000 x 20000 asked for gigabytes.
    const std::vector<PngChunk> good = pngChunks(*FileUtils::instance().readBytes(fixture("fourColors.png")));
    // A copy of the good chunks, so the later cases still start from an undamaged picture.
    std::vector<PngChunk> lying = good;
    // Chunk 0 of a PNG is its header, so this is the one after it. The claimed length is
    // 16,777,215 bytes, far beyond the end of this tiny file.
    lying[1].claimedLength = 0x00FFFFFF;
    TempFolder folder;
    const auto write = [&folder](const char* name, const std::vector<uint8_t>& bytes) {
        folder.write(name, std::string(bytes.begin(), bytes.end()));
        return folder.file(name);
    };
    // Each file breaks a different rule: chunk lengths, the declared total size, and the side
    // limit. The last has only 10,000 pixels, but its side of 5000 is past 4096.
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {write("lying.png", pngFile(lying)), "past the end of the file"},
        {write("huge.png", pngFile(withSize(good, 20000, 20000))), "declares 20000x20000 pixels"},
        {write("large.png", pngFile(withSize(good, 5000, 2))),
         "5000x2 pixels is past the largest texture side, 4096"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Both ways of loading must refuse the file with the same reason, and each pass gets a
        // fresh capture so that its one line is counted alone.
        for (bool async : {false, true}) {
            LogCapture log;
            Texture2D* texture = nullptr;
            if (async) {
                std::vector<Arrival> arrivals;
                cache().addImageAsync(c.file, recordInto(arrivals));
                finishLoads();
                ASSERT_EQ(arrivals.size(), 1u);
                texture = arrivals[0].texture;
            } else {
                texture = cache().addImage(c.file);
            }
            EXPECT_EQ(texture, nullptr);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.file), std::string::npos) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
            // A refused file leaves no entry behind, so the second pass has to examine the file
            // again.
            EXPECT_EQ(cache().textureCount(), 0u);
        }
    }
}

TEST_F(TextureCacheTest, APicturePastTheTextureLimitIsRefusedAndOneWithinLoads) {
    // The on-screen limit comes from the driver; a small one shows the same rule on a real file.
    Texture2D::setMaxSide(47);
    {
        LogCapture log;
        EXPECT_EQ(cache().addImage(fixture("badge.png")), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("48x48 pixels is past the largest texture side, 47"), std::string::npos)
            << log.lines()[0];
    }
    Texture2D::setMaxSide(48);
    EXPECT_NE(cache().addImage(fixture("badge.png")), nullptr);
    // The limit is shared by the whole process, so it is put back before later tests load
    // anything.
    Texture2D::setMaxSide(Texture2D::kFixedMaxSide);
}

TEST_F(TextureCacheTest, AnAsynchronousLoadCompletesOnTheMainThreadDuringAFrame) {
    std::vector<Arrival> arrivals;
    cache().addImageAsync(fixture("badge.png"), recordInto(arrivals));
    EXPECT_TRUE(arrivals.empty()) << "never inside the call";
    engine().textureLoader().waitIdle();
    EXPECT_TRUE(arrivals.empty()) << "the worker decodes; the main thread completes";

    // Only this frame delivers the result, after the request and the wait have both left the list
    // empty.
    stepFrames(1);
    ASSERT_EQ(arrivals.size(), 1u);
    ASSERT_NE(arrivals[0].texture, nullptr);
    EXPECT_EQ(arrivals[0].thread, std::this_thread::get_id());
    EXPECT_EQ(arrivals[0].texture->getContentSize(), Size(48, 48));
    EXPECT_EQ(cache().getTextureForKey(fixture("badge.png")), arrivals[0].texture);
}

TEST_F(TextureCacheTest, AFailedAsynchronousLoadCompletesWithNothingAndOneLine) {
    for (const std::string& file : {fixture("nowhere.png"), fixture("notAPicture.png")}) {
        SCOPED_TRACE(file);
        LogCapture log;
        std::vector<Arrival> arrivals;
        cache().addImageAsync(file, recordInto(arrivals));
        finishLoads();
        ASSERT_EQ(arrivals.size(), 1u);
        // A failure still calls the completion, once and with null, so code waiting for the load
        // can go on.
        EXPECT_EQ(arrivals[0].texture, nullptr);
        EXPECT_EQ(arrivals[0].thread, std::this_thread::get_id());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(cache().textureCount(), 0u);
    }
}

TEST_F(TextureCacheTest, RequestsForAFileAlreadyLoadingShareOneDecodeInOrder) {
    std::vector<int> order;
    std::vector<Texture2D*> results;
    for (int i = 0; i < 3; ++i) {
        // The loop variable is captured by value, so each completion reports its own number. The
        // vectors are captured by reference and outlive the loads, which finishLoads below
        // delivers.
        cache().addImageAsync(fixture("badge.png"), [&, i](Texture2D* texture) {
            order.push_back(i);
            results.push_back(texture);
        });
    }
    finishLoads();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_NE(results[0], nullptr);
    // All three requests get the same texture, and the cache ends with one entry rather than
    // three.
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
    EXPECT_EQ(cache().textureCount(), 1u);
}

TEST_F(TextureCacheTest, ACompletionThatEmptiesTheCacheLeavesTheOthersAValidTexture) {
    std::vector<Size> sizes;
    // This completion drops the cache's reference while another for the same texture is still
    // waiting to run.
    cache().addImageAsync(fixture("badge.png"), [&](Texture2D* texture) {
        sizes.push_back(texture->getContentSize());
        cache().removeAllTextures();
    });
    cache().addImageAsync(fixture("badge.png"),
                          [&](Texture2D* texture) { sizes.push_back(texture->getContentSize()); });
    // Loaded meanwhile and past its first frame: only the cache holds it when the loads complete.
    Texture2D* loadedMeanwhile = cache().addImage(fixture("badge.png"));
    // With the pool's reference gone, the cache is the only owner. Emptying it in the first
    // completion would then destroy the texture before the second reads its size, unless the
    // delivery holds it until all have run.
    AutoreleasePool::instance().drain();
    ASSERT_EQ(loadedMeanwhile->getReferenceCount(), 1u);
    finishLoads();
    EXPECT_EQ(sizes, (std::vector<Size>{Size(48, 48), Size(48, 48)}));
    // Delivering the second completion must not put the texture back into the cache.
    EXPECT_EQ(cache().textureCount(), 0u);
}

TEST_F(TextureCacheTest, ACachedFileStillCompletesInTheNextFrame) {
    Texture2D* cached = cache().addImage(fixture("fourColors.png"));
    std::vector<Arrival> arrivals;
    cache().addImageAsync(fixture("fourColors.png"), recordInto(arrivals));
    // Even with the texture at hand, the completion does not run inside the call, so callers see
    // the same order of events for cached and uncached files.
    EXPECT_TRUE(arrivals.empty());
    // No wait for the worker is needed, as there is nothing to decode.
    stepFrames(1);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].texture, cached);
}

TEST_F(TextureCacheTest, WithoutPixelsPicturesKeepTheirSizesAndDamagedFilesStillFail) {
    // Set before the loads, because it decides whether a texture keeps its pixels when it is made.
    cache().setKeepsPixels(false);
    Texture2D* badge = cache().addImage(fixture("badge.png"));
    std::vector<Arrival> arrivals;
    cache().addImageAsync(fixture("cell.png"), recordInto(arrivals));
    cache().addImageAsync(fixture("notAPicture.png"), recordInto(arrivals));
    LogCapture log;
    finishLoads();
    ASSERT_NE(badge, nullptr);
    ASSERT_EQ(arrivals.size(), 2u);
    ASSERT_NE(arrivals[0].texture, nullptr);
    // One picture loaded at once and one through the worker, so both ways are seen to keep the
    // size and drop the pixels.
    const struct {
        Texture2D* texture;
        Size size;
    } kept[] = {{badge, Size(48, 48)}, {arrivals[0].texture, Size(44, 44)}};
    for (const auto& k : kept) {
        EXPECT_EQ(k.texture->getContentSize(), k.size);
        EXPECT_FALSE(k.texture->hasPixels());
        EXPECT_FALSE(k.texture->isInPage()) << "nothing to pack";
    }
    EXPECT_EQ(arrivals[1].texture, nullptr) << "decoded all the same, so it fails as it would";
    EXPECT_EQ(log.countContaining("notAPicture.png"), 1);

    // Changing the setting empties the cache, so the texture pointers gathered above may no longer
    // be valid and are not used past this point.
    cache().setKeepsPixels(true);
    EXPECT_EQ(cache().textureCount(), 0u) << "none of the other kind is found again";
    Texture2D* again = cache().addImage(fixture("badge.png"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->hasPixels());
}

TEST_F(TextureCacheTest, AChainOfLoadsCompletesInOrderWithinFewFramesOnTheSameFramesEveryRun) {
    // The way a loading screen walks its list: each completion asks for the next file. Real
    // pictures of several sizes, each a file of its own, and one missing in the middle.
    TempFolder folder;
    const char* pictures[] = {"fourColors.png", "badge.png", "cell.png", "halfRed.png"};
    std::vector<std::string> files;
    // Sixteen files made from four pictures in turn. Each copy has its own path, so none is
    // answered from the cache in place of another.
    for (int i = 0; i < 16; ++i) {
        const std::string name = "picture" + std::to_string(i) + ".png";
        const std::string from = fixture(pictures[i % 4]);
        folder.write(name, TempFolder::read(from));
        files.push_back(folder.file(name));
    }
    // Takes the tenth place in the list with a file that was never written; the chain has to go on
    // past it.
    files[9] = folder.file("missing.png");
    const auto run = [&] {
        std::vector<std::pair<bool, uint64_t>> arrivals;  // loaded, frames before it arrived
        const uint64_t start = engine().frameCount();
        // The completion names itself by reference to ask for the next file, so this variable must
        // outlive the chain. Once a result is recorded, the number of arrivals is the index of the
        // next file: after the first it is 1, and files[1] is requested.
        std::function<void(Texture2D*)> next = [&](Texture2D* texture) {
            arrivals.emplace_back(texture != nullptr, engine().frameCount() - start);
            if (arrivals.size() < files.size()) cache().addImageAsync(files[arrivals.size()], next);
        };
        cache().addImageAsync(files[0], next);
        // The limit of 20 frames ends the loop when the chain stalls, so the test fails on the
        // size check rather than hanging.
        for (int frame = 0; frame < 20 && arrivals.size() < files.size(); ++frame) stepFrames(1);
        // Emptying the cache makes the second run load every file again instead of finding it
        // ready.
        cache().removeAllTextures();
        return arrivals;
    };
    LogCapture log;
    const auto first = run();
    EXPECT_EQ(log.countContaining("missing.png"), 1) << "the missing picture is still reported";
    const auto second = run();
    const size_t budget = static_cast<size_t>(engine().textureCompletionBudget());
    // Stops here if the chain fell short, as the loop below indexes the results by file.
    ASSERT_EQ(first.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(first[i].first, i != 9) << i;
        // At most the budget's number of completions runs in a frame, and a request made by one of
        // them can still arrive in the same frame. With a budget of 4, files 0 to 3 would arrive
        // at frame 0 and files 4 to 7 at frame 1. The missing file uses up a place like any other.
        EXPECT_EQ(first[i].second, i / budget) << i;
    }
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace stage
