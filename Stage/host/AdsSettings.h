#pragma once

#include <string>

namespace stage {

/// What the app starts the ads kit with. The key and the secret are the app's build settings,
/// never written in code; the kit keeps them to itself and never logs them.
struct AdsSettings {
    /// 32 lowercase hexadecimal characters.
    std::string appKey;
    /// 16 lowercase hexadecimal characters.
    std::string appSecret;
    /// The store the app is published in, as "googleplay".
    std::string store;
    bool debug = false;
};

}  // namespace stage
