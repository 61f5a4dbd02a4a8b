#include "Model/GenerateBrick.h"

#include <cstdint>
#include <utility>

#include "Framework/Utils/GameLog.h"
#include "Stage/core/Random.h"

GenerateBrick* GenerateBrick::getInstance() {
    // Function-local statics are created once even when first used from two threads.
    static GenerateBrick instance;
    return &instance;
}

GenerateBrick::GenerateBrick() {
    restart();
}

void GenerateBrick::restart() {
    _engine.seed(stage::random().next());
    for (int kind = 0; kind < BRICK_KINDS; ++kind) _bag[kind] = static_cast<BrickType>(kind);
    shuffle();
    _count = 0;
    _forced.clear();
}

namespace {

/// A draw in [0, range) from `engine`, the same with every standard library (each chooses its own
/// way for std::uniform_int_distribution, so a game recorded on one would deal differently on
/// another): Lemire's nearly divisionless method, as GCC's library draws it from a 32-bit engine.
uint32_t drawBelow(std::mt19937& engine, uint32_t range) {
    uint64_t product = uint64_t{engine()} * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = uint64_t{engine()} * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

}  // namespace

void GenerateBrick::shuffle() {
    const int n = static_cast<int>(_bag.size());
    for (int i = 0; i < n - 1; ++i) {
        const int j = static_cast<int>(drawBelow(_engine, static_cast<uint32_t>(n - i)));
        if (j != 0) std::swap(_bag[i], _bag[i + j]);
    }
}

BrickType GenerateBrick::nextBrick() {
    if (!_forced.empty()) {
        const BrickType kind = _forced.front();
        _forced.pop_front();
        return kind;
    }
    ++_count;
    if (_count < BRICK_KINDS) return _bag[_count];
    shuffle();
    _count = 0;
    return _bag[0];
}

bool GenerateBrick::setForcedKinds(const std::vector<int>& kinds) {
    std::deque<BrickType> forced;
    for (const int kind : kinds) {
        if (kind < 0 || kind >= BRICK_KINDS) {
            LOG_ERROR("forced piece kind %d is not a kind (0 to 6); keeping the bag", kind);
            return false;
        }
        forced.push_back(static_cast<BrickType>(kind));
    }
    _forced = std::move(forced);
    return true;
}

std::vector<int> GenerateBrick::forcedKinds() const {
    std::vector<int> kinds;
    for (const BrickType kind : _forced) kinds.push_back(static_cast<int>(kind));
    return kinds;
}
