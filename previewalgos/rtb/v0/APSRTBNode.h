// The preview dual-camera bokeh node of generation 0: the library's entry table and instance
// (class statics shared with the capture side's reference render under m_Mutex), the node's
// tuning, calibration and metadata state, and the frame step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "DIZAlgoNode.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOis.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "rtb/v0/APSRTBFrameCompare.h"
#include "APSRTBRecords.h"
#include "rtb/v0/APSRTBSampleFiles.h"

namespace android {

extern int32_t g_rtbParams[21];

// The library's entry table: slot 0 the library handle, then the entries in their slot order,
// each in the library's own call form (records passed untyped).
struct RTBFuncTable {
    void* libHandle;                                                                   // 0
    int (*rtbInitialize)(void** handle, void* master, void* slave, void* output);       // 1
    int (*rtbGetVersion)(void* h, void* record);                                        // 2
    int (*rtbSetLogLevel)(void* h, int level);                                          // 3
    int (*rtbSetCalibData)(void* h, void* calib);                                // 4
    int (*rtbSetCalibDataType)(void* h, int type);                                      // 5
    int (*rtbSetCameraImageInfo)(void* h, void* info);                                  // 6
    int (*rtbSetInputRotation)(void* h, int degrees);                                   // 7
    int (*rtbSetInputRotationDegree)(void* h, int degrees);                             // 8
    void* rtbAllocSDKMem;                                                               // 9
    int (*rtbSetDepthMapSize)(void* h, int width, int height);                          // 10
    int (*rtbCalcDepthMap)(void* h, void* master, void* slave);  // 11
    int (*rtbGetDepthMapBufLen)(void* h, int* length);                                  // 12
    void* rtbGetDepthData;                                                              // 13
    int (*rtbdvAridoEffect)(void* h, void* master, void* output, void* depth, void* focusAndBlur,
                            int* confidence);                       // 14
    int (*rtbdvAridoEffectTimeStamp)(void* h, void* master, void* output, void* depth, void* focusAndBlur,
                                     int* confidence, void* identity);  // 15
    void* rtbsetBackGroundBright;                                                       // 16
    void* rtbsetForeGroundBright;                                                       // 17
    int (*rtbdoblurBesidesFace)(void* h, void* output, int unfaceBlur);    // 18
    int (*rtbdeInitialize)(void** handle);                                              // 19
    void* unused20;                                                                     // 20
    int (*rtbOcclusionDetect)(void* h, void* master, void* slave, int32_t* masterRet, int32_t* slaveRet,
                              int lowLight);                                            // 21
    void* rtbGetCalibData;                                                              // 22
    int (*rtbSetOISValue)(void* h, void* masterOis);                                    // 23
    int (*rtbSetOISMultiValue)(void* h, void* oisBlock);                                // 24
    int (*rtbQuickProcess)(void* h, void* master, void* refocus, long long timestamp, void* output);  // 25
    int (*rtbSetFrameRatio)(void* h, int kind, int fps);                                // 26
};
static_assert(sizeof(RTBFuncTable) == 27 * sizeof(void*), "27 slots");

class APSRTBNode : public DIZAlgoNode {
public:
    static DIZAlgoNode* create(DIZNodeCreateInfo* info);
    static int initialize(DIZNodeCreateInfo* info);
    static int destroy(int value) { return value; }
    // The capture side's reference render through the shared instance; -1 without one.
    static int rtbQuickProcess(void* master, void* refocusParameters, long long timestamp, void* output);

    int getPriority() override;
    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    // Library binding and instance (callers hold m_Mutex).
    int doLoadLibrary(AlgoPreviewProcessData* frame);
    static int doUnloadLibrary();
    int doRTBInit(AlgoPreviewProcessData* frame);
    int doRTBDeInit();
    // The end of an init: the sample files when asked, the thread priority and the frames to
    // skip (JSON); the priority line goes under the rectify tag for generation 0.
    void readInitTail(bool sampleFiles, bool priorityUnderRectify);

