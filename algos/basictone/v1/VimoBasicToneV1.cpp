/*
 * Runs the generation 1 looks, with stages chosen by process type, on one library object shared by
 * the capture and reference registers. runFrameV1 locks the input, fills a zeroed parameter
 * record, picks the output format, processes and commits. A capture also passes output tables to
 * the library, and in two capture modes the vignette results are copied from them into the request
 * before they are freed. Dolby ultra-HDR captures further keep an image from before the looks and
 * one from after. Only the capture entry returns the run's result; the other process entries
 * return 0.
 */
#include "basictone/v1/VimoBasicToneV1.h"

#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCodecs.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonValue.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "basictone/BasicToneFrame.h"

namespace android {

namespace {

using basictone::FrameRun;
using basictone::OutputParam;
using basictone::ProcessParamV1;
using basictone::Stages;

basictone::Generation gV1;

constexpr AlgoType kHdrTransform = static_cast<AlgoType>(84);

bool modeIn(int32_t mode, std::initializer_list<int32_t> modes) {
    for (int32_t m : modes)
        if (mode == m) return true;
    return false;
}

// An absent tag gives 0 and an error line, so the caller goes on and cannot tell absence from a
// luma of 0.
float lumaTag(AlgoProcessData* data, const char* name, const char* what, const char* missing) {
    if (const void* v = basictone::tag(data, name)) {
        const float value = *static_cast<const float*>(v);
        DIZ_LOGD(ALGO_BASIC_TONE, "get %s: %f", what, value);
        return value;
    }
    DIZ_LOGE(ALGO_BASIC_TONE, "get %s meta failed!", missing);
    return 0.0f;
}

// Fills the LMT fields from the frame's tags and the master mode settings, then decides which of
// the two LMT flags, color space and tune, are set.
void lmtParamsV1(ProcessParamV1& p, AlgoProcessData* data, int callerKind) {
    DIZ_LOGI(ALGO_BASIC_TONE, "E");
    // Returning here leaves lmtFlag and the other LMT fields at the zeros of the caller's record,
    // so the frame goes on without LMT.
    if (data->logicMeta[0] == nullptr) {
        DIZ_LOGE(ALGO_BASIC_TONE, "metaAddr is Null!");
        DIZ_LOGI(ALGO_BASIC_TONE, "X");
        return;
    }
    p.fAvgLuma = lumaTag(data, "com.tavro.frame.avgluma", "avgluma", "com.tavro.frame.avgluma");
    p.fBrightLuma = lumaTag(data, "com.tavro.frame.brightluma", "brightluma", "com.tavro.frame.brightluma");
    p.fDarkLuma = lumaTag(data, "com.tavro.frame.darkluma", "darkluma", "com.tavro.frame.fDarkRatio");
    basictone::readLuxAndCct(data, p.iLux, p.iCCT);
    p.lmtFlag = 1;
    p.iCyMa = basictone::intParam(data, "master_mode_cyan_magenta", 0);
    p.iCoWa = basictone::intParam(data, "master_mode_cold_warm", 0);
    p.iSaturation = basictone::intParam(data, "master_mode_saturation", 0);
    p.iContrast = basictone::intParam(data, "master_mode_contrast", 0);
    // The default is color space on and tuning off; the branches below replace it for certain
    // callers and modes.
    p.colorSpaceLmtFlag = 1;
    p.tuneLmtFlag = 0;
    const int type = basictone::processType(data, false);
    // One setting away from 0 is enough: contrast 3 with the rest at 0 gives 1. The four settings
    // have to be read before this line.
    const uint8_t tune = p.iSaturation != 0 || p.iContrast != 0 || p.iCoWa != 0 || p.iCyMa != 0 ? 1 : 0;
    // Outside the capture entry, these four modes take the color space flag from whether algorithm
    // 84 is enabled for the request. A capture of type 61 or 0 always clears that flag. Both cases
    // let the master mode settings decide on tuning; a reference run in mode 1, for example, keeps
    // the default.
    if (callerKind == 1 && modeIn(data->capMode, {7, 29, 33, 34})) {
        p.colorSpaceLmtFlag = isAlgoEnabled(data, kHdrTransform) ? 1 : 0;
        p.tuneLmtFlag = tune;
    } else if (callerKind == 0 && (type == 61 || type == 0)) {
        p.colorSpaceLmtFlag = 0;
        p.tuneLmtFlag = tune;
    }
    DIZ_LOGI(ALGO_BASIC_TONE, "X");
}

// Dolby sets the ODT flag whatever the rest says. Without it the flag needs both the 8-bit JSON
// value at 0 and algorithm 84 not enabled, so the ODT stage can be listed and still have its flag
// at 0.
void odtParamsV1(ProcessParamV1& p, AlgoProcessData* data) {
    const int use8bit = DIZJsonParser::getJsonValue<int>("com.tavro.diz.params.basictone.use.8bit", 0);
    if (basictone::boolParam(data, "dolby_enable", false)) p.odtFlag = 1;
    else p.odtFlag = use8bit == 0 && !isAlgoEnabled(data, kHdrTransform) ? 1 : 0;
}

// The capture path's tables, zeroed and tracked for the call.
class OutputTables {
public:
    // With allocate false only the empty record is made and no table exists, which is the case for
    // runs outside the capture entry.
    explicit OutputTables(bool allocate) {
        out = OutputParam{};
        if (!allocate) return;
        int lut = 16, rows = 17, cols = 13;
        size_t n = 0;
        const int32_t* dims = stepinput::jsonInts("com.tavro.diz.lmt.vig.table.size", &n);
        // Sizes that are not positive or would overflow the table sizes keep the defaults.
        if (dims != nullptr && n >= 3 && dims[0] > 0 && dims[0] <= 129 && dims[1] > 0 && dims[2] > 0 &&
            int64_t(dims[1]) * dims[2] <= (1 << 20))
            lut = dims[0], rows = dims[1], cols = dims[2];
        // Both sizes count entries, not bytes. The defaults give 17 * 13 = 221 floats, or 884
        // bytes, and 3 * 16 * 16 * 16 = 12288 LUT values, or 24576 bytes.
        out.iVigTableSize = rows * cols;
        out.iCombinedLutTableSize = 3 * lut * lut * lut;
        out.pfVigTable = track(new float[size_t(out.iVigTableSize)](), size_t(out.iVigTableSize) * sizeof(float));
        out.pfDitherTable = track(new uint8_t[basictone::kDitherBytes](), basictone::kDitherBytes);
        out.pCombinedLutTable = track(new uint16_t[size_t(out.iCombinedLutTableSize)](),
                                      size_t(out.iCombinedLutTableSize) * sizeof(uint16_t));
    }
    // Frees the tables on every return path of the frame run, so whatever must outlive the run has
    // to be copied out before.
    ~OutputTables() {
        release(out.pfVigTable);
        release(out.pfDitherTable);
        release(out.pCombinedLutTable);
    }
    // A copy would hold the same pointers, and both destructors would delete them.
    OutputTables(const OutputTables&) = delete;
    OutputTables& operator=(const OutputTables&) = delete;

