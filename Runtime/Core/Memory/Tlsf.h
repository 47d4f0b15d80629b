#pragma once
// A Two-Level Segregated Fit pool: constant-time allocate and free over one caller-given memory region.
//
// Layout for x86-64 (8-byte words, so block sizes are multiples of 8):
// - each block starts with an 8-byte size word (bit 0: this block is free; bit 1: the physically previous
//   block is free), preceded by the previous block's address, which is valid only while that block is free
//   (it lives in the last 8 bytes of the previous block's body); free blocks keep their next-free and
//   previous-free links in their body. A used block costs 8 bytes; the smallest block is 24 bytes, the
//   largest 2^30; a request of 0 or of 2^30 bytes or more fails;
// - 32 second-level lists per first-level class; sizes below 256 bytes all fall in class 0 in steps of 8;
//   a size s of 256 or more maps to first level floor(log2 s) - 7 and second level
//   (s >> (floor(log2 s) - 5)) - 32; 23 first-level classes reach 2^30. A search first rounds s up by
//   2^(floor(log2 s) - 5) - 1 so that any block of the list found is large enough;
// - a block is split when at least 32 bytes (a whole free-block record) would remain; freeing merges with
//   free neighbours on both sides;
// - the control structure (an empty sentinel block, the first-level bitmap, 23 second-level bitmaps and
//   23 x 32 list heads: 6016 bytes) lies at the start of the pool memory; the rest, less 16 bytes, is one
//   free block, followed by a zero-sized used block that ends the pool;
// - a pool region must hold between kTlsfMinPoolBytes (6056) and kTlsfMaxPoolBytes (1073747856) bytes.

#include <cstddef>
#include <cstdint>

struct TlsfControl;

constexpr size_t kTlsfAlignment = 8;
constexpr size_t kTlsfBlockSizeMin = 24;
constexpr size_t kTlsfBlockSizeMax = size_t(1) << 30;
constexpr size_t kTlsfBlockOverhead = 8;
constexpr size_t kTlsfPoolOverhead = 2 * kTlsfBlockOverhead;
size_t TlsfControlSize();
extern const size_t kTlsfMinPoolBytes;
extern const size_t kTlsfMaxPoolBytes;

// Makes a pool over `bytes` bytes at `memory` (8-byte aligned). Other sizes print the refusal to standard
// output and give null.
TlsfControl* TlsfCreate(void* memory, size_t bytes);
// Nothing to release: the pool lives in the memory it was made over.
void TlsfDestroy(TlsfControl* tlsf);
void* TlsfMalloc(TlsfControl* tlsf, size_t size);
void TlsfFree(TlsfControl* tlsf, void* ptr);
// Grows into a free next block or trims in place; otherwise allocates, copies and frees within the pool.
// Null (the old block kept) when the pool has no room.
void* TlsfRealloc(TlsfControl* tlsf, void* ptr, size_t size);
// The usable size of a block the pool handed out.
size_t TlsfBlockSize(const void* ptr);

using TlsfWalker = void (*)(void* ptr, size_t size, bool used, void* user);
// Visits every block of the pool in address order; a null walker prints each block.
void TlsfWalkPool(TlsfControl* tlsf, TlsfWalker walker, void* user);
// 0 when the pool is consistent, else minus the number of faults found.
int TlsfCheck(TlsfControl* tlsf);
