#pragma once
// DataBufferGLES30 and DataBufferPool: every GL buffer object of the OpenGL ES 3.0 device that holds vertex,
// index, uniform or transform-feedback data, and the one process-wide pool they come from and go back to.
//
// The pool recycles buffers by kind and size, so streaming data (immediate mode, dynamic meshes, the dynamic
// vertex buffer, skinning outputs) specifies GL storage once per buffer and reuses it frame after frame. A
// buffer drawn from in the last two frames is never handed out again (the GPU may still read it): released
// while in flight it waits in the pending list until the frame counter has moved on. Unused buffers are
// deleted after an age that shrinks with their size (collected every tenth frame).
//
// Every operation binds the buffer's target for its own duration only and unbinds it before it returns, so
// nothing depends on what was bound before. Main thread only; nothing is locked.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class DataBufferPool;

// Kinds of data buffer: each has its GL binding target and usage (DataBufferGLES30's constructor maps them).
enum DataBufferKind : int32_t
{
    kDataBufferStaticVertex = 0,      // GL_ARRAY_BUFFER, GL_STATIC_DRAW
    kDataBufferDynamicVertex = 1,     // GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW
    kDataBufferTransformFeedback = 2, // GL_TRANSFORM_FEEDBACK_BUFFER, GL_STREAM_COPY
    kDataBufferStaticIndex = 3,       // GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW
    kDataBufferDynamicIndex = 4,      // GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW
    kDataBufferStaticUniform = 5,     // GL_UNIFORM_BUFFER, GL_STATIC_DRAW (defined, requested by nobody)
    kDataBufferDynamicUniform = 6,    // GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW
};
constexpr int kDataBufferKindCount = 7;

class DataBufferGLES30
{
  public:
    // Generates the GL name; no storage yet. A kind outside 0..6 prints an error line and gets
    // GL_COPY_WRITE_BUFFER and GL_DYNAMIC_DRAW.
    DataBufferGLES30(DataBufferPool& pool, int size, int kind);
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    // glBufferData of the whole buffer (data may be null), then size = length and the memory accounting's
    // entry under the tagged GL name is replaced.
    void SetData(int length, const void* data);
    // SetData (length, null) when there is no storage yet or it is smaller than length.
    void EnsureStorage(int length);
    // glBufferSubData; a buffer without storage gets it first (in one glBufferData when the range is the whole
    // requested size). The caller keeps offset + length within the size.
    void UpdateRange(int offset, int length, const void* data);
    // glMapBufferRange (storage made first when missing); the mapping outlives the unbind. Null on failure.
    void* MapRange(int offset, int length, uint32_t accessBits);
    void FlushRange(int offset, int length);
    void Unmap();
    void MarkWritten();
    // Every draw path calls it on each buffer it read, right after the draw call.
    void MarkUsed();
    // Read by a draw in the last two frames of the pool.
    bool IsInFlight() const;
    // glDeleteBuffers (and the accounting entry) when the name is not 0.
    void DeleteGLBuffer();
    // Forgets the name without a GL call (the context's objects are already gone); its accounting entry goes
    // too, so a new buffer that gets the same name books cleanly.
    void ForgetGLBuffer();

    uint32_t GetGLName() const { return m_GLName; }
    int GetSize() const { return m_Size; }
    int GetKind() const { return m_Kind; }
    uint32_t GetTarget() const { return m_Target; }
    uint32_t GetUsage() const { return m_Usage; }
    bool HasStorage() const { return m_HasStorage; }
    uint32_t GetStorageFrame() const { return m_StorageFrame; }
    uint32_t GetWriteFrame() const { return m_WriteFrame; }
    uint32_t GetUseFrame() const { return m_UseFrame; }

  private:
    void Bind() const;
    void Unbind() const;

    DataBufferPool* m_Pool;
    uint32_t m_GLName = 0;
    int32_t m_Size; // the requested size until storage exists, then that of the last whole-buffer upload (glBufferData)
    int32_t m_Kind;
    uint32_t m_Target;
    uint32_t m_Usage;
    bool m_HasStorage = false;
    uint32_t m_StorageFrame = 0; // pool frame of the last SetData
    uint32_t m_WriteFrame = 0;   // pool frame of the last write (kept for diagnostics)
    uint32_t m_UseFrame = 0;     // pool frame of the last draw that read it
};

class DataBufferPool
{
  public:
    // The pool, made (empty, frame 0) on the first call and never destroyed: buffers released by objects
    // destroyed at shut-down still have somewhere to go.
    static DataBufferPool& Get();

    // A free buffer of the kind with the smallest sufficient size (equal sizes: the earliest released), unless
    // that is at least twice the request; else a new buffer of exactly that size. Never fails.
    DataBufferGLES30* Acquire(int size, int kind);
    // Takes the buffer back: into the pending list while in flight, else into the free buffers of its kind.
    void Release(DataBufferGLES30* buffer);
    // One frame on (the device's EndFrame): pending buffers no longer in flight become free; every tenth
    // frame, free buffers unused for long enough (sooner the larger they are) are deleted.
    void AdvanceFrame();
    // Forgets every held buffer without a GL call (the context's objects were lost); buffers held by users
    // are not touched.
    void DropAll();

    uint32_t GetFrame() const { return m_Frame; }
    // Inspection (tests, diagnostics).
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int kind) const;

  private:
    DataBufferPool() = default;
    void InsertFree(DataBufferGLES30* buffer);
    void CollectGarbage();

    // The pool outlives the engine's runtime (it is never destroyed), so its containers use the plain heap
    // rather than an engine allocator that stops with the runtime.
    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES30*> m_Pending;
    // A multimap keeps equal sizes in insertion order, which is the release order.
    using FreeMap = std::multimap<int32_t, DataBufferGLES30*>;
    FreeMap m_Free[kDataBufferKindCount];
    // Map nodes taken out by Acquire, reused by the next release: in steady state acquire and release
    // allocate nothing.
    std::vector<FreeMap::node_type> m_SpareNodes;
};
