// Host image buffers: description, CPU lock and unlock (camDizBuffer*), and the host-side API
// that creates buffers of a chosen geometry and inspects them (simulator and tests).
//
// A buffer handle is a DizHostBuffer* handed around as void*, the type the request slots hold.
// Buffers are made by DIZMemTrace::HardwareBuff::allocate (or DizHostBuffers::create) and freed
// by the last DIZMemTrace::HardwareBuff::release. Every call checks that the handle is a live
// buffer before touching it.
//
// Layouts (S = row stride in bytes, L = scanline = rows allocated for the plane):
//   NV21 (17)  Y plane, then VU interleaved (L/2 rows); view plane 1 = V, plane 2 = U, colStride 2
//   NV12 / YCbCr_420_888 (35)  same with UV order; plane 1 = U, plane 2 = V
//   P010 (54, 0x7FA30C0A)  16-bit samples: Y colStride 2, then UV interleaved colStride 4
//   RAW16 (32), Y16  one plane, colStride 2;  Y8  one plane, colStride 1
//   RAW10 (37)  one packed plane (4 pixels in 5 bytes), colStride 0
//   RGB_888 (3)  colStride 3;  RGBA_8888 (1)  colStride 4
//   BLOB/JPEG (33)  one plane of the blob size (width bytes when height is 1, else w*h*3/2)
// For 4:2:0 formats the view's planeCount is 2 (luma and the interleaved chroma plane); plane 2
// addresses the second chroma sample of that plane and has scanline 0. The chroma plane follows
// the luma plane after the plane gap (0 by default).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZKeyValue.h"

struct DizHostBuffer;  // opaque

// Pixel formats the host knows.
enum DizHostFormat : uint32_t {
    DIZ_FMT_RGBA_8888 = 1,
    DIZ_FMT_RGB_888 = 3,
    DIZ_FMT_RGBA_FP16 = 22,  // half-float RGBA, 8 bytes a pixel
    DIZ_FMT_NV21 = 17,  // YCrCb_420_SP
    DIZ_FMT_RAW16 = 32,
    DIZ_FMT_BLOB = 33,  // JPEG
    DIZ_FMT_YCBCR_420_888 = 35,  // laid out as NV12
    DIZ_FMT_RAW10 = 37,
    DIZ_FMT_P010 = 54,
    DIZ_FMT_P010_QC = 0x7FA30C0A,
    DIZ_FMT_Y8 = 0x20203859,
    DIZ_FMT_Y16 = 0x20363159,
};

// The second argument of camDizBufferUnlock: a fence, a flag word or a pointer; only recorded.
// Accepts 0, -1, nullptr and any pointer.
struct DizUnlockArg {
    DizUnlockArg() = default;
    DizUnlockArg(int v) : value(v) {}
    DizUnlockArg(long v) : value(v) {}
    DizUnlockArg(long long v) : value(static_cast<intptr_t>(v)) {}
    DizUnlockArg(std::nullptr_t) {}
    DizUnlockArg(const void* p) : value(reinterpret_cast<intptr_t>(p)) {}
    intptr_t value = 0;
};

// ---- Host calls of the library. All return 0 on success, -1 on failure (with a log line). ----
// The attribute list is accepted by reference or by pointer (null = empty); only its length is
// recorded (lastDescAttributes, ...).

// Fills usage, format, width, height, rowStride (plane 0), sizeNoPadding, allocSize and the plane
// words (planeWords[0] plane count, then per plane: offset, row stride, scanline, col stride).
int camDizBufferDesc(void* buffer, DizBufferDesc* desc, const params_list_t& attrs = params_list_t());
int camDizBufferDesc(void* buffer, DizBufferDesc* desc, const params_list_t* attrs);
int camDizBufferDesc(void* buffer, DizBufferDesc& desc, const params_list_t& attrs = params_list_t());

// Locks the buffer for the CPU and fills the plane view: format, width, height, size (bytes of
// the planes with their padding), planeCount, allocSize, planes[i].data/rowStride/colStride/
// scanline; unused plane entries are zeroed (their lists kept). On failure plane 0 is cleared.
// A buffer packing several frames describes frame 0 in planes[]; extraPlanes[4 i + p] gives plane p
// of frame i (frames 0 to 15), and the description's batchSize the number of frames.
int camDizBufferLockPlanes(void* buffer, DizBufferPlanes* planes, uint64_t usage, int fence,
                           const params_list_t& attrs = params_list_t());