    void log(const char* when) const {
        DIZ_LOGI(ALGO_BASIC_TONE,
                 "%s process, print outputParams [vigFlag %d] [iVigTableSize %d] [pfVigTable %p] [pfDitherTable %p]"
                 "[fStr %f] [fDvig %f] [iMaxValueIn %d] [toneLutEnable %d] [iCombinedLutTableSize %d] "
                 "[pCombinedLutTable %p]",
                 when, out.vigFlag, out.iVigTableSize, static_cast<void*>(out.pfVigTable),
                 static_cast<void*>(out.pfDitherTable), out.fStr, out.fDvig, out.iMaxValueIn, out.toneLutEnable,
                 out.iCombinedLutTableSize, static_cast<void*>(out.pCombinedLutTable));
    }

    OutputParam out;

private:
    template <typename T>
    static T* track(T* table, size_t bytes) {
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(table, bytes, dizBaseName(__FILE__), __LINE__));
        return table;
    }
    template <typename T>
    static void release(T*& table) {
        if (table == nullptr) return;
        // The tracking record is removed while the address still belongs to this table; once
        // deleted, the address could be given to another allocation.
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(table, dizBaseName(__FILE__), __LINE__));
        delete[] table;
        table = nullptr;
    }
};

// The capture's vignette hand-off; an earlier table copy is released before the new one.
void handOffVignette(AlgoProcessData* data, const Stages& stages, const OutputParam& out) {
    // The record stays attached to the request and is created only when there is none, so later
    // runs on the same request update it in place.
    auto* info = static_cast<basictone::VigInfo*>(data->pBasicToneVigInfo);
    if (info == nullptr) {
        info = new basictone::VigInfo();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(info, sizeof(basictone::VigInfo), dizBaseName(__FILE__), __LINE__));
        data->pBasicToneVigInfo = info;
    }
    // The scale is set for every hand-off, while the fields below change only when the run
    // included the vignette stage.
    info->scale = 1.0f;
    if (!basictone::hasStage(stages, "vig")) return;
    info->vigFlag = out.vigFlag;
    if (out.pfDitherTable != nullptr) std::memcpy(info->ditherTable, out.pfDitherTable, basictone::kDitherBytes);
    info->fStr = out.fStr;
    info->fDvig = out.fDvig;
    info->iMaxValueIn = out.iMaxValueIn;
    // Without a vignette result the flags above are already stored, but the table and its size on
    // the request stay as they were.
    if (out.vigFlag == 0 || out.iVigTableSize < 1 || out.pfVigTable == nullptr) return;
    const size_t bytes = size_t(out.iVigTableSize) * sizeof(float);
    void* copy = DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__);
    if (copy == nullptr) return;
    std::memcpy(copy, out.pfVigTable, bytes);
    // The earlier table is freed only after the new copy is filled, so a failed allocation leaves
    // the old table and its size together.
    dizrec::freeNative(data->basicToneVigTable, __LINE__);
    data->basicToneVigTable = copy;
    // The request holds the size in bytes, unlike iVigTableSize: 221 entries become 884.
    data->basicToneVigTableSize = int32_t(bytes);
}

