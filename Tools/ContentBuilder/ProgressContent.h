#pragma once
// The progress services of level 0: their prefabs among the shared assets ("GameStateStore" with the game-state
// store, "NetworkTime" with the network clock and "StorageService" with the document-cloud storage service the
// device uses) and the scene's "ServiceBootstrap", which creates them once (the store and the clock on every
// platform, the storage service in the platform's set) and keeps them across scene loads.

class ContentFile;
class ContentScripts;
class ContentSession;

bool AddProgressContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
