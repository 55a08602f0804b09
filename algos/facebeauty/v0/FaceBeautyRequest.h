// The records one capture request hands the parameter adjustment: the face count, the parameter
// file of the request's camera and mode, the configuration and the requested levels, built from
// the request metadata (face_beauty_meta_t) and the request's own words.
#pragma once

#include "AiFaceBeauty/FaceBeautyParam.h"
#include "FaceBeautyMeta.h"

namespace facebeauty {

// What the request itself says.
struct RequestFacts {
    bool front;          // camera-facing word 1
    int capMode;         // capture mode id: 2, 3 portrait, 4, 5 night, 8 sticker, 9 video
    int width;
    int height;
    int stride;
    int scanline;
    int imageFormat;     // 3 NV21, 2 NV12, else 0
    bool flash;          // "flash_status"
};

// Faces to beautify: min(count, 4), and at most previewFaceNum when that is known (>= 0).
int beautyFaceNum(int blockCount, int previewFaceNum);

// The file of the request: "/odm/etc/camera/", the sensor, camera 0 front / 1 rear, capture
// stream, the country region and the capture-mode node (1 video, 2 portrait, 3 night, 4 sticker,
// else 0).
void fillFileInfo(const char* sensor, const RequestFacts& facts, int countryRegion, fileParseInfo_t* info);

// The configuration of the request over the parsed set; log from config.
void fillConfig(const face_beauty_meta_t& meta, const RequestFacts& facts, const FaceBeautyParamSet_t& set,
                int countryRegion, const configParam_t& config, FaceBeautyConfigParam_t* cfg);

// The requested levels; meta must outlive app (its arrays are referenced).
void fillApp(face_beauty_meta_t& meta, bool hasSupportMakeup, AppFaceBeautyParam_t* app);

}  // namespace facebeauty
