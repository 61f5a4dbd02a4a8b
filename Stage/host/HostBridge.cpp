/*
 * Answers the game's typed calls from a map keyed by class, method name and signature. Each typed
 * call passes the result index it expects to `call`, which checks the request against the
 * signature, finds and runs the method, and hands back the variant to unpack. The indexes 0 to 3
 * follow the order of the alternatives in `HostValue`, so the two must change together.
 */
#include "Stage/host/HostBridge.h"

#include <cassert>

#include "Stage/base/Log.h"

namespace stage {
namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";

/// What a signature says of a call: how many string parameters it takes and which `HostValue`
/// alternative it returns. Empty for a signature the bridge cannot carry.
struct SignatureShape {
    size_t parameterCount;
    size_t resultIndex;
};

// Strips whole string types from the text between the parentheses and counts them.
// "(Ljava/lang/String;Ljava/lang/String;)Z" gives count 2 and result index 2, while "(I)V" gives
// nothing because "I" is not a string type.
std::optional<SignatureShape> shapeOf(std::string_view signature) {
    if (signature.empty() || signature.front() != '(') return std::nullopt;
    const size_t close = signature.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view parameters = signature.substr(1, close - 1);
    size_t count = 0;
    while (!parameters.empty()) {
        if (parameters.substr(0, kStringType.size()) != kStringType) return std::nullopt;
        parameters.remove_prefix(kStringType.size());
        ++count;
    }
    // Everything after the first closing parenthesis must be exactly one known type; "()" leaves
    // this empty and is rejected below.
    const std::string_view result = signature.substr(close + 1);
    if (result == "V") return SignatureShape{count, 0};
    if (result == "I") return SignatureShape{count, 1};
    if (result == "Z") return SignatureShape{count, 2};
    if (result == kStringType) return SignatureShape{count, 3};
    return std::nullopt;
}

}  // namespace

HostBridge& HostBridge::instance() {
    static HostBridge bridge;
    return bridge;
}

void HostBridge::registerStaticMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, Method method) {
    assert(shapeOf(signature) && "host methods take string parameters and return a string, I, Z or V");
    assert(method && "register a callable; unregisterStaticMethod removes one");
    _methods[{className, methodName, signature}] = std::move(method);
}

void HostBridge::unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                        const std::string& signature) {
    // Erasing a key that is not there does nothing, so removing a method twice is harmless.
    _methods.erase({className, methodName, signature});
}

bool HostBridge::hasStaticMethod(const std::string& className, const std::string& methodName,
                                 const std::string& signature) const {
    return _methods.count({className, methodName, signature}) > 0;
}

std::optional<std::string> HostBridge::callStaticString(const std::string& className,
                                                        const std::string& methodName,
                                                        const std::string& signature,
                                                        const Arguments& arguments) {
    auto value = call(className, methodName, signature, arguments, 3);
    if (!value) return std::nullopt;
    // `call` lets through only index 3 here, so `std::get` cannot throw.
    return std::get<std::string>(std::move(*value));
}

std::optional<int> HostBridge::callStaticInt(const std::string& className, const std::string& methodName,
                                             const std::string& signature, const Arguments& arguments) {
    const auto value = call(className, methodName, signature, arguments, 1);
    if (!value) return std::nullopt;
    return std::get<int>(*value);
}

std::optional<bool> HostBridge::callStaticBool(const std::string& className, const std::string& methodName,
                                               const std::string& signature, const Arguments& arguments) {
    const auto value = call(className, methodName, signature, arguments, 2);
    // Empty means no answer; a method that answered false returns a filled optional, so callers
    // must tell the two apart.
    if (!value) return std::nullopt;
    return std::get<bool>(*value);
}

bool HostBridge::callStaticVoid(const std::string& className, const std::string& methodName,
                                const std::string& signature, const Arguments& arguments) {
    // A void method's `monostate` still fills the optional, which is how a method that ran differs
    // from a missing one.
    return call(className, methodName, signature, arguments, 0).has_value();
}

std::optional<HostValue> HostBridge::call(const std::string& className, const std::string& methodName,
                                          const std::string& signature, const Arguments& arguments,
                                          size_t expected) {
    // Read only by the asserts, hence the attribute. They come before the lookup, so a mismatched
    // call is caught even when no method is registered.
    [[maybe_unused]] const auto shape = shapeOf(signature);
    assert(shape && "host methods take string parameters and return a string, I, Z or V");
    assert(shape->resultIndex == expected && "the typed call must match the signature's result type");
    assert(shape->parameterCount == arguments.size() && "pass one string per parameter of the signature");

    const auto it = _methods.find({className, methodName, signature});
    if (it == _methods.end()) {
        // Debug level, because a missing method is an ordinary case that the caller's default
        // covers.
        STAGE_LOG(LogLevel::Debug, "host: no static method %s.%s%s; the caller's default applies",
                  className.c_str(), methodName.c_str(), signature.c_str());
        return std::nullopt;
    }
    // Copied, so a method that re-registers itself while it runs stays alive until it returns.
    const Method method = it->second;
    // The method may change the registry, even erase its own entry, so `it` must not be used from
    // here on.
    HostValue value = method(arguments);
    assert(value.index() == expected && "a registered method must return the type its signature names");
    // Matters when asserts are compiled out: returning empty keeps `std::get` in the typed calls
    // from throwing on the wrong alternative.
    if (value.index() != expected) {
        STAGE_LOG(LogLevel::Error, "host: %s.%s%s answered with the wrong type; the caller's default applies",
                  className.c_str(), methodName.c_str(), signature.c_str());
        return std::nullopt;
    }
    return value;
}

}  // namespace stage