    bool isPortrait2xIZOOM(AlgoPreviewProcessData* frame);
    bool skipFrame(AlgoPreviewProcessData* frame);
    bool skipProcessInMoving(AlgoPreviewProcessData* frame);

    // Calibration from the frame's metadata.
    int getCalibData(AlgoPreviewProcessData* frame, calibData_t* calib, int calibType);
    int printCalibdata(calibData_t* calib, const char* label);
    void freeCalibdata(calibData_t* calib);
    uint8_t caliDataHeaderCheckSum(PacketHeader* header);
    bool isCalibdataValid(calibData_t* calib);

    // Per-frame and init-time metadata.
    int getInputMetaData(AlgoPreviewProcessData* frame, BokehMetaData* meta);
    // Pieces of the metadata readers: the 111192-byte input record (false without one), the
    // sensor name with its ISP-gain switch, frame cap and ISP gain, the face tag, the focus
    // region (for type-3 frames a 200-pixel square centred in squareSize when given), the preview orientation, the
    // faces scaled to the master buffer, and the slave entry's faces into its image record.
    bool readInputMetadata(camera_metadata* m0, DIZVendorTagMap* tags, BokehMetaData* meta);
    void readSensorGain(camera_metadata* m0, DIZVendorTagMap* tags);
    void readFaceTag(camera_metadata* m0, DIZVendorTagMap* tags, BokehMetaData* meta, bool errorLine);
    void readFocusRoi(AlgoPreviewProcessData* frame, camera_metadata* m0, DIZVendorTagMap* tags, BokehMetaData* meta,
                      const int32_t* squareSize);
    void readOrientation(camera_metadata* m0, DIZVendorTagMap* tags, BokehMetaData* meta);
    void scaleFaces(AlgoPreviewProcessData* frame, BokehMetaData* meta);
    void fillSlaveFaces(const CameraMetadataDIZ& se, rtb::image_data_t& s);
    // The slave entry's faces scaled to the slave stream into count and rectangles.
    void slaveFacesOf(const CameraMetadataDIZ& se, int32_t& count, int32_t (*faces)[4]);
    int getCameraStreamInfo(AlgoPreviewProcessData* frame, rtb::image_data_t* master, rtb::image_data_t* slave,
                            rtb::image_data_t* output);
    int getCameraImageInfo(AlgoPreviewProcessData* frame);

