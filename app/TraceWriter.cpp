/*
 * Turns the model's commands and UI events into JSON lines as they arrive, then writes one closing
 * line with the state of the game. Both callbacks go through writeLine, which stamps the frame
 * last set, so the frame must be set before the model runs in it. Each line is built whole in a
 * string before it goes to the stream.
 */
#include "app/TraceWriter.h"

#include <string>

#include "Model/Grid.h"
#include "Model/Utility.h"
#include "Model/World.h"
#include "app/KindLetters.h"

namespace {

// Two list entries 3 and 5 become [3,5]; a size of zero skips the loop and leaves [].
void appendPayload(std::string& line, const Payload& payload) {
    line += '[';
    for (size_t i = 0; i < payload.size(); ++i) {
        if (i > 0) line += ',';
        switch (payload.kind()) {
            case Payload::Kind::Int32:
                line += std::to_string(payloadInt(payload));
                break;
            case Payload::Kind::Int32List:
                line += std::to_string(payloadAt<int32_t>(payload, i));
                break;
            case Payload::Kind::Int64List:
                line += std::to_string(payloadAt<int64_t>(payload, i));
                break;
            case Payload::Kind::None:
                break;
        }
    }
    line += ']';
}

/// One board cell as the trace shows it.
char cellLetter(int type) {
    // The range check guards the table index; negative types and those above 7 fall through to the
    // empty cell's dot.
    if (type >= 0 && type <= 6) return kKindLetters[type];
    return type == 7 ? 'g' : '.';
}

std::string boardRow(const World& world, int row) {
    std::string text;
    for (int col = 1; col <= 10; ++col) text += cellLetter(world.getPiece(Utility::getId(row, col)).type);
    return text;
}

}  // namespace

void TraceWriter::onCommand(int command, const Payload& payload) {
    writeLine("command", command, payload);
}

void TraceWriter::onUIEvent(int event, const Payload& payload) {
    writeLine("event", event, payload);
}

// The field name goes in unescaped, so it must hold no quotes or backslashes.
void TraceWriter::writeLine(const char* field, int id, const Payload& payload) {
    std::string line =
        "{\"frame\":" + std::to_string(_frame) + ",\"" + field + "\":" + std::to_string(id) + ",\"payload\":";
    appendPayload(line, payload);
    line += "}\n";
    _out << line;
}

void TraceWriter::writeFinal(const World& world) {
    std::string line = "{\"final\":{\"frame\":" + std::to_string(_frame);
    // The array's order fixes the order of the keys in the output.
    const std::pair<const char*, int64_t> numbers[] = {
        {"gameState", world.getGameState()},   {"score", world.getScore()},
        {"level", world.getLevel()},           {"levelGoal", world.getLevelGoal()},
        {"pieceCount", world.getPieceCount()}, {"stackHeight", world.getStackHeight()},
        {"heldKind", world.getHeldKind()},
    };
    for (const auto& [name, value] : numbers)
        line += ",\"" + std::string(name) + "\":" + std::to_string(value);
    line += ",\"nextBricks\":[";
    const auto& next = world.getNextBricks();
    for (size_t i = 0; i < next.size(); ++i) {
        if (i > 0) line += ',';
        line += std::to_string(static_cast<int>(next[i]));
    }
    line += "],\"board\":[";
    for (int row = 0; row < Utility::ROWS; ++row) {
        if (row > 0) line += ',';
        line += '"' + boardRow(world, row) + '"';
    }
    line += "]}}\n";
    _out << line;
    // Pushes out buffered lines, so that a late write failure shows in good().
    _out.flush();
}
