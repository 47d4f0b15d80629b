#pragma once
// The progress services' prefabs among level 0's shared assets, for the service bootstrap to create once:
// "GameStateStore" with the game-state store and "StorageService" with the document-cloud storage service
// the device uses.

class ContentFile;
class ContentScripts;
class ContentSession;

bool AddProgressContent(ContentSession& session, ContentScripts& scripts, ContentFile& shared0);