    // Frame step pieces.
    // The end of a frame: handed on to the pipeline (reset or hand-back), or on the preview
    // stream the identity written back as the frame's and the inputs' time stamps.
    void handOn(AlgoPreviewProcessData* frame, bool handBack, int64_t identity);
    int doRTBProcess(rtb::rtb_process_params_t* params);
    int copyImage(rtb::image_data_t* dst, rtb::image_data_t* src);
    int configRTBMsg(AlgoPreviewProcessData* frame, rtb::rtb_process_params_t* params, int32_t* message);
    int fillBokehRetMsg(int32_t* message, rtb::rtb_process_params_t* params);
    int filterMsg(int rc, int32_t* message, rtb::rtb_process_params_t* params);
    uint32_t getRealTimeDistanceThreshold(int type);
    bool distanceTooFar(uint32_t value, int type);
    bool touchFaceArea(rtb::rtb_process_params_t params, int* index);
    // The first master face whose overlap with the focus rectangle exceeds 0.3 of its area.
    static bool faceInFocus(const rtb::image_data_t& master, const int32_t* rtFocus, int* index);
    static bool faceInFocus(const int32_t (*faces)[4], int count, const int32_t* rtFocus, int* index);
    // The message of low light, a covered camera and the faces (false when none of them
    // decides: the subject distance rules then apply).
    bool faceMessage(int32_t* message, int faces, const int32_t (*faceRois)[4], const int32_t* rtFocus, int32_t mode,
                     uint32_t focusType, bool occluded);
    // The effect's depth record over a Y8 slave image (logged); its address.
    static void* y8Depth(rtb::rtb_depth_map_t& depth, int32_t width, int32_t height, uint8_t* y);
    // The depth state a Y8 slave's frame carries in input 0's metadata (0 when absent).
    int32_t readBokehState(AlgoPreviewProcessData* frame);
    // The parameter text file of the frame under the dump folder (null when it does not open).
    static FILE* openParamText(AlgoPreviewProcessData* frame, char (&file)[256]);
    // The message corrected by the effect's confidence (touch focus or no face given).
    void confidenceMessage(int32_t* message, int32_t portraitMode, bool touchOrNoFace);
    // The low-light state and the countdowns of an earlier low-light or covered message; the
    // message they leave (1 when none applies).
    int32_t lowLightAndCountdowns(float gain);
    float computeIOU(rtb::bokeh_rect_t a, rtb::bokeh_rect_t b);
    int getFaceOri(float angle);
    int configAlogProcessParams(rtb::rtb_process_params_t* params);
    int adjustBlurLevelDynamic(rtb::rtb_process_params_t* params);
    int getBlurIntensity(int scene, int faceWidth, int distance);
    void getConfigHalCoeffData(AlgoPreviewProcessData* frame, paral::ConfigHalCoeff& coefficients, std::string key);
    // Motion samples of the frame to the library (the tail of getInputMetaData).
    int setRtbOISParams(AlgoPreviewProcessData* frame);
    // The gyro tag into the work arrays and the start of frame; the sample nearest to it into
    // nearest (three floats) and the files when dump is set. False when the tag is absent.
    bool readGyroSamples(camera_metadata* meta, DIZVendorTagMap* tags, bool spacedLine, bool dump, float* nearest);
    // Low light of a mono-portrait frame: covered becomes low light.
    void monoLowLight();
    // Mono portrait: true while the slave is not taken as covered (four covered results in a row).
    bool yuvCmpWrapper(DizBufferPlanes* planes, uint32_t masterIndex, uint32_t slaveIndex);
    uint8_t yuvCmp(rtb::ImageYUV* master, rtb::ImageYUV* slave);
    // The mono-portrait comparison of a frame (lux indexes from the input metadata, the warm-up
    // count, the log line): the message word.
    int32_t monoCompare(DizBufferPlanes* planes, const BokehMetaData& meta, bool quickJpegText);

    // Debug dumps: switches, images, the parameter text and the metadata records.
    void setDumpInfo();
    int dumpRtb(rtb::image_data_t* image, int index, int frameNumber, std::string name);
    int dumpRtbIn(const std::string& folder, rtb::image_data_t* image, int index, int frameNumber,
                  const std::string& name);
    // Parameter-text pieces both generations write: the master, focus and blur lines, and the
    // OIS lines of the samples in use (the character count added to size).
    // faceAngles, when given, holds each face's own angle; else every face line shows the rotation.
    static void paramTextHead(FILE* f, int& size, const rtb::image_data_t& master, int32_t outputHeight,
                              const int32_t* rtFocus, int32_t blur, const int32_t* faceAngles = nullptr);
    void paramTextOis(FILE* f, int& size);
    int dumpPreviewParamTxt(AlgoPreviewProcessData* frame);
    void bokehDumpQInputMetadata(InputMetadataBokehDIZ* meta);
    void rtbDumpQFocusRoiInfo(QFocusRoiInfo* roi);
    void rtbDumpPlatformFaceROIInfo(::PlatformFaceROIInfo* faces);
    void printDebugMetadata(AlgoPreviewProcessData* frame, InputMetadataBokehDIZ* meta);
    // The image dumps of the frame step (count and extra dumps of one image).
    void dumpFrameImage(rtb::image_data_t* image, int frameNumber, const char* name, const char* pointerLine);

    // ---- Class statics, shared with the capture side ----
    static std::atomic<int32_t> s_coveredCount;  // consecutive covered results of the class
    static RTBFuncTable* m_funcRTBHandle;
    static void* m_algoHandle;
    static std::mutex m_Mutex;

