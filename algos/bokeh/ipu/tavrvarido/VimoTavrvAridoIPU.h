// Gallery-edit bokeh on the dual-portrait library: the adapter, the context of one edit and the
// records handed to the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoBase_V2.h"
#include "DIZParamsHolder.h"
#include "bokeh/ipu/VimvAridoGallery.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "dizcommon/DIZLayout.h"

namespace android {

class VimoTavrvAridoIPU : public DIZAlgoBase_V2 {
public:
    ~VimoTavrvAridoIPU() override = default;
};

namespace ipudual {

constexpr int kMaxFaces = 10;
constexpr int kKeyPoints = 296;

struct face_landmarks_t {
    uint32_t faceNum;
    struct Face {
        int32_t x[kKeyPoints];
        int32_t y[kKeyPoints];
        uint8_t inter[kKeyPoints];
    } faces[kMaxFaces];
};
DIZ_CHECK_SIZE(face_landmarks_t::Face, 2664);
DIZ_CHECK_SIZE(face_landmarks_t, 26644);

struct RefocusBlock {
    int32_t focusRect[4];  // left, top, width, height
    uint8_t focusRectValid;
    uint8_t reserved17[3];
    int32_t scene;
    int32_t refocusMode;
    int32_t blurIntensity;
    gallery::LightParams light;
    face_landmarks_t* landmarks;
    uint8_t reserved96[144];
};
DIZ_CHECK_OFFSET(RefocusBlock, light, 32);
DIZ_CHECK_OFFSET(RefocusBlock, landmarks, 88);
DIZ_CHECK_SIZE(RefocusBlock, 240);

struct CameraExtension {
    int32_t cameraRoll;
    float fNumber;
    uint32_t reserved8[2];
    int32_t iso;
    int32_t zoomRatio;
    int32_t iso2;
    float shutter;
    int32_t focusRoiType;
    uint8_t reserved36[116];
};
DIZ_CHECK_OFFSET(CameraExtension, iso, 16);
DIZ_CHECK_OFFSET(CameraExtension, focusRoiType, 32);
DIZ_CHECK_SIZE(CameraExtension, 152);

// The effect parameters' gallery data.
struct GalleryData {
    CameraExtension* cameraExtension;
    const uint8_t* depthData;
    uint32_t depthLength;
    uint32_t three;
};
DIZ_CHECK_SIZE(GalleryData, 24);

// The white list's input, laid out as the depth stage's input record.
struct WhiteListInput {
    int32_t iso;
    float luxIndex;
    image_metadata_t meta;
    float shutter;
};
DIZ_CHECK_OFFSET(WhiteListInput, meta, 8);
DIZ_CHECK_OFFSET(WhiteListInput, shutter, 224);
DIZ_CHECK_SIZE(WhiteListInput, 228);

struct DualPortraitIpuContext {
    char vendor[256];
    char buildDate[256];
    char version[256];
    uint32_t effectMask;
    uint32_t spotWidth;
    uint32_t spotHeight;
    int64_t spotLength;
    uint8_t* spotImage;
    depth_map_data_t depth;
    CameraExtension cameraExtension;
    image_data_t maskInput;
    image_data_t maskOutput;
    face_landmarks_t landmarks;
    RefocusBlock refocus;
    RefocusBlock maskRefocus;
    image_metadata_t meta;
    image_metadata_t maskMeta;
    Image input;
    uint64_t inputHandle;
    Image output;
    uint64_t outputHandle;
    VimoTavrvAridoIPU* pBokehIPUOp;
};

// The context "vbokeh_struct" names when this path made it and has not freed it, else null.
DualPortraitIpuContext* publishedContext(DIZParamsHolder& holder);

// Refocus block (focus rule, landmarks), then image metadata and landmarks from the face texts.
void updInputImageParams(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh);
void updInputImgFaceParams(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh);
// The four parameter texts, logged and, with dumps on, written to the process-parameter file.
void debugVBokehParams(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh, const char* tag);
void dumpIpuFaceKeyPoints(DIZParamsHolder& holder, const face_landmarks_t* landmarks);

}  // namespace ipudual
}  // namespace android
