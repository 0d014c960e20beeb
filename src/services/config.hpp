/*
 * Keeps the account values in one place as views of string literals, which stay valid for the
 * whole run. AdServices ties the ad units to placements, and shareStoreLink sends the game name
 * and the store link.
 */
#pragma once

#include <string_view>

// The account values of the ad networks and the store; nothing else in the code spells them.
namespace config {
// The ad units below repeat this value before their slash, so a change here must be made in each
// of them too.
inline constexpr std::string_view adPublisher = "ca-app-pub-3940256099942544";
inline constexpr std::string_view generalInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
inline constexpr std::string_view menuInterstitialUnit = "ca-app-pub-3940256099942544/8691691433";
inline constexpr std::string_view splashInterstitialUnit = "ca-app-pub-3940256099942544/4411468910";
inline constexpr std::string_view rewardedUnit = "ca-app-pub-3940256099942544/5224354917";
inline constexpr std::string_view bannerUnit = "ca-app-pub-3940256099942544/6300978111";
// Must differ from bannerUnit, because AdServices looks up a placement by unit and gives these two
// different ones.
inline constexpr std::string_view rectangleUnit = "ca-app-pub-3940256099942544/6300978112";
inline constexpr std::string_view requestKeyword = "vexo-zelvo-sample";
inline constexpr std::string_view secondGameId = "4410521";
inline constexpr std::string_view secondRewardedPlacement = "rewardedVideo";
inline constexpr std::string_view packageId = "com.kestrune.streetfight";
// Ends with the value of packageId, so the two must change together.
inline constexpr std::string_view storeLink =
    "https://play.google.com/store/apps/details?id=com.kestrune.streetfight";
inline constexpr std::string_view gameName = "Kestrune";
} // namespace config
