#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/Classes/Game/View/GameScreenFixture.h"

// The address sanitizer brings its own allocator, which a replaced operator new would mix with.
#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef VANTOR_COUNTS_ALLOCATIONS
#define VANTOR_COUNTS_ALLOCATIONS 1
#endif

// Every plain allocation of this test program goes through here, counted while a test asks for it.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
}  // namespace

#if VANTOR_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
    if (g_countAllocations.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#endif

namespace {

class RepaintAllocationTest : public GameScreenFixture {};

TEST_F(RepaintAllocationTest, ARepaintOfABusyBoardAllocatesNothing) {
    if (!VANTOR_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    GUIGame* screen = playGame({T, I, O, Z, L});
    ASSERT_NE(screen, nullptr);
    // Every cell kind, the ghost, joints and all fifteen kinds of outline, twice over.
    const std::vector<std::string> boards[2] = {
        {"....t.....", "...ttt....", "...ggg....", "....g....m", ".a.......m", "aaa..ss..m", "hpp.ss.l.m",
         "hhppk..lll", "hhokkk.nnn", "wwoo.zz..n", "uuuu..zzyy"},
        {"iiii......", "......oo..", "......oo.j", "s........j", "ss......jj", "lsss.....z", "lllt....zz",
         "...ttt..z."}};
    const std::string kinds[2] = {"tT uI oO vJ wS zZ yS hJ kT lL nL pZ sS aT mI", "iI oO jJ sS lL tT zZ"};
    for (int round = 0; round < 2; ++round) {
        layBoard(boards[round], kinds[round], 't');
        // The first repaint of a board may find the line layer's room too small on a new maximum;
        // it has all its room from the start, so it must not.
        g_allocations = 0;
        g_countAllocations = true;
        screen->updateGrid();
        g_countAllocations = false;
        EXPECT_EQ(g_allocations.load(), 0) << "board " << round;
        EXPECT_GT(screen->getLineLayer()->getSegmentCount(), 40u);
    }
}

}  // namespace