int camDizBufferLockPlanes(void* buffer, DizBufferPlanes* planes, uint64_t usage, int fence,
                           const params_list_t* attrs);
int camDizBufferLockPlanes(void* buffer, DizBufferPlanes& planes, uint64_t usage, int fence,
                           const params_list_t& attrs = params_list_t());
int camDizBufferLockPlanes(void* buffer, DizBufferPlanes& planes, uint64_t usage, int fence,
                           const params_list_t* attrs);

// Locks the buffer and gives the address of its first byte; *addr is null on failure.
int camDizBufferLock(void* buffer, void** addr, uint64_t usage, int fence,
                     const params_list_t& attrs = params_list_t());
int camDizBufferLock(void* buffer, void** addr, uint64_t usage, int fence, const params_list_t* attrs);

// Ends one lock. Unlocking a buffer that is not locked is an error (-1, counted).
int camDizBufferUnlock(void* buffer, DizUnlockArg fence = DizUnlockArg(),
                       const params_list_t& attrs = params_list_t());
int camDizBufferUnlock(void* buffer, DizUnlockArg fence, const params_list_t* attrs);

// Bit 0 set when the buffer's layout is the one the library expects of its format, so it can be
// used as is; clear when it must be re-laid out. The stand-in answers what
// DizHostBuffers::setFormatSameAnswer set (1 by default), and 0 with an error line for a handle
// that is not a live buffer.
int camDizBufferCheckFormatSame(void* buffer);

// A file descriptor of the buffer's memory, for libraries that map it themselves; -1 for an
// unknown handle. It is the memory file (memfd) that holds the buffer's bytes from offset 0, of
// allocSize bytes; it belongs to the buffer (do not close it) and is closed when the buffer is
// freed.
int camDizBufferGetFd(void* buffer, const params_list_t& attrs = params_list_t());
int camDizBufferGetFd(void* buffer, const params_list_t* attrs);

// The native handle of a buffer, as libraries that import buffers take it. In the stand-in it
// is the buffer handle itself; null for a handle that is not a live buffer.
void* camDizBufferGetHandle(void* buffer, const params_list_t& attrs = params_list_t());
void* camDizBufferGetHandle(void* buffer, const params_list_t* attrs);

// ---- Host side: creation and inspection (simulator and tests) ----

// Default alignment of buffers made by HardwareBuff::allocate.
struct DizHostLayoutConfig {
    uint32_t strideAlign = 1;    // row stride rounded up to a multiple of this many bytes
    uint32_t scanlineAlign = 1;  // luma rows rounded up to a multiple of this
    uint32_t planeGap = 0;       // bytes left between the luma and the chroma plane
};

// Geometry of one buffer. Zero fields take the default configuration.
struct DizHostBufferSpec {
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t usage = 0x20003;
    uint32_t rowStride = 0;      // exact row stride in bytes (0: from strideAlign)
    uint32_t scanline = 0;       // exact luma rows (0: from scanlineAlign)
    uint32_t chromaRowStride = 0;  // exact chroma row stride of 4:2:0 formats (0: the row stride)
    uint32_t strideAlign = 0;
    uint32_t scanlineAlign = 0;
    int64_t planeGap = -1;       // -1: default
    uint32_t batch = 0;          // frames packed one after another (0 or 1: one frame)
    std::string name;
};

// One physical plane of a buffer.
struct DizHostPlaneLayout {
    size_t offset = 0;       // from the buffer's first byte
    uint32_t rowStride = 0;  // bytes
    uint32_t scanline = 0;   // rows allocated
    uint32_t rowBytes = 0;   // bytes of image data in a row
    uint32_t rows = 0;       // rows of image data
    uint32_t colStride = 0;  // bytes per pixel (0: packed)
};

struct DizHostBufferLayout {
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t usage = 0;
    uint32_t planeCount = 0;       // physical planes (1 or 2)
    DizHostPlaneLayout planes[2];
    size_t size = 0;               // sum of rowStride * scanline over the planes
    size_t sizeNoPadding = 0;      // sum of rowBytes * rows
    size_t allocSize = 0;          // bytes allocated
    uint32_t batch = 1;            // frames packed in the buffer
    size_t frameBytes = 0;         // bytes from one packed frame to the next
};

