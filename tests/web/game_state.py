"""The game as the page's read-only call vantor_game_state (app/web/PageCalls.cpp) reports it: what
the web benchmark plays by, and the browser test checks."""

# Indexes of its six numbers.
STATE, CAN_TOUCH, PIECE_COUNT, LEVEL, SCORE, COLUMN = range(6)
# The game's playing state (World::STATE_PLAYING).
PLAYING = 1


def available(page):
    return page.evaluate("typeof Module === 'object' && typeof Module._vantor_game_state === 'function'")


def read(page):
    """[state, whether the falling piece takes touches, pieces dealt, level, score, the falling
    piece's leftmost board column (1..10, -1 with none)]; all -1 before the game's model exists."""
    return page.evaluate("(() => { const at = Module._vantor_game_state() >> 2; "
                         "return Array.from(Module.HEAP32.subarray(at, at + 6)); })()")
