// Records exchanged with the hybrid raw library (libTZAlgoCamHybridRaw.so) and the process-wide
// records the versions gather into. Wire formats: little-endian, LP64, natural alignment, every
// reserved range present and zero. Version 1 carries the per-frame values inside its process
// record; versions 2 and 3 point at one HybridRawMetadata per frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoImageV2.h"
#include "dizcommon/DIZLayout.h"

namespace android {

// A forward declaration is enough because the records hold only pointers to this type; code that
// reads through one needs the full definition.
struct RemapTableInfo;

// Frames every layout has room for; versions 2 and 3 hand at most kHybridRawMaxLibFrames.
constexpr int kHybridRawMaxFrames = 20;
// One below the array size: a version 2 or 3 call can fill entries 0 to 18 of the per-frame
// arrays, and entry 19 is left over.
constexpr int kHybridRawMaxLibFrames = 19;
// Sizes the face arrays of both input and output records, so it is part of the wire format: a
// sixth face would add 16 bytes to each array and move whatever follows it. A face count from
// elsewhere has to be limited to 5 before it drives a copy.
constexpr int kHybridRawMaxFaces = 5;
constexpr int kHybridRawLscEntries = 1024;  // per channel
// Four interleaved values for each of the kHybridRawLscEntries points, 4 x 1024 = 4096. The two
// constants have to change together, or a full map no longer matches the four tables.
constexpr int kHybridRawLscMapValues = 4096;
// Grid point (row, column) sits at row * 17 + column within a channel, so row 2, column 3 is entry
// 37. The 1024 entries hold 60 whole rows (1020 entries).
constexpr int kHybridRawLscColumns = 17;
constexpr int kHybridRawCurveEntries = 1024;
constexpr int kHybridRawGammaEntries = 257;

// Algorithm types of the library's initialisation (its model choice).
enum HybridRawAlgorithmType : int32_t {
    HYBRIDRAW_RAW_ALGORITHM_TYPE_PICK_FRAME = 0,
    HYBRIDRAW_RAW_ALGORITHM_TYPE_NORMAL = 1,
    HYBRIDRAW_RAW_ALGORITHM_TYPE_PROFESSION = 2,
    HYBRIDRAW_RAW_ALGORITHM_TYPE_RAW_MAX = 5,
};

// ---- Initialisation ----

using HybridRawEventCallback = void (*)(int type, void* user);
using HybridRawProcessCallback = int (*)(void* user);  // non-zero asks the library to stop

// Versions 1 and 2 (440 bytes).
struct HybridRawInitParams {
    uint8_t reserved0[168];
    int32_t algoType;
    // Fills the gap up to the next multiple of 8: algoType ends at 172 and the callback pointer
    // has to start at 176. As a named member the gap can be set to zero like the other reserved
    // ranges, which plain compiler padding does not guarantee.
    uint8_t reserved172[4];
    HybridRawEventCallback eventCallback;
    HybridRawProcessCallback processCallback;
    uint8_t reserved192[248];
};
DIZ_CHECK_OFFSET(HybridRawInitParams, algoType, 168);
DIZ_CHECK_OFFSET(HybridRawInitParams, eventCallback, 176);
DIZ_CHECK_OFFSET(HybridRawInitParams, processCallback, 184);
DIZ_CHECK_SIZE(HybridRawInitParams, 440);

// The staged version (456 bytes): the same with the init camera mode.
struct HybridRawInitParamsV3 {
    uint8_t reserved0[168];
    int32_t algoType;
    uint8_t reserved172[4];
    HybridRawEventCallback eventCallback;
    HybridRawProcessCallback processCallback;
    // Sits at byte 192, where HybridRawInitParams has reserved bytes; 196 + 260 then makes this
    // record 456 bytes, 16 longer than the other. Each library version therefore needs its own
    // record type, and a cast from the shorter one would leave the library reading past its end.
    int32_t initCameraMode;
    uint8_t reserved196[260];
};
DIZ_CHECK_OFFSET(HybridRawInitParamsV3, processCallback, 184);
DIZ_CHECK_OFFSET(HybridRawInitParamsV3, initCameraMode, 192);
DIZ_CHECK_SIZE(HybridRawInitParamsV3, 456);

// ---- Host blocks read from the frames' metadata ----

// "com.tavro.DolExposureInfo" (48 bytes).
struct HybridRawDolExposureInfo {
    float sensorGain;
    float middleSensorGain;
    float shortSensorGain;
    float ispGain;
    float middleIspGain;
    float shortIspGain;
    // The six floats take 24 bytes, so the 64-bit times start on a multiple of 8 without padding.
    // They are nanoseconds, while HybridRawMetadata::shutter is milliseconds: 10,000,000 here is
    // 10.0 there.
    uint64_t exposureTime;  // ns
    uint64_t middleExposureTime;
    uint64_t shortExposureTime;
};
DIZ_CHECK_OFFSET(HybridRawDolExposureInfo, exposureTime, 24);
DIZ_CHECK_OFFSET(HybridRawDolExposureInfo, shortExposureTime, 40);
DIZ_CHECK_SIZE(HybridRawDolExposureInfo, 48);

// ---- Per-frame record (versions 2 and 3; the staged form continues past byte 42,356) ----

struct HybridRawFaceInfo {
    int32_t faceRect[kHybridRawMaxFaces][4];  // left, top, right, bottom
    int32_t rotation;
    int32_t face_cnt;
};
DIZ_CHECK_SIZE(HybridRawFaceInfo, 88);

// The members are four bytes wide or arrays and structs of such values, so the layout has no
// padding and the size need not be a multiple of 8. Integers run to byte 115 and single floats to
// byte 195, followed by the faces, rectangles and tables. A field inserted anywhere but the end
// moves everything behind it, and the library reads the record by offset.
struct HybridRawMetadata {
    int32_t InputFrameIndex;
    // Two stops under is -12 and four stops under is -24. Convert with a floating-point division:
    // in integers, -3 / 6 gives 0 and loses the half stop.
    int32_t EV;  // sixths of a stop
    int32_t MetaEV;
    int32_t bFlashUsed;
    int32_t luxIndex;
    int32_t expIndex;
    int32_t inputMode;
    int32_t data_zoom_mode;
    int32_t camera_state;
    int32_t modelID;
    int32_t captureMode;
    int32_t sensorID;
    int32_t camera_mode;
    int32_t scene_mode;
    int32_t isIZoomMode;
    int32_t raw_format;
    int32_t pattern_type;
    int32_t imageBitDepth;
    int32_t device_orientation;
    int32_t bEnableLSC;
    int32_t lsc_width;
    int32_t lsc_height;
    int32_t bEnableBackgroundEV;
    int32_t bEnableBodyEV;
    int32_t bEnableSkyEV;
    int32_t bTurnONTCM;
    int32_t bEnableFaceCurve;
    int32_t nFaceCurveLength;
    int32_t gamma_table_len;
    float redGain;
    float blueGain;
    float totalGain;
    float sensorGain;
    float ispGain;
    // A float here but an integer in HybridRawFrameBlock, so the value has to be converted, not
    // copied as bytes: the bytes of integer 100 read as a float give about 1.4e-43.
    float ISO;
    float shutter;  // ms
    float adrc_gain;
    float darkBoostGain;
    float zoomFactor;
    float faceLightRatio;
    float hdrScope;
    float IRRatio;
    float fBackgroundFixAE;
    float fBodyFixAE;
    float fSkyFixAE;
    float bTurnONTCMEV;
    float EVFixAE;
    float nFaceHighlightThres;
    float CCT;
    HybridRawFaceInfo faceInfo;
    int32_t cropRegion[4];  // left, top, right, bottom
    float blackLevel[4];
    float CCM[9];
    // Planar, with one run of 1024 floats per channel, while the lscMap of the sensor records
    // interleaves the four channels. Grid point 37 is lscMap[148] to lscMap[151] there and index
    // 37 in each of the four tables here.
    float lscTable[4][kHybridRawLscEntries];  // R, Gr, Gb, B; rows of 17
    float face_curve_x[kHybridRawCurveEntries];
    float face_curve_y[kHybridRawCurveEntries];
    float gamma_table_x[kHybridRawCurveEntries];
    float gamma_table_y[kHybridRawCurveEntries];
    float ipe_gamma_table_x[kHybridRawCurveEntries];
    float ipe_gamma_table_y[kHybridRawCurveEntries];
    int32_t cls[2];
    float precision[2];
    uint32_t bpsGamma[kHybridRawGammaEntries];
};
DIZ_CHECK_OFFSET(HybridRawMetadata, EV, 4);
DIZ_CHECK_OFFSET(HybridRawMetadata, luxIndex, 16);
DIZ_CHECK_OFFSET(HybridRawMetadata, data_zoom_mode, 28);
DIZ_CHECK_OFFSET(HybridRawMetadata, raw_format, 60);
DIZ_CHECK_OFFSET(HybridRawMetadata, device_orientation, 72);
DIZ_CHECK_OFFSET(HybridRawMetadata, gamma_table_len, 112);
DIZ_CHECK_OFFSET(HybridRawMetadata, redGain, 116);
DIZ_CHECK_OFFSET(HybridRawMetadata, ISO, 136);
DIZ_CHECK_OFFSET(HybridRawMetadata, zoomFactor, 152);
DIZ_CHECK_OFFSET(HybridRawMetadata, IRRatio, 164);
DIZ_CHECK_OFFSET(HybridRawMetadata, nFaceHighlightThres, 188);
DIZ_CHECK_OFFSET(HybridRawMetadata, CCT, 192);
DIZ_CHECK_OFFSET(HybridRawMetadata, faceInfo, 196);
DIZ_CHECK_OFFSET(HybridRawMetadata, cropRegion, 284);
DIZ_CHECK_OFFSET(HybridRawMetadata, blackLevel, 300);
DIZ_CHECK_OFFSET(HybridRawMetadata, CCM, 316);
DIZ_CHECK_OFFSET(HybridRawMetadata, lscTable, 352);
// Checking inner tables pins the channel stride as well as the start: 352 + 4 x 1024 = 4448, and
// three strides from 352 give 12640.
DIZ_CHECK_OFFSET(HybridRawMetadata, lscTable[1], 4448);
DIZ_CHECK_OFFSET(HybridRawMetadata, lscTable[3], 12640);
DIZ_CHECK_OFFSET(HybridRawMetadata, face_curve_x, 16736);
DIZ_CHECK_OFFSET(HybridRawMetadata, face_curve_y, 20832);
DIZ_CHECK_OFFSET(HybridRawMetadata, gamma_table_x, 24928);
DIZ_CHECK_OFFSET(HybridRawMetadata, gamma_table_y, 29024);
DIZ_CHECK_OFFSET(HybridRawMetadata, ipe_gamma_table_x, 33120);
DIZ_CHECK_OFFSET(HybridRawMetadata, ipe_gamma_table_y, 37216);
DIZ_CHECK_OFFSET(HybridRawMetadata, cls, 41312);
DIZ_CHECK_OFFSET(HybridRawMetadata, precision, 41320);
DIZ_CHECK_OFFSET(HybridRawMetadata, bpsGamma, 41328);
DIZ_CHECK_SIZE(HybridRawMetadata, 42356);

// ---- Process-wide capture values (not handed to the library) ----

// Versions 2 and 3.
struct HybridRawSensorInfo {
    char sensorName[32];
    float dynamicBlackLevel[4];
    float lscMap[kHybridRawLscMapValues];  // per grid point R, G-even, G-odd, B
    int32_t lscPointCount;
    // The last two values are a size, whereas HybridRawMetadata::cropRegion ends with right and
    // bottom edges, so the rectangle has to be converted on the way. With left 100 and width 4000,
    // copying 4000 as the right edge would cut the region short.
    int32_t cropRect[4];  // left, top, width, height
    int32_t blackLevelIsDynamic;
    int32_t lscEnable;
    int32_t ocrTextScene;
    int32_t ocrTextAreaRatio;
    float baseRatio[2];
    int32_t nightBayerPattern;
    int32_t rawType;
    int32_t sensorInfo;
    int32_t cameraMode;
    int32_t sensorIdMode;
    int32_t modelIdMode;
    int32_t inputMode;
    // One byte, after which the compiler leaves three bytes of padding so that faceCurveXLength
    // starts at 16,508. Unlike in the records handed to the library, this gap has no named member.
    uint8_t faceCurveEnable;
    int32_t faceCurveXLength;
    int32_t faceCurveYLength;
    uint16_t faceCurveX[kHybridRawCurveEntries];
    // Room for 257 values against 1024 in faceCurveX, so a copy has to be limited by each array's
    // own size: 1024 values written here would run 1534 bytes past the end.
    uint16_t faceCurveY[kHybridRawGammaEntries];
    uint8_t reserved[1610];
};
DIZ_CHECK_OFFSET(HybridRawSensorInfo, lscMap, 48);
DIZ_CHECK_OFFSET(HybridRawSensorInfo, lscPointCount, 16432);
DIZ_CHECK_OFFSET(HybridRawSensorInfo, cropRect, 16436);
DIZ_CHECK_OFFSET(HybridRawSensorInfo, inputMode, 16500);
DIZ_CHECK_OFFSET(HybridRawSensorInfo, faceCurveX, 16516);
DIZ_CHECK_OFFSET(HybridRawSensorInfo, faceCurveY, 18564);
DIZ_CHECK_SIZE(HybridRawSensorInfo, 20688);

// Version 1.
struct HybridRawSensorInfoV1 {
    char sensorName[32];
    float dynamicBlackLevel[4];
    float lscMap[kHybridRawLscMapValues];
    int32_t lscPointCount;
    float colorGains[4];  // R, G-even, G-odd, B
    int32_t faceRect[kHybridRawMaxFaces][4];
    int32_t rotation;
    int32_t faceCount;
    int32_t cropRect[4];  // left, top, width, height
    float gammaX[kHybridRawGammaEntries];
    float gammaY[kHybridRawGammaEntries];
    float CCM[9];
    float sensorGain;
    float drcGain;
    float ispGain;
    // Whole numbers only: assigning 2.5 stores 2. HybridRawMetadata keeps its field of the same
    // name as a float, so the two can differ by a fraction for the same gain.
    int32_t totalGain;
    float shutter;  // ms
    int32_t CCT;
    int32_t deviceOrientation;
    int32_t luxIndex;
    // Has 256 integers, while gtm_table_x and gtm_table_y of the version 1 process record have 257
    // floats. A loop bounded by the table size would read one entry too many, which is
    // gtmCurveScale.
    uint32_t gtmCurve[256];
    int32_t gtmCurveScale;
    int32_t blackLevelIsDynamic;
    int32_t lscEnable;
    int32_t gammaXLength;
    int32_t ocrTextScene;
    int32_t ocrTextAreaRatio;
    float baseRatio[2];
    int32_t nightBayerPattern;
    uint8_t reserved[2124];
};
DIZ_CHECK_OFFSET(HybridRawSensorInfoV1, colorGains, 16436);
DIZ_CHECK_OFFSET(HybridRawSensorInfoV1, cropRect, 16540);
DIZ_CHECK_OFFSET(HybridRawSensorInfoV1, gammaX, 16556);
DIZ_CHECK_OFFSET(HybridRawSensorInfoV1, CCM, 18612);
DIZ_CHECK_OFFSET(HybridRawSensorInfoV1, gtmCurve, 18680);
DIZ_CHECK_OFFSET(HybridRawSensorInfoV1, nightBayerPattern, 19736);
DIZ_CHECK_SIZE(HybridRawSensorInfoV1, 21864);

// ---- Process input records ----

// One frame of the version 1 record (1,872 bytes).
struct HybridRawFrameBlock {
    int32_t ISO;
    uint8_t reserved4[1772];
    float shutter;
    float sensorGain;
    float ispGain;
    float luxIndex;
    float adrc_gain;
    uint8_t reserved1796[4];
    // Green is stored twice, so blue is at index 3, not 2.
    float wbGains[4];  // red, green, green, blue
    uint8_t reserved1816[56];
};
DIZ_CHECK_OFFSET(HybridRawFrameBlock, shutter, 1776);
DIZ_CHECK_OFFSET(HybridRawFrameBlock, wbGains, 1800);
DIZ_CHECK_SIZE(HybridRawFrameBlock, 1872);

// Version 1 (58,576 bytes).
struct HybridRawProcess_InputParams {
    int32_t frameNum;
    int32_t width;
    int32_t height;
    int32_t raw_format;
    // Per-frame data is split in this record: the EV is in this array and the exposure values are
    // in frames. Index i has to mean the same frame in both, so any reordering must be applied to
    // the two together.
    int32_t EV[kHybridRawMaxFrames];
    uint8_t reserved96[16];
    float blackLevel[4];
    int32_t expIndex;
    float adrc_gain;
    int32_t bEnableLSC;
    // Length, width and height are given once per channel here, so all four entries need filling
    // even when the channels share one grid. HybridRawMetadata has a single width and height for
    // its four tables.
    int32_t nLscChannelLength[4];
    int32_t lsc_width[4];
    int32_t lsc_height[4];
    float lscTable[4][kHybridRawLscEntries];  // R, Gr, Gb, B
    // The blocks are stored inline: frame i starts at 16,572 + 1872 * i, so frame 2 starts at
    // 20,316, and the twenty of them end at 54,012, where CCM begins. All twenty are present
    // whatever frameNum says, so later offsets do not depend on the number of frames.
    HybridRawFrameBlock frames[kHybridRawMaxFrames];
    float CCM[9];
    int32_t gamma_table_len;
    float gamma_table_x[kHybridRawGammaEntries];
    float gamma_table_y[kHybridRawGammaEntries];
    int32_t scene_mode;
    int32_t inputMode;
    int32_t data_zoom_mode;
    float zoomFactor;
    int32_t baseFrame;
    int32_t sensorInfo;
    int32_t faceRect[kHybridRawMaxFaces][4];
    int32_t rotation;
    int32_t face_cnt;
    int32_t cropRegion[4];
    int32_t gtm_enable;
    int32_t gtm_table_len;
    float gtm_table_x[kHybridRawGammaEntries];
    float gtm_table_y[kHybridRawGammaEntries];
    int32_t baseFrameFusionEnable;
    int32_t bypassEnable;
    int32_t imageBitDepth;
    int32_t highlightLSCEnable;
    // A single byte at 58,316; the reserved range then runs from 58,317 for 259 bytes to 58,576.
    // That is a multiple of 4, as the int32_t and float members require, so no hidden padding
    // follows.
    uint8_t isSecondPass;
    uint8_t reserved58317[259];
};
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, raw_format, 12);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, EV, 16);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, blackLevel, 112);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, expIndex, 128);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, bEnableLSC, 136);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, nLscChannelLength, 140);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, lsc_width, 156);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, lsc_height, 172);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, lscTable, 188);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, lscTable[1], 4284);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, lscTable[2], 8380);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, lscTable[3], 12476);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, frames, 16572);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, CCM, 54012);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, gamma_table_len, 54048);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, gamma_table_x, 54052);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, gamma_table_y, 55080);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, scene_mode, 56108);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, inputMode, 56112);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, data_zoom_mode, 56116);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, zoomFactor, 56120);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, baseFrame, 56124);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, sensorInfo, 56128);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, faceRect, 56132);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, rotation, 56212);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, face_cnt, 56216);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, cropRegion, 56220);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, gtm_enable, 56236);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, gtm_table_len, 56240);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, gtm_table_x, 56244);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, gtm_table_y, 57272);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, baseFrameFusionEnable, 58300);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, bypassEnable, 58304);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, imageBitDepth, 58308);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, highlightLSCEnable, 58312);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParams, isSecondPass, 58316);
DIZ_CHECK_SIZE(HybridRawProcess_InputParams, 58576);

