// Face restore, first generation: the readers of its configuration file, of the face-beauty
// simulation file and of simulation image names.
#pragma once

#include <cstdint>
#include <string>

#include "FaceRestoreV1Records.h"

struct json_object;

namespace android {
namespace facerestorev1 {

constexpr const char* kConfigPath = "/odm/etc/camera/FaceRestoreConfig.json";
constexpr const char* kFbParamPath = "/odm/etc/camera/config/fbparam.txt";

// The five blur thresholds of the configuration file at path (a device path); missing keys
// give 10, 220, 20, 220 and 102. 0, or -1 (out untouched) when path is null or the file does
// not parse.
int getBlurDefThresholdConfig(const char* path, sFaceBlurDefThreshold& out);
// The same from a parsed document.
void readBlurThresholds(json_object* root, sFaceBlurDefThreshold& out);

// "alphaFusionISOThreshold" and "alphaFusion" of a parsed document into the init record: the
// first min(length, size) values of each array.
void readAlphaFusion(json_object* root, FaceRestoreInitParam_t& init);

// Low, mid, high and top ISO thresholds without (normal) and with face beauty (beauty).
struct IsoThresholds {
    int32_t normal[4];
    int32_t beauty[4];
};
constexpr IsoThresholds kDefaultIsoThresholds = {{2800, 10000, 15000, 20000}, {2800, 10000, 15000, 20000}};
void readIsoThresholds(json_object* root, IsoThresholds& out);

// The face-beauty simulation level of the simulation file's text: the second value after the
// "FbParams:" line (name and value lines in pairs), 0 when absent.
uint32_t fbSimulationLevel(const std::string& text);

// A simulation image name split at '_': exactly five fields give the first as the name; a
// fourth field of 5 to 29 characters gives the number after its '-' as the ISO.
struct SimulationName {
    bool hasName = false;
    std::string name;
    bool hasIso = false;
    int32_t iso = 0;
};
SimulationName parseSimulationName(const std::string& fileName);

}  // namespace facerestorev1
}  // namespace android
