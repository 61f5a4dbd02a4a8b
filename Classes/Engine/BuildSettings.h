#pragma once

#include <string>

/// What the build sets for this app and the source never holds: the ads kit's app key and secret
/// and the app's store package. They come from the CMake cache variables VANTOR_ADS_APP_KEY,
/// VANTOR_ADS_APP_SECRET and VANTOR_STORE_PACKAGE (empty unless the build sets them) through a
/// source file generated in the build folder. Nothing logs the key or the secret.
namespace BuildSettings {

/// 32 lowercase hexadecimal characters in a release build; empty leaves the ads kit off.
const std::string& adsAppKey();
/// 16 lowercase hexadecimal characters in a release build; empty leaves the ads kit off.
const std::string& adsAppSecret();
/// The package the store knows the app by, as "com.studio.game"; empty leaves rating off.
const std::string& storePackage();

}  // namespace BuildSettings
