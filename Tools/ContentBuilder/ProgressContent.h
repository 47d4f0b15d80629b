#pragma once
// The progress services of level 0: their prefabs among the shared assets ("GameStateStore" with the game-state
// store, "NetworkTime" with the network clock, "StorageService" with the document-cloud storage service the
// device uses, "AnalyticsService" with the device's analytics sink and "AdRewardHandler" with the ad reward
// handler, "SocialManager" with the device's game-network social manager, its leaderboard ids and achievement
// records, and "SocialProgressReporters" with the reporter set and one prefab per reporter) and the scene's
// "ServiceBootstrap", which creates them once (the store and the clock on every platform, the others in the
// platform's set) and keeps them across scene loads, and the scene's "BrandrelStartup", which starts the ads
// plugin with empty credentials (the native side takes the configured ones).

// The service prefabs among the shared assets (the five services, the social manager, the reporter set and its
// nine reporters), each a script asset, an object, its transform and its behaviour; then the bootstrap's script
// and the ads start-up's.
inline constexpr int kProgressServicePrefabCount = 5 + 2 + 9;
inline constexpr int kProgressAssetCount = 4 * kProgressServicePrefabCount + 2;

class ContentFile;
class ContentScripts;
class ContentSession;

bool AddProgressContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