// Version 2 (560 bytes).
// What the second version's pre-process tells the library of the coming capture (16 bytes).
struct HybridRawPreProcessInfo {
    int32_t sensorMode;    // 1, 2 or 3
    int32_t pipelineMode;  // 0, 1 or 2
    int32_t inputMode;     // the bracket code of the decision bracket mode
    float zoomFactor;      // "zoom_ratio"
};
DIZ_CHECK_OFFSET(HybridRawPreProcessInfo, zoomFactor, 12);
DIZ_CHECK_SIZE(HybridRawPreProcessInfo, 16);

// The top-level record of one library call, with processType telling the pre-process call from the
// fusion call. It has no destructor and owns nothing: the metadata records, pre-process block,
// face mask and lux array are bare pointers, so their targets have to stay alive until the library
// is done with them. A copy of the record shares those targets.
struct HybridRawProcess_InputParamsV2 {
    int32_t frameNum;
    int32_t width;
    int32_t height;
    int32_t processType;     // 0 pre-process, 1 fusion and post-process
    int32_t baseFrameIndex;  // -1 when unknown
    int32_t bypass;
    int32_t reserved;  // -1 whenever the library is called
    uint8_t reserved28[4];
    HybridRawMetadata* metaDatas[kHybridRawMaxFrames];
    HybridRawPreProcessInfo* preProcessInfo;
    float sharpness[kHybridRawMaxFrames];
    int32_t motionCropRegion[4];
    void* pFaceMask;
    int32_t thermalLevel;
    int32_t lscPointInfo[4];  // startx, startY, fullWidth, fullHeight
    int32_t IsOpenSD;
    // From byte 328 on, this record and the staged one differ: presetAiScene is here at 328 but at
    // 520 in HybridRawProcess_InputParamsV3, which has isHdrDisplay at 328. A value written
    // through the wrong record type would land in another field without any error.
    int32_t presetAiScene;
    int32_t colorLuxCount;
    float* colorLux;
    int32_t switchSDToGanEnable;
    uint8_t reserved348[212];
};
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, processType, 12);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, reserved, 24);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, metaDatas, 32);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, preProcessInfo, 192);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, sharpness, 200);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, motionCropRegion, 280);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, pFaceMask, 296);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, thermalLevel, 304);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, lscPointInfo, 308);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, IsOpenSD, 324);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, presetAiScene, 328);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, colorLuxCount, 332);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, colorLux, 336);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV2, switchSDToGanEnable, 344);
DIZ_CHECK_SIZE(HybridRawProcess_InputParamsV2, 560);