    // ---- Node state (read by tests) ----
    // The tuning row in use: g_rtbParams, or the generation-1 row.
    int32_t* m_rtbParams = g_rtbParams;
    uint32_t m_bokehSelect = 0;
    uint32_t m_forceBokeh = 0;
    // The calibration rules of the node class: 0, 1 and 2 the bokeh generations, 3 the AI colour node.
    int32_t m_calibRule = 0;
    uint32_t m_packetHeaderValid = 0;
    PacketHeader m_packetHeader{};
    rtb::rtb_process_params_t m_params{};
    rtb::rtb_stream_info_t m_streamInfo[3]{};  // master, slave, output
    uint32_t m_masterIndex = 0;
    uint32_t m_slaveIndex = 1;
    int32_t m_lastConfidence = 0;
    int32_t m_currentMsg = 1;
    int32_t m_lastBokehMsg = -1;
    int32_t m_preLowlightState = 0;
    int32_t m_confidence = 0;
    int32_t m_blockingSkipCnt = 0;
    int32_t m_lowLightSkipCnt = 0;
    int32_t m_normalSkipCnt = 0;
    uint32_t m_filterMeteDataFrameNumber = 0;
    int32_t m_lowLightState = 0;
    int32_t m_ocurationType = 0;
    uint32_t m_faceIndex = 0;  // the selected face
    uint32_t m_rtbInitialized = 0;
    int32_t focusDistanceThresholdFallingFace = 76;
    int32_t focusDistanceThresholdRisingFace = 80;
    int32_t rtbDistanceThres[2] = {400, 30};
    int32_t rtbLowLightTriggerIso[2] = {6000, 5600};
    float m_coveredLuxThresh = 1.5f;
    int32_t m_blurSlope = 0;
    int32_t m_blurIntercept = 0;
    uint8_t m_rtbNeedReset = 0;
    uint8_t m_aiColorActive = 0;
    uint8_t m_supportMsgLuxTrigger = 0;
    uint8_t m_supportRTBDeviceRotation = 0;
    int32_t m_previewSwitch = 0;
    uint8_t m_slaveIsY8 = 0;
    int32_t m_pictureSize[2] = {0, 0};
    int32_t m_bracketmode = 0;
    uint8_t m_quickJpeg = 0;
    uint8_t m_izoomSupport = 0;
    uint8_t m_izoomBlurTable = 0;
    uint8_t m_zoomChanged = 0;
    float m_halZoomRatio = 0.0f;
    char m_sensorName[32] = {};
    int32_t m_zoomFocalLength = 0;
    int32_t m_lowLightFilterPortrait = 0;
    int32_t m_lowLightRtbMsgThresh = 0;
    int32_t m_frameNeedToSkip = 0;
    int32_t m_dualOis = 1;
    int32_t m_eisDump = 0;
    int32_t m_dumpCount = 0;
    bool m_dumpTextEnable = false;
    bool m_dumpAnimaEnable = false;
    uint32_t m_prevAccel[3] = {0, 0, 0};
    int32_t m_movingCount = 0;
    int32_t m_stillCount = 0;
    int32_t m_acceThreshold = 60;
    uint8_t m_moving = 0;
    int32_t m_arcsoftDepth = 0;
    int32_t m_monoCompareCount = 0;
    rtb::RtbFrameCompare m_compare;
    // The class's covered count the comparison steps (each generation its own).
    std::atomic<int32_t>* m_coveredCount = &s_coveredCount;
    int32_t m_ispGainEnable = 0;
    float m_ispGain = 1.0f;
    int32_t m_dynamicBlur = 0;

