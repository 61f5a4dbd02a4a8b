#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace stage {

/// What a host method returns: nothing (a void method), a whole number, a truth value or text.
using HostValue = std::variant<std::monostate, int, bool, std::string>;

/// The game's calls to static methods of the app's platform side, named by class, method name
/// and JNI signature, answered from a registry. A backend registers what it can answer; a call to
/// anything else finds nothing, so the caller falls back on its default. Main thread.
///
/// Signatures take only strings as parameters ("(Ljava/lang/String;)Z") and return a string,
/// an int ("I"), a boolean ("Z") or nothing ("V"). A call whose typed function or argument count
/// does not fit the signature is a programming error and asserts.
class HostBridge {
public:
    /// A registered method: gets the call's arguments, in order, and returns a value of the type
    /// its signature names.
    using Method = std::function<HostValue(const std::vector<std::string>& arguments)>;
    using Arguments = std::vector<std::string>;

    static HostBridge& instance();

    /// Registers a method, replacing one registered under the same class, name and signature.
    void registerStaticMethod(const std::string& className, const std::string& methodName,
                              const std::string& signature, Method method);
    void unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature);
    bool hasStaticMethod(const std::string& className, const std::string& methodName,
                         const std::string& signature) const;

    /// The method's answer, or empty when no such method is registered.
    std::optional<std::string> callStaticString(const std::string& className, const std::string& methodName,
                                                const std::string& signature,
                                                const Arguments& arguments = {});
    std::optional<int> callStaticInt(const std::string& className, const std::string& methodName,
                                     const std::string& signature, const Arguments& arguments = {});
    std::optional<bool> callStaticBool(const std::string& className, const std::string& methodName,
                                       const std::string& signature, const Arguments& arguments = {});
    /// True when the method was found and ran.
    bool callStaticVoid(const std::string& className, const std::string& methodName,
                        const std::string& signature, const Arguments& arguments = {});

private:
    using Key = std::tuple<std::string, std::string, std::string>;

    HostBridge() = default;
    /// Runs the method if registered, after checking the call against its signature; `expected`
    /// is the index in `HostValue` of the type the typed call returns.
    std::optional<HostValue> call(const std::string& className, const std::string& methodName,
                                  const std::string& signature, const Arguments& arguments, size_t expected);

    std::map<Key, Method> _methods;
};

}  // namespace stage