// Hardware buffer, native handle and descriptor of one buffer (88 bytes).
struct ImageHandleInfo {
    void* hardwareBuffer;
    void* nativeHandle;
    // Ends at byte 20, and the 64 + 4 reserved bytes bring the record to 88. As a multiple of 8,
    // that keeps the pointers aligned in an array: in the staged input record the entries start at
    // 552, 640, 728 and so on. The struct only stores the descriptor and neither duplicates nor
    // closes it.
    int32_t fd;
    uint8_t reserved20[64];
    uint8_t reserved84[4];
};
DIZ_CHECK_OFFSET(ImageHandleInfo, fd, 16);
DIZ_CHECK_SIZE(ImageHandleInfo, 88);

// The staged version (7,880 bytes).
struct HybridRawProcess_InputParamsV3 {
    int32_t frameNum;
    int32_t width;
    int32_t height;
    int32_t processType;  // 4 raw align, 5 fusion, 1 post-process and sharpening
    int32_t baseFrameIndex;
    int32_t bypass;
    int32_t reserved;
    uint8_t reserved28[4];
    // The declared type covers only the first 42,356 bytes of what an entry has to point at. A
    // block that held just a HybridRawMetadata would be 11,148 bytes short of the staged form, and
    // sizeof or pointer arithmetic on this type steps by the shorter size.
    HybridRawMetadata* metaDatas[kHybridRawMaxFrames];  // the staged 53,504-byte form
    uint8_t reserved192[8];
    float sharpness[kHybridRawMaxFrames];
    int32_t motionCropRegion[4];
    RemapTableInfo* pFaceMask;
    int32_t thermalLevel;
    int32_t lscPointInfo[4];
    int32_t IsOpenSD;
    int32_t isHdrDisplay;
    // Stored inline, so the text is copied in and its source need not outlive the call. A
    // terminated title has room for 127 characters.
    char pictureTitle[128];
    uint8_t reserved460[4];
    RemapTableInfo* pSkyMask;
    int32_t aspectMode;
    int32_t aspectWidth;
    int32_t aspectHeight;
    int32_t inputImageWidthStageOne;
    int32_t inputImageHeightStageOne;
    uint8_t reserved492[4];
    void* portraitSeg;
    void* hairSeg;
    int64_t shutterTimestamp;
    int32_t presetAiScene;
    int32_t sceneType;
    int32_t gyroDropEv0;
    int32_t captureFeatureType;
    void* bokehHandle;
    int32_t jobLevel;
    int32_t sunsetStatus;
    ImageHandleInfo inputImagesHandleInfo[kHybridRawMaxFrames];
    RemapTableInfo* skinMask;
    void* petSeg;
    RemapTableInfo* hairMask;
    RemapTableInfo* petMask;
    RemapTableInfo* ev12FusionWeight;
    uint8_t PNCCalibData_enable;
    uint8_t reserved2353[3];
    int32_t PNCCalibData_len;
    // Each frame has 130 values, or 260 bytes, so frame 3 starts at 2360 + 780 = 3140. The rows
    // are inline and take their 5200 bytes whether or not PNCCalibData_enable is set, which keeps
    // ev0SBaseId at 7560.
    int16_t PNCCalibData[kHybridRawMaxFrames][130];
    int32_t ev0SBaseId;
    int32_t brustFlickerMotionType;
    int32_t captureFeatureRemaped;
    uint8_t fallbackEnable;
    uint8_t macroCloseUpEnable;
    uint8_t reserved7574[2];
    int32_t switchSDToGanEnable;
    int32_t highTemp;
    int32_t size_mode;
    uint8_t evMinusGamma;
    uint8_t reserved7589[3];
    int32_t doCrop;
    int32_t motionTypeForModel;
    int32_t refFrameAlignFailed;
    int32_t offsetRect[4];
    uint8_t reserved7620[260];
};
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, sharpness, 200);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, pFaceMask, 296);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, isHdrDisplay, 328);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, pictureTitle, 332);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, pSkyMask, 464);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, aspectMode, 472);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, inputImageHeightStageOne, 488);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, portraitSeg, 496);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, shutterTimestamp, 512);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, presetAiScene, 520);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, captureFeatureType, 532);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, bokehHandle, 536);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, sunsetStatus, 548);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, inputImagesHandleInfo, 552);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, skinMask, 2312);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, ev12FusionWeight, 2344);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, PNCCalibData_enable, 2352);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, PNCCalibData_len, 2356);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, PNCCalibData, 2360);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, ev0SBaseId, 7560);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, fallbackEnable, 7572);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, switchSDToGanEnable, 7576);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, evMinusGamma, 7588);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, doCrop, 7592);
DIZ_CHECK_OFFSET(HybridRawProcess_InputParamsV3, offsetRect, 7604);
DIZ_CHECK_SIZE(HybridRawProcess_InputParamsV3, 7880);

