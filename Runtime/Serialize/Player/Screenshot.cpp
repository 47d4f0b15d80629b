#include "Runtime/Serialize/Player/Screenshot.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/PlatformPaths.h"
#include "Runtime/Serialize/Player/PlayerServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The one pending request. The path is the full path in the documents folder; nothing is pending while
// `pending` is false (the path is then empty, its buffer given back).
struct PendingScreenshot
{
    bool pending = false;
    core::string path;
    int superSize = 0;
};

PendingScreenshot& GetPendingScreenshot()
{
    static PendingScreenshot s_Pending;
    return s_Pending;
}

void ReleasePendingScreenshot()
{
    PendingScreenshot& pending = GetPendingScreenshot();
    pending.pending = false;
    core::string().swap(pending.path);
    pending.superSize = 0;
}

// One writer for the process. It runs one job at a time: every start and the engine's shutdown first wait
// for the previous job.
EngineThread& GetScreenshotWriterThread()
{
    static EngineThread s_Writer;
    return s_Writer;
}

// What the writer thread owns once it starts: the path and the captured image (RGBA, rows from the
// framebuffer's first row).
struct ScreenshotJob
{
    core::string path;
    OwnedPixelImage* image = nullptr;
};

// A name that cannot leave the documents folder: not empty, no separator of either kind, and not one of the
// two relative folder names. (A name such as "shot..png" is an ordinary file in the folder.)
bool IsPlainFileName(const core::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find('/') == core::string::npos && name.find('\\') == core::string::npos;
}

// ---- Writer thread ------------------------------------------------------------------------------------------

int WriteScreenshot(void* userData)
{
    ScreenshotJob* job = static_cast<ScreenshotJob*>(userData);
    OwnedPixelImage& image = *job->image;
    // The file carries no alpha channel.
    image.ConvertIfChanged(image.GetWidth(), image.GetHeight(), kTexFormatRGB24, kBlitModeNoScaling);

    // The documents folder may not exist yet on a fresh installation (the device always has one).
    const bool stored =
        CreateDirectoryRecursive(DeleteLastPathNameComponent(job->path)) && SaveImageAsPNGFile(image, job->path);
    if (!stored)
        ErrorString("Failed to store screen shot");

    delete job->image;
    delete job;
    return 0;
}

// ---- Capture ------------------------------------------------------------------------------------------------

// Reads the window rectangle of the bound framebuffer into the image (the device exists).
bool ReadFramebuffer(const Rectf& window, OwnedPixelImage& image)
{
    if (image.GetData() == nullptr)
        return false;
    return GetGfxDevice().CaptureScreenshot(static_cast<int>(window.x), static_cast<int>(window.y), image.GetWidth(),
                                            image.GetHeight(), image.GetData());
}

// One read-back of the window; null when it fails.
OwnedPixelImage* CaptureWindowSize(const Rectf& window, int w, int h)
{
    OwnedPixelImage* image = new OwnedPixelImage(w, h, kTexFormatRGBA32);
    if (ReadFramebuffer(window, *image))
        return image;
    delete image;
    return nullptr;
}

struct RememberedCamera
{
    int instanceID;
    Rectf viewport;
};

struct RememberedTexture
{
    int instanceID;
    float mipBias;
};

Texture* FindTexture(int instanceID)
{
    Object* object = Object::FindLiveObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(Texture::kClassID) ? static_cast<Texture*>(object) : nullptr;
}

// Shifts the camera's picture for the pass (row i, column j of n) by (0.5 - j/n, 0.5 - i/n) pixels: the
// offsets go into the projection's x and y translation terms, which sit in the third column for a
// perspective projection (they are scaled by depth there) and in the fourth for an orthographic one.
void OffsetCameraProjection(Camera& camera, int i, int j, int n)
{
    camera.RestoreDerivedProjection();
    const Rectf pixelRect = camera.GetPixelRect(false);
    Matrix4x4f projection = camera.GetProjectionMatrix();
    const float fn = static_cast<float>(n);
    const float dx = (static_cast<float>(j) / fn - 0.5f) / (pixelRect.width * 0.5f);
    const float dy = (static_cast<float>(i) / fn - 0.5f) / (pixelRect.height * 0.5f);
    if (camera.GetOrthographic())
    {
        projection[12] -= dx;
        projection[13] -= dy;
    }
    else
    {
        projection[8] += dx;
        projection[9] += dy;
    }
    camera.ForceProjection(projection);
}

Camera* ResolveCamera(int instanceID)
{
    return PPtr<Camera>(instanceID).Resolve();
}

