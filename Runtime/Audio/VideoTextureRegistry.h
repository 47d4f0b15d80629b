#pragma once
// The registry of live video textures, in construction order, which the audio module updates, pauses and
// stops together. A video texture joins it when constructed and leaves it in its destructor.

#include <vector>

// The playback side of a video texture, as the registry drives it.
class VideoTexturePlayback
{
  public:
    VideoTexturePlayback();
    virtual ~VideoTexturePlayback();
    VideoTexturePlayback(const VideoTexturePlayback&) = delete;
    VideoTexturePlayback& operator=(const VideoTexturePlayback&) = delete;

    virtual void UpdateVideoFrame() = 0;
    virtual void Play() { m_Playing = true; }
    virtual void Pause() { m_Playing = false; }
    virtual void Stop() { m_Playing = false; }
    virtual bool IsPlaying() const { return m_Playing; }
    // Stop's companions in StopAllVideoTextures: the texture's unload (not forced) and upload.
    virtual void UnloadFromGfxDevice(bool /*forced*/) {}
    virtual void UploadToGfxDevice() {}

    bool WasUpdatedThisFrame() const { return m_UpdatedThisFrame; }

  protected:
    bool m_Playing = false;
    bool m_UpdatedThisFrame = false;

  private:
    friend void UpdateAllVideoTextures();
};

const std::vector<VideoTexturePlayback*>& GetVideoTextureRegistry();
// For every texture: not updated this frame, then its frame update when playing.
void UpdateAllVideoTextures();
void PauseAllVideoTextures();
// For every texture: stop, unload (not forced), upload.
void StopAllVideoTextures();
