// Merge HDR (algorithm type 59): the process-wide engine object over the merge-HDR-with-denoise
// library, its entries, the run's parameter block and the records of one run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DIZCommon.h"
#include "hdr/VimoHdrTuning.h"
#include "MergeHdrRecords.h"

namespace android {

class DIZTunelo;

constexpr int kMergeHdrSlots = AlgoProcessData::kMaxBuffers;

// What a run knows about the capture; zeroed by the run that owns it.
struct MergeHdrParam {
    int32_t Width, Height;
    int32_t stride, scanline;
    int32_t format;
    int32_t outWidth, outHeight;
    int32_t inputFd[kMergeHdrSlots];
    int32_t hdrscop;
    int32_t ev[kMergeHdrSlots];
    char SensorName[128];
    int32_t position;
    int32_t cameraMode;
    int32_t hdrMode;
    int32_t hdrVersion, chdrVersion;
    float outdoorLux, indoorLux, nightLux, irRatio, effectValue5;
    int32_t iso;
    float previewIspDgain;
    float lux;
    float previewIrRatio;
    float aec_3hdr_ratio;
    int32_t iso_value;
    float drcGain;
    int32_t bEnableDenoise;
    float dataIR;
    int32_t face_num;
    int32_t faceRect[MERGE_HDR_MAX_FACES][4];  // left, top, width, height
    int32_t faceAngle[MERGE_HDR_MAX_FACES];
};

// Per input slot: the low 32 bits of the frame id and the plane addresses.
struct vd_hdr_buffer_t {
    int32_t frame_idx[kMergeHdrSlots];
    uint8_t* inputYBuffers[kMergeHdrSlots];
    uint8_t* inputUVBuffers[kMergeHdrSlots];
};

// The library binding (tracked native memory, zeroed).
struct MergeHdrEngine {
    void* library;
    void* handle;
    MergeHdrParamBlock* hdrDenoiseParam;
    MergeHdrApiInit hdrApiInit;
    MergeHdrApiGetVersion hdrApiGetHDRVersion;
    MergeHdrApiGetVersion hdrApiGetDenoiseVersion;
    MergeHdrApiUninit hdrApiUninit;
    MergeHdrApiProcess hdrApiProcess;
    MergeHdrApiSetCallback hdrApiSetCallback;
};

// The JSON tuning array as read (at most 168 values).
struct JsonArcParamsMergeHDR {
    static constexpr int kValues = 168;
    float values[kValues];
};

// One tuning row, fields in the array's order.
struct MergeHdrTuningRow {
    int32_t iso, LuminDenoiseLevel, ColorDenoiseLevel, SharpLevel, RingNoiseLevel, lux, ToneLength, Brightness,
        Saturation;
    uint32_t SceneType;
    int32_t Contrast;
};

struct ArcsoftMergeHdrSensorParam {
    static constexpr int kRows = 15;
    MergeHdrTuningRow rows[kRows];
    bool needNcf;
    bool denoiseEnable;
};

// The performance-hint record of one run.
struct MergeHdrHint {
    int64_t handle = -1;
    AlgoProcessData* request = nullptr;
};

// The library records a run owns and links into the engine's block.
struct MergeHdrLibraryRecords {
    MergeHdrToneParam tone;
    MergeHdrOtherInfo other;
    MergeHdrDenoiseParam denoise;
    MergeHdrFaceRecord faces;
    MergeHdrFaceRect rects[MERGE_HDR_MAX_FACES];
    int32_t orients[MERGE_HDR_MAX_FACES];
};

struct MergeHdrRun;

class HybridHDR {
public:
    static HybridHDR& getInstance();

    virtual int applyInnerSchedQMV(void* hint, int);
    virtual int cancelInnerSchedQMV(void* hint, int);
    virtual ~HybridHDR() = default;

    int init(AlgoProcessData* request);
    int uninit(AlgoProcessData* request);
    int process(AlgoProcessData* request);
    int getInfoFunc(AlgoInfoData* info);
    int loadLib();
    int unloadLib();
    static bool isBackCamera(const AlgoProcessData* request);
    bool isBypassInnerQmvWhenDeferJob(const AlgoProcessData* request) const;

