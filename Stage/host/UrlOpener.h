#pragma once

#include <functional>
#include <string>

namespace stage {

/// Opens web pages and store links with the system's opener, which the backend's platform table
/// gives (the desktop's goes through SDL and never through a shell; headless runs record them with
/// a `UrlRecorder`).
/// Main thread.
class UrlOpener {
public:
    /// True when the system took the URL.
    using Handler = std::function<bool(const std::string& url)>;

    static UrlOpener& instance();

    bool hasHandler() const { return static_cast<bool>(_handler); }

    /// Hands `url` to the handler and returns its answer. A URL that holds a control character or
    /// does not begin with a scheme ("market:", "https:") is refused, as is every URL while no
    /// handler is installed: one log line, and false.
    bool openURL(const std::string& url);

private:
    friend class Engine;
    /// The platform's handler (`Engine::install`); an empty one leaves nothing to open URLs with.
    void setHandler(Handler handler) { _handler = std::move(handler); }

    UrlOpener() = default;

    Handler _handler;
};

}  // namespace stage
