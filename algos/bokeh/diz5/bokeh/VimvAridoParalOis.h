// OIS values of the parallel bokeh: Hall coefficients, the Hall-word rule, the nearest sample and
// the record handed to the library before the depth map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bokeh/diz5/bokeh/VimvAridoParal.h"

namespace android {
namespace paral {

struct ConfigHalCoeff {
    float xcoeff, ycoeff, zcoeff;
};

// The motion tags of a frame and the coefficients without tuning.
inline constexpr const char* kGyroTag = "com.tavro.camera.gyro.value.gyrotoeis";
inline constexpr const char* kOisTag = "com.tavro.camera.ois.value.oistoeis";
inline constexpr const char* kAfDacTag = "com.tavro.af.dac.value";
inline constexpr ConfigHalCoeff kDefaultCoeff = {-0.086896069347858429f, 0.086896069347858429f, 1544.0f};

// The record of bokehSetMultiOISValue; bokehSetOISValue takes the 64 bytes from masterHall.
struct BokehOISValue {
    int32_t masterOisValid;
    int32_t slaveOisValid;
    float masterHall[2];
    ConfigHalCoeff masterCoeff;
    float gyro[3];
    float slaveHall[2];
    ConfigHalCoeff slaveCoeff;
    int32_t reserved60;
    uint64_t reserved64;
};
DIZ_CHECK_OFFSET(BokehOISValue, masterHall, 8);
DIZ_CHECK_OFFSET(BokehOISValue, masterCoeff, 16);
DIZ_CHECK_OFFSET(BokehOISValue, gyro, 28);
DIZ_CHECK_OFFSET(BokehOISValue, slaveHall, 40);
DIZ_CHECK_OFFSET(BokehOISValue, slaveCoeff, 48);
DIZ_CHECK_OFFSET(BokehOISValue, reserved64, 64);
DIZ_CHECK_SIZE(BokehOISValue, 72);

// A value of a sample payload at a byte offset.
template <typename T>
T readAt(const uint8_t* p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof(T));
    return v;
}

// A 16-bit two's-complement Hall word as a signed value (32768 gives 0).
int32_t convertComplement2Original(uint32_t v);
// Index of the sample nearest to target in ascending times (a tie goes to the later one).
uint32_t getSimilarSamples(uint32_t count, const uint64_t* times, uint64_t target);
// The camera's Hall coefficients from the JSON key's seven triples, chosen by mode (operation
// modes choose triples 1 up to lastModeTriple).
void getHalCoeffData(AlgoProcessData* request, ConfigHalCoeff& out, const char* key, int lastModeTriple = 4);
// What picks the triple: the operation mode, whether the 2x triple applies, the rear 1.5x and 3.7x
// bokeh and the 3x fallback.
struct HalCoeffFacts {
    int mode;
    bool mode2x;
    bool rear1_5x;
    bool rear3_7x;
    bool fallback3x;
    int lastModeTriple;
    int forceTriple = -1;  // replaces the choice when 0..6
};
ConfigHalCoeff pickHalCoeff(const char* key, const HalCoeffFacts& facts);

// What differs between the generations reading the samples: the last mode triple, the missing
// time stamp line (with the tag's name or without) and the dump's texts.
struct OisStyle {
    int lastModeTriple;
    bool tagInStampLine;
    const char* masterAll;  // may take the frame index
    const char* masterUsed;
    const char* slaveAll;  // may take the frame index
    const char* slaveUsed;
    const char* usedLine;  // time, Hall x, y and three coefficients
    // The dual-portrait library's reading: coefficients by operation mode with the 6x fallback
    // taking triple 1 (no host override), the auxiliary frame's tags in the second metadata list.
    bool dualPortrait = false;
};
extern const OisStyle kParalOisStyle;
extern const OisStyle kTurboRawOisStyle;
extern const OisStyle kDualPortraitOisStyle;

// What a reading leaves besides the record: the dual-OIS switch and the focus-motor positions.
struct OisExtras {
    int32_t dualOis = 1;
    int32_t afDac[3] = {};
};

// The record of a request: coefficients, the gyroscope sample and the master and slave Hall
// samples nearest to the start of frame; the samples' dump in debug modes 1, 2 and 8.
BokehOISValue readOISValue(AlgoProcessData* request, int frameIndex, int slaveFrameIndex, int debugMode,
                           const char* dumpPrefix, const OisStyle& style, OisExtras* extras = nullptr);
// Gyroscope, Hall samples of master and slave frames and the coefficients to the library.
void bokehSetOISValueParal(Vbokeh* ctx, AlgoProcessData* request, int frameIndex, int slaveFrameIndex);

}  // namespace paral
}  // namespace android