    // Request parameters (MergeHdrParams.cpp).
    void getHDRAlgoMetaData(MergeHdrParam* param, AlgoProcessData* request);
    void getChdrAlgoMetaData(MergeHdrParam* param, AlgoProcessData* request, int copyIndex);
    int getHdrMode(MergeHdrParam* param, AlgoProcessData* request);
    static int getCapMode(const AlgoProcessData* request, int hdrMode);
    int overrideMergeHdrParam(MergeHdrParam* param, int debugType);
    void hdrset2IPEenable(MergeHdrParam* param, AlgoProcessData* request);
    static int getDebugType();
    static int convertHDRFormat(int format);

    // Tuning and noise tables (MergeHdrTuning.cpp).
    int parseJsonParams(const std::string& key, const std::string& sensor, ArcsoftMergeHdrSensorParam* out,
                        int& isoZoneNumber);
    static int populateJsonToDIZData(const JsonArcParamsMergeHDR& json, ArcsoftMergeHdrSensorParam* out);
    static const ArcsoftMergeHdrSensorParam& defaultSensorParam();
    void loadNcfFile();
    void loadNcfFile(MergeHdrEngine* engine);
    void releaseNcf();
    int overrideMergeHdrParam(MergeHdrEngine* engine, int debugType);

    // Library set-up (MergeHdrSetup.cpp).
    void setupArcParam(MergeHdrEngine* engine, MergeHdrParam* param, AlgoProcessData* request, int mode);
    static std::string tuningKey(const MergeHdrParam& param, const AlgoProcessData& request, int mode);

    // The runs (MergeHdrRun.cpp, MergeHdrCouple.cpp).
    int preProcess(AlgoProcessData* request);
    int mHdrprocess(AlgoProcessData* request);
    int mChdrProcess(AlgoProcessData* request);

    // Dumps (MergeHdrDump.cpp).
    int dump(AlgoProcessData* request, MergeHdrParam* param, vd_hdr_buffer_t* frames, int debugType, int reverse);
    int saveParamsTxt(char* stamp);
    void saveParamsTxt(int result);
    int vimoDump(const char* data, int w, int h, char* name);

    // State the tests and the runs read.
    MergeHdrEngine* engine() const { return mMergeHdrEngine; }
    const char* versionText() const;
    int lastInitDenoise() const { return mLastInitDenoise; }
    int lastInitCameraMode() const { return mLastInitCameraMode; }
    int lastInitHdrMode() const { return mLastInitHdrMode; }
    int bufferReuse() const { return bufferReuseFlag; }
    int improveFrequency() const { return improveFrequencyFlag; }
    const char* dumpPath() const { return mDumpPath.c_str(); }
    const char* paramTxtPath() const { return mParamTxtPath; }
    MergeHdrParam* param() const { return mParamPtr; }

private:
    HybridHDR();
    HybridHDR(const HybridHDR&) = delete;
    HybridHDR& operator=(const HybridHDR&) = delete;

    friend struct MergeHdrRun;
    friend class MergeHdrTestAccess;

    void resetTriple();
    void uninitHandle();
    // The initialisation a run needs: 0 when the library is ready (initialised now or before).
    int initForRun(const MergeHdrParam& param, bool queryVersion, bool bypass);

    std::string mDumpPath;
    MergeHdrEngine* mMergeHdrEngine = nullptr;
    MergeHdrParam* mParamPtr = nullptr;
    int32_t processTimeEstimate = 470;
    uint64_t mLastProcessTime = 470;
    const MergeHdrVersion* mVersion = nullptr;
    int32_t estimateTime = 270;
    int32_t runTimeMemSize = 160;
    int32_t bufferReuseFlag = 0;
    int32_t improveFrequencyFlag = 0;
    int32_t mLastInitDenoise = -1;
    int32_t mLastInitCameraMode = -1;
    int32_t mLastInitHdrMode = -1;
    char mParamTxtPath[128] = {};
    char mDumpTime[64] = {};

    // The file contents the noise table of the run in progress points into.
    HdrNoisePack mNcf;
};

int mergeHdrRegister(AlgoProcessData* request);
int mergeHdrUnregister(AlgoProcessData* request);
int mergeHdrProcess(AlgoProcessData* request);
int mergeHdrGetInfoFunc(AlgoInfoData* info);

// The merge-HDR performance-hint client, made at register.
extern DIZTunelo* gVrmsPtr;

}  // namespace android