    // ---- Motion samples of the frame (rewritten every frame) ----
    uint8_t m_gyroData[2896] = {};
    uint8_t m_oisData[1608] = {};
    uint8_t m_oisDataSlave[1608] = {};
    float m_gyroXyz[30 * 3] = {};
    uint64_t m_gyroTs[30] = {};
    float m_oisX[100] = {};
    float m_oisY[100] = {};
    uint64_t m_oisTs[100] = {};
    int64_t m_frameSof = 0;  // of the last gyro payload read
    int32_t m_afDac[3] = {};
    paral::BokehOISValue m_oisBlock{};
    rtb::RtbSampleFiles m_sampleFiles;
};

// The tuning rows of one mode: the 21 process entries and the 11 camera-image override entries.
struct RTBTuningRows {
    int32_t rtbParams[21];
    int32_t overrideBlock[11];
};
// Picks the rows of the 326-value tuning copy for the mode (the same rules doRTBInit uses).
struct RTBModeFacts {
    int32_t operationMode;
    int32_t cameraId;
    bool izoom;
    bool rear1_5x;
    bool rear3_7x;
    bool fallback3x;
};
RTBTuningRows rtbPickRows(const int32_t (&tuning)[326], const RTBModeFacts& facts, bool* izoomBlurTable);

// File statics of the node (read by tests).
extern int32_t g_rtbParams[21];
extern int32_t g_rtbImageOverride[11];
extern int32_t g_maxframenumber;
extern uint8_t g_rtbFallbackChanged;
// The library's occlusion results of the last check.
extern int32_t masterOcclusionRet;
extern int32_t slaveOcclusionRet;

// Blur tables: 13 rows of a scene word (0 face width, 1 subject distance) and 9 triples (width
// threshold, distance bound, intensity). The intensity of the first row of the scene (else row 0)
// and its first triple the width reaches (scene 0) or whose bound reaches the distance (scene 1);
// triple 0 when none does.
int rtbBlurTableIntensity(const int32_t (*table)[28], int scene, int width, int distance);
// The read-only face-width and distance table of the default selection.
const int32_t (*rtbDefaultBlurTable())[28];
// The built-in table of a selection (0 first, 1 second, any other the third), never replaced.
const int32_t (*rtbBuiltInBlurTable(uint32_t select))[28];

// The library's log level: the debug property, else 2 while every info tag is on.
int rtbLibraryLogLevel();

// The monotonic clock in milliseconds; an image record from locked planes (Y plane 0, V plane 1).
int rtbClockMs();
void rtbFillImage(rtb::image_data_t* image, DizBufferPlanes& planes, int32_t format);

// An NV frame (luma, then interleaved chroma right after stride x scanline) copied within both
// images' planes: row by row clipped to the narrower stride when the strides differ.
void rtbCopyNv(uint8_t* dstY, int32_t dstStride, int32_t dstScanline, const uint8_t* srcY, int32_t srcStride,
               int32_t srcScanline);

// A named tag of metadata with its element count, or null.
const void* rtbTag(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* count);

// A float truncated to an int32, held to its range (NaN gives 0).
int32_t rtbToInt(float v);

// The face record's ROICount as the signed count the readers compare (a negative count is no
// face), at most the 10 faces the records hold.
int32_t rtbFaceCount(const ::PlatformFaceROIInfo& faces);

// A global JSON value of the tuning store and its element count (null when absent).
const void* rtbJsonValues(const char* key, size_t* count);  // the last frame's 3x-fallback state

// One line of a parameter text; its length is added to size.
__attribute__((format(printf, 3, 4))) void rtbTextLine(FILE* f, int& size, const char* format, ...);

// Motion-sample readers shared by the generations: a named tag's bytes into a zeroed copy of
// capacity bytes (false when absent); the first min(activeNum, 100) OIS samples as Hall floats
// and stamps, and the first min(activeNum, 30) gyro samples (their counts); the frame's
// ANDROID_SENSOR_TIMESTAMP (0 when absent).
bool rtbCopyTag(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, uint8_t* copy, size_t capacity);
int rtbConvertHallSamples(const uint8_t* payload, float* x, float* y, uint64_t* ts, bool infoLevel);
int rtbConvertGyroSamples(const uint8_t* payload, float* xyz, uint64_t* ts, bool spacedLine);
int64_t rtbSensorTimestamp(camera_metadata* meta);

}  // namespace android
