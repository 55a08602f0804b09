// Shared pieces of the super night engine stand-ins: engine blocks from the process's
// MMemAlloc (a caller may release a block left behind with MMemFree), kept live until retired,
// the journal of the records handed over, and the gain-corrected mean of the kept frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SuperNightRecords.h"
#include "standin_rt.h"

namespace snstandin {

// A zeroed engine block of bytes (null when the process has no MMemAlloc), live until retired.
void* newBlock(size_t bytes);
bool live(const void* block);
void retire(void* block);
void freeBlock(void* block);

std::string hex(const void* data, size_t size);
// A decoded line and the record's bytes (plane addresses zeroed).
void journalImage(standin_lib* lib, const char* what, const SNImageInfo& image);
void journalFaces(standin_lib* lib, const SNFaceInfo* faces);
// A decoded line and the bytes of a raw record with lens-shading tables.
void journalLargeRaw(standin_lib* lib, const _tag_ARC_TFRSN_RawInfo& r);

// One frame handed over: its plane, pitch, black and bright level per 2x2 position, and its
// exposure (shutter x sensor gain x ISP gain; 1 when not positive).
struct KeptFrame {
    const void* plane;
    int32_t pitch;
    int32_t width, height;
    double black[4], bright[4];
    double exposure;
};

// The part of an engine block both stand-ins share: its serial number and the frames handed
// over; a stand-in's own fields follow it in the block.
struct EngineCore {
    int serial;
    std::vector<KeptFrame>* frames;
};

// Init's shared part: a new engine block of bytes (at least an EngineCore) with the next serial
// number and an empty frame list into *handle; with the control key "null_handle" *handle is
// left null. The status (0, or -3 without memory); *core is the engine or null.
long openEngine(standin_lib* lib, void** handle, size_t bytes, EngineCore** core);
// Uninit's shared part: the live engine behind *handle retired, its frame list and (through
// release, when given) the stand-in's own fields freed, then the block freed and *handle
// nulled unless the control key "leave_handle" is set ("stale_handle": the block is freed and
// its address left in *handle). -2 for a null or unknown handle.
long closeEngine(standin_lib* lib, void** handle, void (*release)(EngineCore*));

// A process call's slices on a thread of the engine's own (control keys "process_ms", the whole
// duration, default 0, and "slices", default 10): the progress callback after each slice, its
// answer journalled. True when it answered 6 (stop).
bool runSlices(standin_lib* lib, long (*progress)(long, long, void*), void* user);
// The output crop: the control key "crop" (four integers), else 0, 0, width, height; journalled.
void scriptedCrop(standin_lib* lib, int32_t* crop, int width, int height);

// black + mean((value - black) x E0 / Ei) of the frames, clamped to [0, bright], into out
// (width x height samples). False when a frame does not match the size.
bool gainCorrectedMean(const std::vector<KeptFrame>& frames, int width, int height, std::vector<uint16_t>& out);

}  // namespace snstandin
