// What the face-information dumps and simulation input of both generations share: the dump file
// name with the capture's parameters and preview faces, reading such a name back, finding and
// reading the simulation file, the hardware buffer that carries it, and the result text files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FaceDebugLog.h"
#include "dizcommon/DIZFaceRecords.h"

namespace faceinfo {

constexpr const char* kSimulationFolder = "/data/fbdump/";
constexpr int kNameFaces = 5;

struct NameFace {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t gender;
};

// "<dump path>fbdump/IMG<time>_<w>x<h>_<stride>x<scanline>_<n0>-<n1>-..._<faces>" followed by
// "+%04d-%04d-%04d-%04d-%04d" for each of the first min(faces, 5) faces (none when faces is 0) and
// ".yuv"; at most 255 characters.
std::string inputDumpName(const std::string& dumpPath, const char* time, int32_t width, int32_t height,
                          int32_t stride, int32_t scanline, const int32_t* numbers, int numberCount, int32_t faceCount,
                          const NameFace* faces);

// A simulation file name read back. The name matches the rule with exactly five "_" parts whose
// third is 7 to 9 characters long; numbers are read from fixed four-character fields, within the
// part (a longer value is read wrongly).
struct SimulationName {
    bool matched = false;
    char prefix[128] = {};      // part 0
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t scanline = 0;
    int orientationForm = 0;    // 1 a list (iso, cct, luma follow), 2 the part alone, 0 not read
    int32_t orientation = 0;
    int32_t iso = 0;
    int32_t colorTemperature = 0;
    int32_t faceLumaRatio = 0;
    int32_t preFaceNum = 0;
    int faceItems = 0;          // face items after the count (at most 5 counted)
    bool facesTaken = false;    // preFaceNum >= 1 and exactly that many items
    NameFace faces[kNameFaces] = {};
};
SimulationName parseSimulationName(const char* name);

// The name's prefix, size, orientation and preview face count into a generation's parameters
// and debug record, logged at level; false when the name does not match the rule.
template <typename Param, typename Debug>
bool applyNameValues(const SimulationName& s, Param* p, Debug* d, int32_t level);

// The dump path, with its "fbdump" folder made when missing.
std::string fbdumpDumpPath();

// The first entry of "/data/fbdump/" whose name holds ".yuv" and does not begin with "."; false
// when there is none or the folder cannot be read. logEntry(name) runs for each entry.
template <typename LogEntry>
bool findSimulationInput(std::string* name, LogEntry logEntry);
bool findSimulationInputNamed(std::string* name, void (*logEntry)(const char*, void*), void* ctx);

// Reads up to bytes of the file (device path) into buffer and zeroes the rest; the bytes read, or
// -1 when it cannot be opened.
int64_t readZeroFilled(const char* path, uint8_t* buffer, size_t bytes);

// A host hardware buffer (NV21, usage 0x20003) of stride x scanline holding the frame at data
// (stride x scanline luma bytes, then the chroma rows), copied row by row into the locked planes,
// which stay locked for the caller. Null when it cannot be made (logged by the caller).
void* simulationHardwareBuffer(const uint8_t* data, int32_t width, int32_t stride, int32_t scanline);

// The detection result text and the attribute text of n faces.
void writeSnapOut(const char* path, int32_t n, const FfdFace* faces);
void writeAttrText(const char* path, int32_t n, const FfdFace* faces, const int32_t* attrs);

}  // namespace faceinfo

template <typename Param, typename Debug>
bool faceinfo::applyNameValues(const SimulationName& s, Param* p, Debug* d, int32_t level) {
    if (!s.matched) {
        FD_LOGD(level, "simulation: Image name does not match rule! Use fbparam info!");
        return false;
    }
    std::memset(d->simulationName, 0, sizeof(d->simulationName));
    std::snprintf(d->simulationName, sizeof(d->simulationName), "%s", s.prefix);
    p->width = s.width;
    p->height = s.height;
    p->stride = s.stride;
    p->scanline = s.scanline;
    if (s.orientationForm == 0) {
        FD_LOGD(level, "simulation: deviceOrientation parsing error!");
    } else {
        d->deviceOrientation = s.orientation;
        if (s.orientationForm == 1)
            FD_LOGD(level, "simulation: iso:%d, colorTemperature:%d, faceLumaRatio:%d", s.iso, s.colorTemperature,
                    s.faceLumaRatio);
    }
    FD_LOGD(level, "simulation: stride:%d, scanline:%d, deviceOrientation:%d", p->stride, p->scanline,
            d->deviceOrientation);
    p->preFaceNum = s.preFaceNum;
    FD_LOGD(level, "simulation: mPreFaceNum:%d", s.preFaceNum);
    return true;
}

template <typename LogEntry>
bool faceinfo::findSimulationInput(std::string* name, LogEntry logEntry) {
    return findSimulationInputNamed(
        name, [](const char* entry, void* ctx) { (*static_cast<LogEntry*>(ctx))(entry); }, &logEntry);
}
