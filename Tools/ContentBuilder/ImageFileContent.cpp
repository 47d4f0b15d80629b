/*
 * Turns an image file into a named texture of the session: the file is read whole into memory,
 * then offered to the decoders in turn. Each failure returns null and fills error when the caller
 * passed one.
 */
#include "Tools/ContentBuilder/ImageFileContent.h"

#include "Runtime/Core/Files/File.h"
#include "Runtime/Graphics/ImageJPEG.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tools/ContentBuilder/ContentSession.h"

core::string RepositoryFilePath(const char* relativePath)
{
    return core::string(ZORVA_REPOSITORY_ROOT) + "/" + relativePath;
}

Texture2D* MakeTexture2DFromImageFile(ContentSession& session, const core::string& path, const char* name,
                                      core::string* error)
{
    core::string bytes;
    if (!ReadFileToString(bytes, path))
    {
        if (error != nullptr)
            *error = "Cannot read \"" + path + "\"";
        return nullptr;
    }
    Texture2D* texture = session.Create<Texture2D>();
    if (texture == nullptr)
    {
        if (error != nullptr)
            *error = "Texture2D cannot be made";
        return nullptr;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The bytes decide, not the file's extension: the PNG decoder is tried only when the JPEG
    // decoder returns false, and a failure of both ends the call.
    if (!DecodeJPEGIntoTexture(*texture, data, bytes.size()) && !DecodePNGIntoTexture(*texture, data, bytes.size()))
    {
        if (error != nullptr)
            *error = "\"" + path + "\" is neither a PNG nor a JPEG file";
        return nullptr;
    }
    texture->SetName(name);
    return texture;
}