// The window the screen cameras map onto (empty without a render manager).
Rectf ScreenshotWindowRect()
{
    const RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->WindowArea() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Renders the frame n x n times with sub-pixel camera offsets and interleaves the passes: pass (i, j) pixel
// (px, py) becomes result pixel (px * n + j, py * n + i). Textures are sampled sharper meanwhile (their mip
// bias lowered by 1 + log2(n), anisotropy forced to 16), since each pass is seen at 1/n of its size; all of
// it is put back afterwards, and every camera computes its projection automatically again.
OwnedPixelImage* CaptureSuperSized(const Rectf& window, int w, int h, int n)
{
    RenderManager* manager = GetRenderManagerPtr();
    OwnedPixelImage* result = new OwnedPixelImage(w * n, h * n, kTexFormatRGBA32);
    OwnedPixelImage pass(w, h, kTexFormatRGBA32);
    // A pass whose read-back fails is still used; it must then hold black, not whatever the heap held before.
    if (pass.GetData() != nullptr)
        std::memset(pass.GetData(), 0, static_cast<size_t>(pass.GetHeight()) * pass.GetRowBytes());

    core::vector<RememberedCamera> cameras;
    if (manager != nullptr)
    {
        for (const PPtr<Camera>& entry : manager->GetScreenCameras())
        {
            if (Camera* camera = entry.Resolve())
                cameras.push_back({camera->GetInstanceID(), camera->GetNormalizedViewportRect()});
        }
    }

    core::vector<Object*> textureObjects;
    Object::FindObjectsOfClass(Texture::kClassID, &textureObjects, false);
    core::vector<RememberedTexture> textures;
    textures.reserve(textureObjects.size());
    const float biasChange = 1.0f + std::log2(static_cast<float>(n));
    for (Object* object : textureObjects)
    {
        Texture& texture = *static_cast<Texture*>(object);
        textures.push_back({texture.GetInstanceID(), texture.GetMipMapBias()});
        if (texture.HasMipMap())
            texture.GetSettings().m_MipBias = texture.GetMipMapBias() - biasChange;
        texture.ApplySettings();
    }

    int savedMinAniso = 0;
    int savedMaxAniso = 0;
    Texture::GetAnisoLimits(savedMinAniso, savedMaxAniso);
    Texture::SetAnisoLimits(16, 16);

    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
        {
            for (const RememberedCamera& remembered : cameras)
            {
                if (Camera* camera = ResolveCamera(remembered.instanceID))
                    OffsetCameraProjection(*camera, i, j, n);
            }
            if (manager != nullptr)
                manager->DrawScreenCameras();
            if (GetPlayerServices().repaintGUI != nullptr)
                GetPlayerServices().repaintGUI();

            // A failed read-back leaves the pass image as it was; the pass is used either way.
            ReadFramebuffer(window, pass);
            if (pass.GetData() == nullptr || result->GetData() == nullptr)
                continue;
            for (int py = 0; py < h; ++py)
            {
                const uint8_t* source = pass.GetData() + static_cast<ptrdiff_t>(py) * pass.GetRowBytes();
                uint8_t* destination = result->GetData() + static_cast<ptrdiff_t>(py * n + i) * result->GetRowBytes();
                for (int px = 0; px < w; ++px)
                    std::memcpy(destination + static_cast<ptrdiff_t>(px * n + j) * 4, source + px * 4, 4);
            }
        }
    }

    Texture::SetAnisoLimits(savedMinAniso, savedMaxAniso);
    for (const RememberedTexture& remembered : textures)
    {
        if (Texture* texture = FindTexture(remembered.instanceID))
        {
            texture->GetSettings().m_MipBias = remembered.mipBias;
            texture->ApplySettings();
        }
    }
    for (const RememberedCamera& remembered : cameras)
    {
        if (Camera* camera = ResolveCamera(remembered.instanceID))
        {
            camera->SetNormalizedViewportRect(remembered.viewport);
            camera->RestoreDerivedProjection();
        }
    }
    return result;
}
} // namespace

void RequestScreenshot(const core::string& fileName, int superSize)
{
    // A new request replaces the pending one, also when it is refused below.
    ReleasePendingScreenshot();
    if (!IsPlainFileName(fileName))
    {
        ErrorString(("Screen shot file name '" + fileName + "' is not a file name in the documents folder").c_str());
        return;
    }
    const core::string documents = GetDocumentsDirectory();
    if (documents.empty())
    {
        ErrorString("Screen shot not taken: there is no documents folder");
        return;
    }
    PendingScreenshot& pending = GetPendingScreenshot();
    pending.pending = true;
    pending.path = JoinPathNames(documents, fileName);
    pending.superSize = std::clamp(superSize, 0, kMaxScreenshotSuperSize);
}

bool IsScreenshotRequested()
{
    return GetPendingScreenshot().pending;
}

void CaptureRequestedScreenshot()
{
    PendingScreenshot& pending = GetPendingScreenshot();
    if (!pending.pending)
        return;

    const int n = pending.superSize;
    const Rectf window = ScreenshotWindowRect();
    const int w = static_cast<int>(window.width);
    const int h = static_cast<int>(window.height);

    OwnedPixelImage* image = nullptr;
    // Without a device there is no framebuffer to read (and the super-sized passes would reach the missing
    // device through the textures' settings).
    if (IsGfxDeviceCreated())
        image = n < 2 ? CaptureWindowSize(window, w, h) : CaptureSuperSized(window, w, h, n);
    // An empty window gives an image without pixels: nothing to store.
    if (image != nullptr && image->GetData() == nullptr)
    {
        delete image;
        image = nullptr;
    }

    if (image != nullptr)
    {
        ScreenshotJob* job = new ScreenshotJob{pending.path, image};
        EngineThread& writer = GetScreenshotWriterThread();
        writer.WaitForExit(true);
        writer.Run(&WriteScreenshot, job, 0, -1);
    }
    else
    {
        ErrorString("Failed to capture screen shot");
    }
    ReleasePendingScreenshot();
}

void WaitForScreenshotWriter()
{
    GetScreenshotWriterThread().WaitForExit(true);
}