// ---- Process output records ----

// The fields both output records start with.
#define HYBRIDRAW_OUTPUT_COMMON                                                  \
    uint8_t fusiomImageEnable;                                                   \
    uint8_t rgbRawToBayerRawEnable;                                              \
    uint8_t grayImageEnable;                                                     \
    uint8_t reserved3[5];                                                        \
    ::Image* fusionImage;                                                        \
    ::Image* grayImage;                                                          \
    int32_t motionCropRegion[4];                  /* out: left, top, right, bottom */ \
    int32_t shiftFaceInfo[kHybridRawMaxFaces][4]; /* out */                      \
    uint8_t reserved120[4];                                                      \
    int32_t shiftFaceNum; /* out, 0 to 5 */                                      \
    ::Image* spotLightImage;                                                     \
    uint8_t reserved136[24];

// Version 2 (160 bytes).
struct HybridRawProcess_OutputParams {
    // Expanding the macro makes the shared fields direct members, so shiftFaceNum is at byte 124
    // in both output records. A field added to the macro would move everything behind it in both
    // records at once.
    HYBRIDRAW_OUTPUT_COMMON
};
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParams, grayImageEnable, 2);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParams, fusionImage, 8);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParams, grayImage, 16);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParams, motionCropRegion, 24);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParams, shiftFaceInfo, 40);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParams, shiftFaceNum, 124);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParams, spotLightImage, 128);
DIZ_CHECK_SIZE(HybridRawProcess_OutputParams, 160);