// The NV21 image of a Dolby ultra-HDR capture: a copy of the NV21 output, or the P010 output
// converted.
void ultraHdrNv21(FrameRun& run, AlgoProcessData* data, void* slot, const Stages& stages, const std::string& suffix,
                  bool p010) {
    UltraHDRInfo* info = data->pSrcUltraHDRInfo;
    const params_list_t& attrs = stepinput::oneEmptyEntry();
    DizBufferPlanes view;
    if (!p010) {
        // The image of an earlier run is released first, as the next line overwrites the only
        // pointer used here to reach it.
        dizrec::releaseHardware(info->nv21Image, __LINE__);
        info->nv21Image = DIZUtils::copyHardwareBuffer(slot, nullptr, false);
        view.reset();
        // The lock serves only the dump; if the copy or the lock fails, the dump is skipped and
        // the function still returns normally.
        if (info->nv21Image != nullptr && camDizBufferLockPlanes(info->nv21Image, view, 0x33, -1, attrs) == 0) {
            run.dump("CACHE", stages, suffix, view);
            camDizBufferUnlock(info->nv21Image, 0, attrs);
        }
        DIZ_LOGI(ALGO_BASIC_TONE, "odt has converted P010 to NV21, param->NV21Image: %p", info->nv21Image);
        return;
    }
    DizBufferPlanes src;
    src.reset();
    if (camDizBufferLockPlanes(slot, src, 0x33, -1, attrs) != 0) return;
    void* nv21 = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(src.width, src.height, DIZ_FMT_NV21, &nv21, 0x20003, "basictone",
                                            dizBaseName(__FILE__), __LINE__) != 0 ||
        nv21 == nullptr) {
        camDizBufferUnlock(slot, 0, attrs);
        return;
    }
    dizrec::releaseHardware(info->nv21Image, __LINE__);
    info->nv21Image = nv21;
    view.reset();
    if (camDizBufferLockPlanes(nv21, view, 0x30, -1, attrs) == 0) {
        DIZ_LOGI(LOGIC, "nv21 stride %d, scanline %d", int(view.planes[0].rowStride), int(view.planes[0].scanline));
        if (DIZFormatConverter::p010LSB2NV21(src.planes[0].data, view.planes[0].data, int(src.width), int(src.height),
                                             int(src.planes[0].rowStride), int(src.planes[0].scanline),
                                             int(view.planes[0].rowStride), int(view.planes[0].scanline)) != 0)
            DIZ_LOGE(LOGIC, "p010MSB2NV21 fail!!!");
        run.dump("CACHE", stages, suffix, view);
        camDizBufferUnlock(nv21, 0, attrs);
    }
    camDizBufferUnlock(slot, 0, attrs);
}

