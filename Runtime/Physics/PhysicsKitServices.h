#pragma once
// The engine's implementations of the kit's service interfaces, made once at physics start-up: the allocator
// (16-byte aligned blocks under the physics memory label) and the output stream (kit errors and asserts
// through the report call, the kit's debug warning 206 dropped, prints as log lines).

#include "Platform/Physics3D/PhysicsKit.h"

class NovodexAllocator : public physkit::Allocator
{
  public:
    void* Allocate(size_t size) override;
    void* Reallocate(void* memory, size_t size) override;
    void Free(void* memory) override;
};

class ErrorStream : public physkit::OutputStream
{
  public:
    void ReportError(int code, const char* message, const char* file, int line) override;
    int ReportAssert(const char* message, const char* file, int line) override;
    void Print(const char* message) override;
};