// The library's report after a second-version pass (getParameters, 260 bytes).
struct HybridRawLibParameters {
    // Fetched by a separate call after the pass, not returned in the version 2 output record. The
    // staged output record carries a field of the same name itself, at byte 440.
    float dngBaselineExposure;  // EV of the fused result
    int32_t aigcFlag;           // non-zero: the second pass applied its AIGC treatment
    uint8_t reserved8[252];
};
DIZ_CHECK_OFFSET(HybridRawLibParameters, aigcFlag, 4);
DIZ_CHECK_SIZE(HybridRawLibParameters, 260);

// The bokeh hand-off block of the long record (264 bytes).
struct HybridRawBokehHandOff {
    int32_t fusionFrameNum;
    int32_t fusionFrameStatus;
    // Read by no one here: each request builds its record zeroed, so the flag is never the 1 of a load.
    uint8_t resultFlag;
    uint8_t reserved9[7];
    RemapTableInfo* pDepthRemapTableInfo;
    void* pMotionMask;
    RemapTableInfo* pBaseTag;
    void* baseWarp;
    void* warpNegEv12ImageInfo;
    void* warpNegEv24ImageInfo;
    void* buffers[2];
    RemapTableInfo* pEv12FlowXInfo;
    RemapTableInfo* pEv12FlowYInfo;
    RemapTableInfo* pEv24FlowXInfo;
    RemapTableInfo* pEv24FlowYInfo;
    int32_t crop[4];
    uint8_t rest[136];
};
DIZ_CHECK_OFFSET(HybridRawBokehHandOff, pDepthRemapTableInfo, 16);
DIZ_CHECK_OFFSET(HybridRawBokehHandOff, warpNegEv12ImageInfo, 48);
DIZ_CHECK_OFFSET(HybridRawBokehHandOff, pEv12FlowXInfo, 80);
DIZ_CHECK_OFFSET(HybridRawBokehHandOff, crop, 112);
DIZ_CHECK_SIZE(HybridRawBokehHandOff, 264);