namespace DizHostBuffers {

void setDefaultLayout(const DizHostLayoutConfig& config);
DizHostLayoutConfig defaultLayout();

// Computes the layout of a spec; false for an unknown format or zero size.
bool computeLayout(const DizHostBufferSpec& spec, DizHostBufferLayout* out);

// New zero-filled buffer, tracked as a hardware buffer with one reference (free it with
// DIZMemTrace::HardwareBuff::release). Null on failure.
void* create(const DizHostBufferSpec& spec, const char* file = nullptr, int line = 0);

bool isBuffer(const void* buffer);
bool layout(const void* buffer, DizHostBufferLayout* out);
std::string name(const void* buffer);
// The buffer's bytes, locked or not (null for an unknown handle).
uint8_t* data(void* buffer);
// Bytes from address to the end of the live buffer holding it (0 when no live buffer holds it).
size_t bytesFrom(const void* address);
// Address of row `row` of physical plane `plane` (null when out of range).
uint8_t* planeRow(void* buffer, int plane, uint32_t row);
// Copies bytes in or out at an offset; false when out of range or unknown.
bool write(void* buffer, size_t offset, const void* src, size_t size);
bool read(const void* buffer, size_t offset, void* dst, size_t size);

// Locks currently held, and totals since creation (-1 for an unknown handle).
int lockCount(const void* buffer);
int totalLocks(const void* buffer);
// Locks of the buffer the host's buffer manager holds (DIZBufferManager::getLockPlanes) until it
// ends them (endKeptLocks) or the buffer is released; -1 for an unknown handle.
int keptLockCount(const void* buffer);
// Marks one of the buffer's current locks as kept by the manager; false when none is left to keep.
bool keepLock(void* buffer);
// Unlocks every kept lock of the buffer; the number ended (0 for an unknown handle).
int endKeptLocks(void* buffer);
int totalUnlocks(const void* buffer);
// Place of the buffer's last unlock among every buffer's unlocks, counting from 1 (0: not yet
// unlocked, or an unknown handle); tells which of two buffers was unlocked first.
uint64_t lastUnlockOrder(const void* buffer);
uint64_t lastLockUsage(const void* buffer);
// Entries of the attribute list the buffer's last camDizBufferDesc passed (-1: no list, not yet
// described, or an unknown handle).
int lastDescAttributes(const void* buffer);
// The same of the buffer's last lock and last unlock, and the fence of its last lock (0: not yet
// locked, or an unknown handle).
int lastLockAttributes(const void* buffer);
int lastUnlockAttributes(const void* buffer);
int lastLockFence(const void* buffer);
// The second argument of the buffer's last unlock as an integer, null 0 (INTPTR_MIN: not yet
// unlocked, or an unknown handle).
intptr_t lastUnlockFence(const void* buffer);
// The same of the last unlock of any buffer (a buffer released since included).
intptr_t lastUnlockFence();
// Unlocks of every buffer so far whose second argument was neither 0 nor null.
uint64_t fencedUnlocks();
// Locks of every buffer so far whose fence was not -1.
uint64_t fencedLocks();
// Locks and unlocks of every buffer so far (failed ones included) whose attribute list was not
// exactly one entry with empty key and value.
uint64_t offListLocks();
// Key of the first attribute the buffer's last lock passed ("-": no list, an empty list, not yet
// locked, or an unknown handle). Stand-in libraries reach it as
// size_t dizhost_last_lock_key(const void* buffer, char* text, size_t size).
std::string lastLockKey(const void* buffer);

// Errors of the camDizBuffer* calls (unknown handle, null view, unlock without lock, ...).
size_t errorCount();
void resetErrorCount();

// Fails the n-th lock from now (1 = the next); n <= 0 cancels. Or every lock until cleared.
void failNthLock(int n);
void failAllLocks(bool on);
void clearLockFaults();
// The n-th plane lock from now succeeds but its view gives `format` (cleared with the lock faults).
void misreportFormatOnNthLock(int n, uint32_t format);
// The n-th plane lock from now succeeds but its view gives `count` planes in use (cleared with
// the lock faults).
void misreportPlaneCountOnNthLock(int n, uint32_t count);
// The n-th plane lock from now succeeds but its view gives `width` pixels a row (cleared with the
// lock faults).
void misreportWidthOnNthLock(int n, uint32_t width);
// The n-th plane lock from now succeeds but its view has no pixel memory: no address in any
// plane, or none in plane 0 only, or none in plane 1 only (cleared with the lock faults).
void nullPlanesOnNthLock(int n);
void dropLumaOnNthLock(int n);
void dropChromaOnNthLock(int n);

// What camDizBufferCheckFormatSame answers for live buffers from now on.
void setFormatSameAnswer(int answer);

}  // namespace DizHostBuffers