// True only for a run of the ODT stage alone, in modes 7, 33 and 34, or in modes 0 and 1 when the
// capture has a single request. runFrameV1 then keeps a capture's output at NV21 even with 10 bits
// enabled.
bool odtVigOut8Bit(AlgoProcessData* data, const Stages& stages) {
    if (stages.size() != 1 || stages[0] != "odt") return false;
    return modeIn(data->capMode, {7, 33, 34}) ||
           (basictone::intParam(data, "capture_request_num", 0) == 1 && modeIn(data->capMode, {0, 1}));
}

// Processes one frame of the request. callerKind 0, the capture entry, brings in the output
// tables, the vignette hand-off and the ultra-HDR images; the other entries pass 1 and get none of
// them.
int runFrameV1(AlgoProcessData* data, int callerKind, const Stages& stages, int frameIndex) {
    if (int r = basictone::checkRun(gV1.object, data); r != 0) return r;
    DIZTraceScope trace("doBasicToneProcess");
    AutoTimeCalculater timer("doBasicToneProcess", 20, 0);
    FrameRun run(gV1.object, data, callerKind, frameIndex);
    if (int r = run.lockInput(); r != 0) return r;
    const std::string suffix = basictone::processType(data, false) == 63 ? "cstrans" : "";
    run.dump("before", stages, suffix, run.input());
    const bool dolby = basictone::boolParam(data, "dolby_enable", false);
    const bool ultra = basictone::boolParam(data, "ultra_hdr_enable", false);
    // Without the request's ultra-HDR record there is nowhere to keep its images.
    const bool ultraImages = dolby && ultra && callerKind == 0 && data->pSrcUltraHDRInfo != nullptr;
    // The copy is taken before processing, so p010Image holds the frame without the looks. The
    // image of an earlier run is released before its pointer is replaced.
    if (ultraImages) {
        run.relockInput([data](void* input) {
            dizrec::releaseHardware(data->pSrcUltraHDRInfo->p010Image, __LINE__);
            data->pSrcUltraHDRInfo->p010Image = DIZUtils::copyHardwareBuffer(input, nullptr, false);
        });
        DIZ_LOGI(ALGO_BASIC_TONE, "param->p010Image: %p", data->pSrcUltraHDRInfo->p010Image);
    }
    ProcessParamV1 param{};
    // Dolby is tested first and wins over the capture mode: mode 7 with Dolby gives 5, mode 7
    // without it 0, and mode 1 without it 1.
    param.emCamMode = dolby ? 5 : modeIn(data->capMode, {7, 29, 33, 34}) ? 0 : 1;
    param.emPhysicId = basictone::physicId(data);
    // Stage 0 is LMT, 1 is ODT and the rest vignette; a stage that is not listed leaves its fields
    // zeroed. The vignette fields read the locked input planes.
    const int walked = run.walkStages(stages, [&](int stage) {
        if (stage == 0) lmtParamsV1(param, data, callerKind);
        else if (stage == 1) odtParamsV1(param, data);
        else basictone::vignetteParams(param, data, run.input());
    });
    if (walked != 0) return walked;
    DIZ_LOGI(ALGO_BASIC_TONE,
             "sizeof(procParam) %zu [emCamMode %d] [emPhysicId %d] [lmtFlag %d] [colorSpaceLmtFlag %d] "
             "[tuneLmtFlag %d] [odtFlag %d] [vigFlag %d] [iCyMa %d] [iCoWa %d] [iSaturation %d] [iContrast %d] "
             "[fAvgLuma %f] [fBrightLuma %f] [fDarkLuma %f] [iLux %d] [iCCT %d]",
             sizeof(param), param.emCamMode, param.emPhysicId, param.lmtFlag, param.colorSpaceLmtFlag,
             param.tuneLmtFlag, param.odtFlag, param.vigFlag, param.iCyMa, param.iCoWa, param.iSaturation,
             param.iContrast, param.fAvgLuma, param.fBrightLuma, param.fDarkLuma, param.iLux, param.iCCT);
    // The orientation goes back into the request's parameters as text, for Dolby requests with a
    // parameter holder only.
    const int prepared = run.prepareInput([&](int32_t orientation) {
        if (dolby && data->pParamsHolder != nullptr)
            data->pParamsHolder->setValue("jpegr_liveshot_orientation", std::to_string(orientation));
    });
    if (prepared != 0) return prepared;
    const bool tenBit = basictone::boolParam(data, "10bits_enable", false);
    const bool out8 = odtVigOut8Bit(data, stages);
    bool capP010 = false, refP010 = false;
    // A capture gets P010 from 10 bits or ultra-HDR, unless Dolby or the 8-bit case holds it at
    // NV21. Other callers look at ultra-HDR alone: with 10 bits on and ultra-HDR off, a capture
    // can give P010 while a reference run gives NV21.
    if (callerKind == 0) capP010 = tenBit ? !dolby && !out8 : ultra && !dolby && !out8;
    else refP010 = ultra;
    const bool p010 = capP010 || refP010;
    DIZ_LOGI(ALGO_BASIC_TONE,
             "10bit_enable: %d, ultra_hdr_enable: %d,isOdtVigOut8Bit: %d, isCapOutPutP010: %d, isRefOutP010: %d, "
             "isOutPutP010: %d",
             tenBit, ultra, out8, capP010, refP010, p010);
    if (int r = run.prepareOutput(run.input().width, run.input().height,
                                  p010 ? basictone::kFormatP010Qc : uint32_t(DIZ_FMT_NV21));
        r != 0)
        return r;
    // The tables have to exist before the process call that receives them and live until the
    // hand-off has copied from them; they are freed when the function returns.
    OutputTables tables(callerKind == 0);
    tables.log("before");
    const int processed = run.process(&param, callerKind == 0 ? &tables.out : nullptr);
    tables.log("after");
    // A failed process leaves before the hand-off and the commit, so the request keeps its earlier
    // vignette data.
    if (processed != 0) return processed;
    if (callerKind == 0 && modeIn(data->capMode, {33, 7})) handOffVignette(data, stages, tables.out);
    run.dump("after", stages, suffix, run.output());
    run.commit();
    // The slot is read only after the commit, since the NV21 image is meant to show the processed
    // frame.
    if (ultraImages) ultraHdrNv21(run, data, data->dizInputBuff[frameIndex].imageBuffer, stages, suffix, p010);
    DIZ_LOGI(ALGO_BASIC_TONE, "X");
    return 0;
}