// The staged version (1,144 bytes).
struct HybridRawProcess_OutputParamsV3 {
    HYBRIDRAW_OUTPUT_COMMON
    uint8_t reserved160[8];
    int32_t sunsetStatus;
    uint8_t reserved172[4];
    // Embedded by value, so the block's own offsets add to 176: its crop at 112 is byte 288 of
    // this record, and its 264 bytes end at 440. Copying the record copies the block's pointers as
    // they are, and both copies then name the same buffers.
    HybridRawBokehHandOff bokehHandOff;
    float dngBaselineExposure;
    int32_t AITeleAlgoTag;
    int32_t aiFusionFlag;
    uint8_t reserved452[4];
    ::Image* linearImage;
    // This flag comes after its image pointer, while the common fields put their flags first. The
    // seven filler bytes bring the offset from 465 to 472, because the next record starts with a
    // pointer.
    uint8_t linearImageEnable;
    uint8_t reserved465[7];
    // Four 88-byte records in a row, at 472, 560, 648 and 736. Since 88 is a multiple of 8, no
    // padding falls between them, and the mask flag lands at 824.
    ImageHandleInfo outputBufferHandleInfo;
    ImageHandleInfo rawImageHandleInfo;
    ImageHandleInfo grayImageHandleInfo;
    ImageHandleInfo spotLightHandleInfo;
    uint8_t skinMaskForFaceInfoFlag;
    uint8_t reserved825[7];
    ::Image* skinMaskForFaceInfo;
    // The record holds only the address, with no length beside it. The 20 bytes behind it have to
    // stay valid for as long as the library may use them.
    float* lightUpCoeff;  // five floats of the caller
    int32_t cvtmStatus;
    int32_t p010CropRect[4];
    int32_t hybridrawModelCaseId;
    int32_t frontZoomCorp[4];
    uint8_t reserved888[256];
};
#undef HYBRIDRAW_OUTPUT_COMMON
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, shiftFaceNum, 124);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, spotLightImage, 128);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, sunsetStatus, 168);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, bokehHandOff, 176);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, dngBaselineExposure, 440);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, aiFusionFlag, 448);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, linearImage, 456);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, linearImageEnable, 464);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, outputBufferHandleInfo, 472);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, rawImageHandleInfo, 560);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, grayImageHandleInfo, 648);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, spotLightHandleInfo, 736);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, skinMaskForFaceInfoFlag, 824);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, skinMaskForFaceInfo, 832);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, lightUpCoeff, 840);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, cvtmStatus, 848);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, p010CropRect, 852);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, hybridrawModelCaseId, 868);
DIZ_CHECK_OFFSET(HybridRawProcess_OutputParamsV3, frontZoomCorp, 872);
DIZ_CHECK_SIZE(HybridRawProcess_OutputParamsV3, 1144);

// The hardware buffer an Image record names (its last 8 bytes).
inline void* imageBuffer(const ::Image& image) {
    // Copying the bytes avoids reading them through a void** cast, which would break the aliasing
    // rules and could be misaligned. Eight zero bytes come back as a null pointer on this
    // platform. No reference is taken, so the result is valid only while the buffer's owner keeps
    // it.
    void* buffer = nullptr;
    __builtin_memcpy(&buffer, image.reserved160, sizeof(buffer));
    return buffer;
}
// The counterpart of imageBuffer: it stores the pointer's bits and neither acquires the new buffer
// nor releases the one it overwrites. Passing null writes the zero bytes that imageBuffer reads
// back as null.
inline void setImageBuffer(::Image& image, void* buffer) { __builtin_memcpy(image.reserved160, &buffer, sizeof(buffer)); }

}  // namespace android
