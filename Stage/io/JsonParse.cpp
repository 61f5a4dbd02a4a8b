/*
 * Parses JSON text into a document under a nesting limit, returning nothing on success and an
 * error text otherwise. The reader sends its events through a handler that counts open objects and
 * arrays and passes accepted ones on to the document, which builds the tree. Refusing an event
 * stops the reader, and a flag in the handler then tells excess depth from bad syntax.
 */
#include "Stage/io/JsonParse.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace stage {
namespace {

/// Forwards the parser's events to the document, stopping the parse past `kJsonMaxDepth`.
class DepthBoundHandler {
public:
    explicit DepthBoundHandler(rapidjson::Document& document) : _document(document) {}

    bool tooDeep() const { return _tooDeep; }

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned i) { return _document.Uint(i); }
    bool Int64(int64_t i) { return _document.Int64(i); }
    bool Uint64(uint64_t i) { return _document.Uint64(i); }
    bool Double(double d) { return _document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return _document.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return _document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return _document.Key(s, n, copy); }
    bool StartObject() { return enter() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { return leave() && _document.EndObject(members); }
    bool StartArray() { return enter() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return leave() && _document.EndArray(elements); }

private:
    // Counts before comparing, so the root container is level 1 and exactly `kJsonMaxDepth` levels
    // pass. Each level costs the reader a recursive call, so the limit also bounds stack use.
    bool enter() {
        _tooDeep = ++_depth > kJsonMaxDepth;
        return !_tooDeep;
    }
    // Returns true so that the document's own answer decides the `&&` in the callers.
    bool leave() {
        --_depth;
        return true;
    }

    rapidjson::Document& _document;
    int _depth = 0;
    bool _tooDeep = false;
};

}  // namespace

std::optional<std::string> parseJson(std::string_view text, rapidjson::Document& document) {
    rapidjson::MemoryStream input(text.data(), text.size());
    rapidjson::Reader reader;
    DepthBoundHandler handler(document);
    rapidjson::ParseResult result;
    // Populate hands the handler the document's own value stack and keeps the root on success.
    auto generate = [&](rapidjson::Document& target) {
        (void)target;
        result = reader.Parse<rapidjson::kParseDefaultFlags>(input, handler);
        // On false, `Populate` does not store a root, and the document stays null as set below.
        return !result.IsError();
    };
    document.SetNull();
    document.Populate(generate);
    if (!result.IsError()) return std::nullopt;
    // Tested first, because for a stopped parse the reader itself reports only a general
    // termination error.
    if (handler.tooDeep()) {
        return "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels at byte offset " +
               std::to_string(result.Offset());
    }
    return "not valid JSON at byte offset " + std::to_string(result.Offset()) + ": " +
           rapidjson::GetParseError_En(result.Code());
}

}  // namespace stage