// Type 60 runs ODT, 61 and 63 run LMT, 62 runs vignette, and other types run all three stages.
int requestFormV1(AlgoProcessData* data, int callerKind) {
    const int type = basictone::processType(data, true);
    Stages stages = {"lmt", "odt", "vig"};
    if (type == 60) stages = {"odt"};
    else if (type == 61 || type == 63) stages = {"lmt"};
    else if (type == 62) stages = {"vig"};
    // This test comes before the Dolby one, so in mode 34 types 61 and 62 return 0 with no frame
    // processed, even for a Dolby request. Type 63 still runs its LMT stage.
    if ((type == 61 || type == 62) && data != nullptr && data->capMode == 34) {
        DIZ_LOGI(ALGO_BASIC_TONE, "X, QPAN do not need vig and tone lmt lut");
        return 0;
    }
    // Dolby replaces whatever the type chose: type 62 with Dolby runs ODT, not vignette.
    if (basictone::boolParam(data, "dolby_enable", false)) stages = {"odt"};
    return basictone::reportRun(runFrameV1(data, callerKind, stages, 0));
}

int registerV1(AlgoProcessData* data) {
    return basictone::registerObject(
        gV1, data, "VimoBasicToneV1",
        basictone::makeObject<VimoBasicToneV1>,
        [](DIZAlgoBase_V2* object, int logLevel) {
            basictone::InitParamV1 init{};
            init.lmtPath = basictone::kLmtPath;
            init.odtPath = basictone::kOdtPath;
            init.vigPath = basictone::kVigPath;
            init.settingPath = basictone::kSettingPath;
            const int ret = object->initAlgo(&init, logLevel);
            DIZ_LOGI(ALGO_BASIC_TONE, "X");
            return ret;
        });
}

}  // namespace

