#pragma once
// Textures the content builder makes from PNG and JPEG files authored in the repository: the file is decoded
// by the engine's own decoders into a Texture2D of the session (PNG as ARGB32, JPEG as RGB24, the format
// kept as decoded, no mip chain), named, ready to be added to a content file.

#include "Runtime/Core/Containers/CoreString.h"

class ContentSession;
class Texture2D;

// The path of a file under the repository's root (the folder the builder was built from).
core::string RepositoryFilePath(const char* relativePath);

// The texture of the image file at path; null with the reason in error when the file cannot be read or is
// neither a PNG nor a JPEG.
Texture2D* MakeTexture2DFromImageFile(ContentSession& session, const core::string& path, const char* name,
                                      core::string* error);
