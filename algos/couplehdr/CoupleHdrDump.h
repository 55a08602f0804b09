// Couple HDR's debug files: image dumps, the parameter text and the replacement inputs.
#pragma once

#include <cstdint>
#include <string>

#include "couplehdr/CoupleHdrRecords.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android::chdr {

// Generation 4: the time text. Generation 2: "picture_title" when it is a plain file name, else
// the time text.
std::string dumpPrefix(AlgoProcessData* data, bool v4);

// Writes width x height x 3 / 2 bytes (at most limit) of data to the generation's image file for
// the name, without truncating what the file held.
void vimoCHdrDump(bool v4, const void* data, int32_t width, int32_t height, const char* name, size_t limit);

// Plane 0 of a locked view, at its stride and scanline, under the given name.
void dumpPlanes(bool v4, const DizBufferPlanes& p, const char* name);

// The names of the dumps: input i, the frame before luma scaling, the result, the parameter text.
std::string inputDumpName(bool v4, const std::string& prefix, int i, const DizBufferPlanes& in,
                          const DizBufferPlanes& in0, int32_t iso, int64_t frameId);
std::string originalDumpName(const std::string& prefix, int i, const DizBufferPlanes& in, int32_t iso,
                             int64_t frameId);
std::string resultDumpName(bool v4, const std::string& prefix, const DizBufferPlanes& in0, int32_t iso);
std::string paramTextPath(bool v4, const std::string& prefix, const DizBufferPlanes& in0, int32_t iso,
                          int64_t frameId);

// The records the parameter text prints.
struct ParamTextRecords {
    const void* hdr;  // HdrParamsV2 or HdrParamsV4
    const DenoiseParams* denoise;
    const FaceInfo* face;
    const CoupleHdrParam* meta;
    const VersionRecord* version;
};
void writeParamText(const char* path, const Hdr2FrameEngine& e, const ParamTextRecords& r);
void writeParamText(const char* path, const Hdr2FrameEngineV2& e, const ParamTextRecords& r);

// Debug bit 1: plane 0 of inputs 0 and 1 read from the generation's replacement files.
void replaceInputs(bool v4, const DizBufferPlanes* planes);

}  // namespace android::chdr