int basicToneRegisterV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BASIC_TONE, "cap gVimoBasicTonePtr: %p", static_cast<void*>(gV1.object));
    return registerV1(data);
}

int basicToneRefRegisterV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BASIC_TONE, "ref gVimoBasicTonePtr: %p", static_cast<void*>(gV1.object));
    return registerV1(data);
}

int basicToneUnregisterV1(AlgoProcessData*) { return basictone::unregisterObject(gV1); }

int basicToneRefUnregisterV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BASIC_TONE, "E");
    return basicToneUnregisterV1(data);
}

// Both generations report the same estimate and memory size, so a change in the generation 0
// function shows here too.
int basicToneGetInfoFuncV1(AlgoInfoData* info) { return basicToneGetInfoFuncV0(info); }

int basicToneProcessV1(AlgoProcessData* data) {
    return basictone::lockedEntry(gV1, "E", "X", [data] { return requestFormV1(data, 0); });
}

// The result is dropped, so the reference path gets 0 even when the run fails.
int basicToneRefProcessV1(AlgoProcessData* data) {
    basictone::lockedEntry(gV1, "E", "X", [data] { return requestFormV1(data, 1); });
    return 0;
}

int basicToneLmtOdtProcessV1(AlgoProcessData* data) {
    basictone::lockedEntry(gV1, "lmt+odt E", "lmt+odt X", [data] {
        // A null request counts as zero frames, as this line runs before checkRun. The frames run
        // in order under one lockedEntry call, and a failure in one does not keep the next from
        // running.
        const int frames = data != nullptr ? data->frameNum : 0;
        for (int i = 0; i < frames; ++i) runFrameV1(data, 1, {"lmt", "odt"}, i);
        return 0;
    });
    return 0;
}

int basicToneVigProcessV1(AlgoProcessData* data) {
    basictone::lockedEntry(gV1, "vig E", "vig X", [data] { return runFrameV1(data, 1, {"vig"}, 0); });
    return 0;
}

// Runs LMT on the first frame only, whatever frameNum says; the count is just logged.
int basicToneLmtProcessV1(AlgoProcessData* data) {
    basictone::lockedEntry(gV1, "lmt E", "lmt X", [data] {
        DIZ_LOGI(ALGO_BASIC_TONE, "param->frameNum: %d", data != nullptr ? data->frameNum : 0);
        return runFrameV1(data, 1, {"lmt"}, 0);
    });
    return 0;
}

int basicToneCancelV1(AlgoProcessData*) { return 0; }
int basicToneReleaseResourceV1(AlgoProcessData*) { return 0; }

}  // namespace android
