#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "Model/ModelObserver.h"

class World;

/// Writes the automation mode's trace, JSON Lines in a fixed form (same run, same bytes):
///
///     {"frame":F,"command":C,"payload":[...]}   each command the model receives
///     {"frame":F,"event":E,"payload":[...]}     each UI event the model posts
///     {"final":{...}}                           the game at the end of the run
///
/// Payloads are their integers in order, `[]` for none. While installed as the model's observer
/// (`ModelObserver::install`) it hears the model; `setFrame` tells it which frame runs.
class TraceWriter : public ModelObserver {
public:
    /// Writes to `out`, which must outlive it.
    explicit TraceWriter(std::ostream& out) : _out(out) {}

    void setFrame(int64_t frame) { _frame = frame; }

    void onCommand(int command, const Payload& payload) override;
    void onUIEvent(int event, const Payload& payload) override;

    /// The last line: `frame`, `gameState`, `score`, `level`, `levelGoal`, `pieceCount`,
    /// `stackHeight`, `heldKind`, `nextBricks` (kinds, next first) and `board`: the 24 rows from
    /// the top as strings of 10 characters, "." empty, "IJLOSTZ" the kinds of locked and falling
    /// cells, "g" the ghost.
    void writeFinal(const World& world);

    /// False once a write has failed (a full disk, a closed pipe).
    bool good() const { return _out.good(); }

private:
    void writeLine(const char* field, int id, const Payload& payload);

    std::ostream& _out;
    int64_t _frame = 0;
};
