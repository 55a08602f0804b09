// Debug switches of the YUV HDR runs (read only while the host allows debug properties), the
// frame injection of the simulation switch, and the parameter-text dumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hdr/VimoHdrRecords.h"

namespace android {

// Debug level bits: dump, simulate, tune.
constexpr int kHdrDebugDump = 1;
constexpr int kHdrDebugSimulate = 2;
constexpr int kHdrDebugTune = 4;

// 1 when the host's dump switch is on, else "persist.camera.ashdr.debug" (0 when unset).
int hdrDebugLevel();
// Integer property read by its leading decimal digits; def when unset or debug is not allowed.
int hdrDebugInt(const char* name, int def);

// Simulated capture values (ISO when at least 101, EVs unless 1000, one face unless the
// orientation is 10000, lux when above 0).
void hdrApplySimulation(int32_t& iso, int32_t* ev, int evCount, int32_t& faceNum, float& lux);
// The simulated face: nFace 0, then one face from the properties unless they hold 10000.
void hdrApplyFaceProperties(HdrFaceInfo& faces);
void hdrApplySceneProperty(HdrEngineParam& engine);
void hdrApplyTuningProperties(HdrEngineParam& engine, HdrDenoiseParam& denoise, bool withContrast);

// The engine levels as the runs log them before the engine call, one line each.
struct HdrLevels {
    int lumin, color, sharp, ring;
    long needNcf;
    int tone, brightness, saturation, scene;
};
void hdrLogLevels(const HdrLevels& l);

// Replaces a frame's bytes from a file: at most capacity bytes (the frame's locked size), the file
// opened read-only (created with mode 0777 when missing). False when it cannot be read whole.
bool hdrInjectFrame(const char* path, void* frame, size_t wanted, size_t capacity);

// "<YYYYmmddHHMMSS>_<nanoseconds / 100000>" of the wall clock.
std::string hdrTimeText();

// What the text dumps need of a run.
struct HdrDumpView {
    const HdrFaceInfo* faces = nullptr;
    const HdrEngineParam* engine = nullptr;
    const HdrDenoiseParam* denoise = nullptr;
    const hdr_param_t* param = nullptr;
    int cameraMode = 0;
    const char* version = "";
};
// Pieces of the text dumps both versions write: the face block; the denoise lines from the ISO
// on, the end marker and the engine's version; the error record's head (version, faces with
// indexLabel before each face's index, the two start lines) and its denoise section (after the
// HDR values).
void hdrAppendFaceDump(std::string& out, const HdrFaceInfo* faces);
void hdrAppendDenoiseDump(std::string& out, int iso, const HdrDenoiseParam& denoise, const char* version);
std::string hdrErrorTextHead(const char* version, const HdrFaceInfo* faces, const char* indexLabel);
// The error record's face lines (labels of the index, left, top, right, bottom, orientation) and
// the face end marker with its empty line.
void hdrAppendErrorFaces(std::string& out, const HdrFaceInfo* faces, const char* const (&labels)[6]);
void hdrAppendErrorDenoise(std::string& out, int iso, const HdrDenoiseParam& denoise, bool enableDenoiseLine);
// A text line (printf format) with its newline.
void hdrLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The parameter text dump of a run (file "<dump path>hdrdump/hdr_parmas_dump_<time>.txt").
int hdrWriteParamDump(const HdrDumpView& view, const std::string& timeText);
std::string hdrParamDumpText(const HdrDumpView& view);
// The parameter text of the error record.
std::string hdrErrorParameterText(const HdrDumpView& view);

}  // namespace android
