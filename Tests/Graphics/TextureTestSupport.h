/*
 * Lets tests observe what textures send to the graphics device without a real one. The fixture
 * installs its recording device and registers the classes, a test creates textures through Make,
 * and their calls land in the device's vectors in call order. Those vectors only grow, so a test
 * that counts calls clears them first or allows for earlier ones. TearDown undoes the global
 * changes in an order that keeps the device reachable while textures are destroyed.
 */
#pragma once
// Shared set-up for the texture tests: a fresh object module with the texture classes registered, a recording
// device that logs sampler settings and device-copy deletions, and the start-up texture policy.

#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Overrides the texture calls of the recording device with ones that store their arguments. Pixel
// data is copied where a record keeps it, so a record stays readable after the texture has dropped
// its own.
class TextureRecordingDevice : public RecordingGfxDevice
{
  public:
    struct ParamsCall
    {
        TextureID texture;
        int dimension, filter, wrap, aniso;
        bool mipMap;
        int colorSpace;
    };
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap,
                          int colorSpace) override
    {
        params.push_back({texture, dimension, filter, wrap, anisoLevel, hasMipMap, colorSpace});
    }
    struct UploadCall
    {
        TextureID texture;
        int width, height, format, mipCount, skipMipLevels;
        uint32_t uploadFlags;
        std::vector<uint8_t> firstLevel; // the bytes of level 0
    };
    // Copies level 0 only, whatever mipCount says: for 4 x 4 RGBA32 that is 64 bytes. With null
    // source data the upload is still recorded, with firstLevel empty.
    void UploadTexture2D(TextureID texture, int, const uint8_t* srcData, int, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int skipMipLevels, int, int) override
    {
        UploadCall call{texture, width, height, format, mipCount, skipMipLevels, uploadFlags, {}};
        if (srcData != nullptr)
            call.firstLevel.assign(srcData, srcData + CalculateImageSize(width, height, format));
        // The record goes in before the hook runs, so the hook already finds this upload in the
        // list. The hook is optional.
        uploads.push_back(std::move(call));
        if (onUpload)
            onUpload(texture);
    }
    struct CubeCall
    {
        TextureID texture;
        int srcSize, faceDataSize, size, format, mipCount;
        uint32_t uploadFlags;
        int colorSpace;
        std::vector<uint8_t> data; // all six faces
    };
    // Unlike the 2D case, this keeps the whole source buffer as sized by the caller, so mip levels
    // are included. Null data or a size that is not positive leaves data empty.
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override
    {
        CubeCall call{texture, srcSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace, {}};
        if (srcData != nullptr && srcSize > 0)
            call.data.assign(srcData, srcData + srcSize);
        cubes.push_back(std::move(call));
    }
    struct VolumeCall
    {
        TextureID texture;
        int srcSize, width, height, depth, format, mipCount;
        uint32_t uploadFlags;
    };
    // The pixel pointer is ignored; a record holds sizes and flags only.
    void UploadTexture3D(TextureID texture, const uint8_t*, int srcSize, int width, int height, int depth, int format,
                         int mipCount, uint32_t uploadFlags) override
    {
        volumes.push_back({texture, srcSize, width, height, depth, format, mipCount, uploadFlags});
    }
    // Counts 2D uploads alone; cubes and volumes are in their own lists.
    int UploadsOf(TextureID texture) const
    {
        int count = 0;
        for (const UploadCall& call : uploads)
            count += call.texture == texture ? 1 : 0;
        return count;
    }
    struct ReadCall
    {
        int x, y, width, height, destX, destY;
    };
    // Reports success without writing to the image, so tests can check the requested rectangle but
    // not any pixels read.
    bool ReadPixelsIntoImage(PixelImage&, int x, int y, int width, int height, int destX, int destY) override
    {
        reads.push_back({x, y, width, height, destX, destY});
        return true;
    }
    // Deleting the device copy and giving back the ID are logged apart, so a test can tell which
    // of the two happened.
    void DeleteTexture(TextureID texture) override { deleted.push_back(texture); }
    void FreeTextureID(TextureID texture) override { freed.push_back(texture); }

    std::vector<ParamsCall> params;
    std::vector<UploadCall> uploads;
    std::function<void(TextureID)> onUpload; // runs after each 2D upload is recorded
    std::vector<CubeCall> cubes;
    std::vector<VolumeCall> volumes;
    std::vector<ReadCall> reads;
    std::vector<TextureID> deleted;
    std::vector<TextureID> freed;
};

// Base fixture that owns the device and tracks the textures made through it. A derived fixture
// calls this SetUp before its own work and this TearDown after it.
class TextureTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeObjectModule();
        // The additions are collected first and take effect with RunClassRegistrations, so a
        // further class belongs above that call.
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Cubemap::kClassID, &Cubemap::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture3D::kClassID, &Texture3D::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(LevelGameManager::kClassID, &LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(LightmapSettings::kClassID, &LightmapSettings::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        SetGfxDevice(&device);
        // The capabilities are global, so the old value is kept for TearDown. Every test then runs
        // with the same setting, whatever the previous one left.
        savedNpot = GetGraphicsCaps().npotSupport;
        GetGraphicsCaps().npotSupport = 2;
        Texture::InitializeTexturePolicy();
        SetActiveColorSpace(0);
    }
    void TearDown() override
    {
        // Textures must go while the device is still installed, because their destruction hands
        // their IDs back through it. The object module is closed last.
        for (Texture* texture : textures)
            DestroySingleObject(texture);
        textures.clear();
        // The policy and colour space outlive a test, so they are reset here as well as in SetUp.
        Texture::InitializeTexturePolicy();
        SetActiveColorSpace(0);
        GetGraphicsCaps().npotSupport = savedNpot;
        SetGfxDevice(nullptr);
        CleanupObjectModule();
    }

    Texture2D* MakeTexture() { return Make<Texture2D>(); }

    // The class ID passed in comes from T, which is what makes the static_cast valid. The texture
    // is destroyed in TearDown, so a test that destroys one itself has to take it out of the list
    // first.
    template <class T> T* Make()
    {
        T* texture = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemTexture, kCreateObjectDefault));
        textures.push_back(texture);
        return texture;
    }

    // A member, so it lives as long as the fixture; TearDown uninstalls it before it goes.
    TextureRecordingDevice device;
    std::vector<Texture*> textures;
    int savedNpot = 0;
};
