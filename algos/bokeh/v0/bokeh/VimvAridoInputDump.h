// The input dump of a generation-0 capture: the master and slave frames, the parameter file
// (one BokehInputParams record, then the calibration data) and its text. The parameter file is
// the interchange of capture and replay.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "DIZExport.h"
#include "dizcommon/DIZLayout.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

// The block of the parameter record taken from BokehParam: its fields from refocusParam on, in
// order, the rest of the block zero.
constexpr size_t kBokehParamBlockSize = 260188;
constexpr size_t kBokehParamBlockUsed = sizeof(BokehParam) - offsetof(BokehParam, refocusParam);
static_assert(kBokehParamBlockUsed <= kBokehParamBlockSize, "the parameter fields fit the block");
constexpr size_t kBokehCalibFileBytes = 3946;

struct BokehInputParams {
    image_data_t master;
    image_data_t slave;
    image_data_t out;
    uint8_t param[kBokehParamBlockSize];
    int32_t backgroundLightStrength;
    int32_t foregroundLightStrength;
    int32_t toneStrength;
    int32_t redStrength;
    int32_t blueStrength;
    float exp_time;
    int32_t iso_value;
};
DIZ_CHECK_OFFSET(BokehInputParams, slave, 264);
DIZ_CHECK_OFFSET(BokehInputParams, out, 528);
DIZ_CHECK_OFFSET(BokehInputParams, param, 792);
DIZ_CHECK_OFFSET(BokehInputParams, backgroundLightStrength, 260980);
DIZ_CHECK_OFFSET(BokehInputParams, exp_time, 261000);
DIZ_CHECK_OFFSET(BokehInputParams, iso_value, 261004);
DIZ_CHECK_SIZE(BokehInputParams, 261008);

// Fills the record from the three images and the parameters (light values 0).
void bokehBuildInputParams(const image_data_t& master, const image_data_t& slave, const image_data_t& out,
                           const BokehParam& param, BokehInputParams* record);

namespace bokehdump {

// Text output counting the characters written.
struct Text {
    FILE* file;
    long total = 0;
    void put(const char* line) {
        if (std::fputs(line, file) >= 0) total += static_cast<long>(std::strlen(line));
    }
    template <typename... Args>
    void put(const char* format, Args... args) {
        const int n = std::fprintf(file, format, args...);
        if (n > 0) total += n;
    }
};

// One line per face of an image's metadata (at most ten).
template <typename Meta>
void faceLines(Text& t, const Meta& m) {
    for (int i = 0; i < std::min(m.face_num, kBokehMaxFaces); ++i) {
        t.put("                face[%d]  coordinate(%d,%d,%d,%d),angles(%d)\n", i, m.faces[i][0], m.faces[i][1],
              m.faces[i][2], m.faces[i][3], m.faceAngles[i]);
    }
}

// The record's bytes, then the calibration when it holds data ("wb").
void writeParamsBin(const char* path, const void* record, size_t bytes, const calibData_t& calib);
// "CalibrationData==>" and, for a valid calibration, its block.
void calibLines(Text& t, calibData_t calib);
// The calibration lines, the gravity line and "PARAMS: end".
void closingLines(Text& t, calibData_t calib, const float (&gravity)[3]);

}  // namespace bokehdump

DIZ_EXPORT void dumpInputToFile(uint64_t id, const image_data_t* master, unsigned masterIdx, const image_data_t* slave,
                                unsigned slaveIdx, const image_data_t* out, BokehParam* param);

}  // namespace android
