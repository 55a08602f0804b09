// Reader of the gamma tuning files: one JSON file per processing mode under "/odm/etc/camera",
// one set per camera, each with a no-face and a face list of entries (lux and face-light ranges,
// a 257-sample curve). Nothing is kept between calls.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZExport.h"

struct json_object;

namespace fbhdrconvert {

struct NofaceGammaParams {
    int32_t luxLow;
    int32_t luxHigh;
    float zoomRatioLow;
    float zoomRatioHigh;
    int32_t gammaTable[257];
};

struct FaceGammaParams {
    int32_t luxLow;
    int32_t luxHigh;
    float faceLightRatioLow;
    float faceLightRatioHigh;
    float zoomRatioLow;
    float zoomRatioHigh;
    int32_t gammaTable[257];
};

class DIZ_EXPORT GammaConfigParams {
public:
    virtual ~GammaConfigParams();

    static GammaConfigParams* getInstance();
    static void release();

    // Appends the camera set's entries of the processing mode's file to the lists: 0, or -1 for
    // a mode above 6, an unreadable file, an unknown camera or a malformed set array.
    int parse(int processMode, int cameraMode, std::vector<NofaceGammaParams>& noface,
              std::vector<FaceGammaParams>& face);
    int parseGammaParams(const char* path, int cameraMode, std::vector<NofaceGammaParams>& noface,
                         std::vector<FaceGammaParams>& face);
    int parseNofaceGammaParams(json_object* set, std::vector<NofaceGammaParams>& noface);
    int parseFaceGammaParams(json_object* set, std::vector<FaceGammaParams>& face);

    bool getConfigParams(json_object* object, const char* key, bool defaultValue);
    int getConfigParams(json_object* object, const char* key, int defaultValue);
    float getConfigParams(json_object* object, const char* key, float defaultValue);
    int getConfigParams(json_object* object, const char* key, int* out, int n);
    int getConfigParams(json_object* object, const char* key, float* out, int n);

    static GammaConfigParams* sInstance;
};

}  // namespace fbhdrconvert
