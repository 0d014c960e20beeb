/*
 * Holds compile-time strings for the ad accounts and the app's store identity. They are views of
 * string literals, so they stay valid for the whole run and can be passed around freely.
 */
#pragma once

#include <string_view>

// The account values of the ad networks and the store; nothing else in the code spells them.
namespace config {
inline constexpr std::string_view adPublisher = "kestrune-ads-7731";
// Each unit repeats the text of adPublisher before the slash, so a new publisher value has to be
// typed into every unit too.
inline constexpr std::string_view generalInterstitialUnit = "kestrune-ads-7731/general-interstitial";
inline constexpr std::string_view menuInterstitialUnit = "kestrune-ads-7731/menu-interstitial";
inline constexpr std::string_view splashInterstitialUnit = "kestrune-ads-7731/splash-interstitial";
inline constexpr std::string_view rewardedUnit = "kestrune-ads-7731/rewarded";
inline constexpr std::string_view bannerUnit = "kestrune-ads-7731/banner";
inline constexpr std::string_view rectangleUnit = "kestrune-ads-7731/rectangle";
inline constexpr std::string_view requestKeyword = "vexo-zelvo-sample";
inline constexpr std::string_view secondGameId = "4410521";
inline constexpr std::string_view secondRewardedPlacement = "rewardedVideo";
inline constexpr std::string_view packageId = "com.kestrune.streetfight";
// Ends with the same text as packageId; change the two together.
inline constexpr std::string_view storeLink =
    "https://apps.kestrune.example/store/details?id=com.kestrune.streetfight";
inline constexpr std::string_view gameName = "Kestrune";
} // namespace config
