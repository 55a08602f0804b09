/*
 * Applies a colour look, a pro-mist glow, a vignette and film grain to the first input buffer of a
 * request, in place, through a vendor library bound at run time. A register opens the library if
 * need be, parses the tuning and makes the render core and effect of its caller type; process only
 * borrows them, and the last unregister closes the library. Process turns the request's parameters
 * into one MsLutEffectParam, sends a 10-bit frame through an 8-bit copy unless ultra HDR is asked
 * for, renders, and writes the result back. The library table, cores and effects live in one
 * process-wide wrapper, so a caller must not let an unregister overlap a process call of the same
 * type.
 */
#include "filter/meishe/VimoFilterMeishe.h"

#include <dlfcn.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZDataUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZFilterEffectInfo.h"

namespace android {

MsEffectFilterAlgoWrapper gMsEffectFilterAlgoWrapper;

// Called straight after dlclose, when the entries would otherwise point into unmapped code. The
// fields are reset one by one because the struct holds a std::mutex and so cannot be assigned from
// a fresh object. An entry added to the struct has to be added here too.
void MsEffectFilterAlgoWrapper::clearLibrary() {
    handle = nullptr;
    createRenderCore = nullptr;
    destroyRenderCore = nullptr;
    createLutEffect = nullptr;
    destroyEffect = nullptr;
    render = nullptr;
    renderHdrHostBuffer = nullptr;
    setGrainHighlight = setGrainSize = setLutIntpFactor = setGrainRoughness = nullptr;
    setEffectBooleanValue = nullptr;
}

namespace {

constexpr const char* kLibrary = "/odm/lib64/libmsnativefilter.so";
// The trailing slash matters: lookPath appends the look name directly to this string.
constexpr const char* kLookFolder = "/odm/etc/camera/meishe_lut/";
constexpr int kLazy = 0x1;
constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kCopyUsage = 0x20003;
constexpr int kHdrBlockBytes = 84;

MsEffectFilterAlgoWrapper& wrapper() { return gMsEffectFilterAlgoWrapper; }

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

std::string text(AlgoProcessData* data, const char* key) { return filtertuning::paramText(data, key); }
template <typename T>
T value(AlgoProcessData* data, const char* key, T def) {
    return filtertuning::paramValue<T>(data, key, def);
}

bool p010(uint32_t format) { return format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC; }

// The last case is reached by DIZ_FMT_YCBCR_420_888, the one other format that doFilterProcess
// lets through.
int yuvTypeOf(uint32_t format) {
    if (format == DIZ_FMT_NV21) return kMsYuvNv21;
    if (p010(format)) return kMsYuvP010;
    return kMsYuvOther420;
}

// "%s...%s_%ux%u_%ux%u..." names: dump path, time text (and the look), geometry of the view.
void dumpView(const char* form, const char* look, const DizBufferPlanes& view) {
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    char path[512];
    const std::string folder = DIZDump::getDumpPath();
    const uint32_t w = view.width, h = view.height, s = view.planes[0].rowStride, l = view.planes[0].scanline;
    // The form must hold a third %s exactly when look is given; otherwise the variable arguments
    // shift and the sizes are read as a string. A 4000x3000 view with stride 4032 and scanline
    // 3008 gives a name with "_4000x3000_4032x3008_" in it.
    if (look != nullptr)
        std::snprintf(path, sizeof(path), form, folder.c_str(), stamp, look, w, h, s, l);
    else
        std::snprintf(path, sizeof(path), form, folder.c_str(), stamp, w, h, s, l);
    DIZ_LOGI(ALGO_FILTER, "path: %s", path);
    DIZDump::dumpImage(path, view.planes[0].data, view.size);
}

// The result borrows the plane pointers of the view and copies no pixels, so it may be used only
// as long as the buffer behind the view stays mapped.
MsImageBuffer imageOf(const DizBufferPlanes& view) {
    MsImageBuffer b;
    b.planes[0] = view.planes[0].data;
    b.planes[1] = view.planes[1].data;
    b.strides[0] = int32_t(view.planes[0].rowStride);
    b.strides[1] = int32_t(view.planes[1].rowStride);
    return b;
}

// The unfiltered capture frame kept for re-editing: an NV21 copy of image into the slot. A copy
// that cannot be allocated is skipped and the filter goes on.
void keepSource(AlgoProcessData* data, const DizBufferPlanes& image, bool dump) {
    void* copy = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(image.width, image.height, DIZ_FMT_NV21, &copy, kCopyUsage, __FILE__,
                                            __LINE__) != 0 ||
        copy == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "alloc srcImage failed, skip the source copy");
        return;
    }
    *data->srcImageSlot = copy;
    // From here on the request holds the buffer through its slot. This function unlocks it at the
    // end but does not release it, and a filled slot keeps doFilterProcess from making a second
    // copy.
    DizBufferPlanes kept;
    kept.reset();
    if (camDizBufferLockPlanes(copy, kept, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_FILTER, "lock srcImage failed");
        return;
    }
    // NV21 has two planes, luma and interleaved chroma. Both carry width bytes per row: a 4000
    // pixel wide image has 2000 chroma pairs of two bytes each, which is why one byte count serves
    // both rounds.
    for (int p = 0; p < 2; ++p) {
        // The two buffers may be padded differently, so the smaller scanline and the smaller row
        // length bound the copy, and each side advances by its own stride. With strides 4032 and
        // 4096 and width 4000, 4000 bytes are copied per row and the padding is left alone.
        const uint32_t rows = std::min(kept.planes[p].scanline, image.planes[p].scanline);
        const uint32_t bytes = std::min(image.width, kept.planes[p].rowStride);
        const auto* src = static_cast<const uint8_t*>(image.planes[p].data);
        auto* dst = static_cast<uint8_t*>(kept.planes[p].data);
        if (src == nullptr || dst == nullptr) continue;
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(dst + size_t(r) * kept.planes[p].rowStride, src + size_t(r) * image.planes[p].rowStride, bytes);
    }
    DIZ_LOGI(ALGO_FILTER, "buffersize: %d", int(kept.size));
    if (dump) {
        DIZ_LOGI(ALGO_FILTER, "origin image & srcImage dump");
        dumpView("%sfilter/IMG%s_%ux%u_%ux%u_origin_image.yuv", nullptr, image);
        dumpView("%sfilter/IMG%s_%ux%u_%ux%u_srcImage.yuv", nullptr, kept);
    }
    camDizBufferUnlock(copy, 0, attrs());
}

// Vignette, per-look and film grain of the look set-up.
void lookSetup(AlgoProcessData* data, int callerType, void* effect, const std::string& type, MsLutEffectParam& p) {
    const MsEffectFilterAlgoWrapper& w = wrapper();
    const int withVignette = value<int>(data, "filter_withvignette", 0);
    const float grain = value<float>(data, "filter_grain_amount", 0.f);
    DIZ_LOGI(ALGO_FILTER, "filterType is %s, filterWithVignette is %d, filterGrainAmount is %f", type.c_str(),
             withVignette, double(grain));
    // This chain and the one below are independent. A vignette request takes the first branch
    // here, so "p4_1.cube.rgb.bin" gets its grain only without a vignette, whereas
    // "DL_C_R3_80.bin" gets grain in either case.
    if (withVignette != 0) {
        setVignette(p, filtermeishe::tuning().mFilterparams);
        DIZ_LOGI(ALGO_FILTER, "set MsLutEffectVignetteParam");
    } else if (type == "DL_A_Pacman.bin") {
        DIZ_LOGI(ALGO_FILTER, "Pacman seed %s, current don implement this", text(data, "filter_seed").c_str());
    } else if (type == "p4_1.cube.rgb.bin") {
        p.grainEnable = true;
        p.grainAmount = grain;
    }
    // For the fuji looks the grain amount and switch travel in p, but highlight, size, roughness
    // and colour are set on the effect object through entries of the library. One of those,
    // setEffectBooleanValue, may be absent after a successful load, hence the null tests. Video
    // snapshots skip this grain altogether.
    if (type == "DL_C_R3_80.bin") {
        p.grainEnable = true;
        p.grainAmount = grain;
    } else if ((type == "fuji-nc.bin" || type == "fuji_cc.bin" || type == "fuji-proNegHi.bin") &&
               w.setGrainHighlight != nullptr && w.setGrainSize != nullptr && w.setGrainRoughness != nullptr &&
               w.setEffectBooleanValue != nullptr && !value<bool>(data, "video_snapshot", false)) {
        float highlight = value<float>(data, "filter_grain_highlight", 0.f);
        float size = value<float>(data, "filter_grain_size", 0.f);
        float roughness = value<float>(data, "filter_grain_roughness", 0.f);
        const bool colored = value<bool>(data, "filter_grain_color_enable", false);
        p.grainEnable = true;
        p.grainAmount = grain;
        // Reference frames do not use the requested grain: "fuji-nc.bin" gets the fixed values
        // below, and the other two fuji looks have grain switched off. The setters further down
        // run in both cases, so the effect still receives values for a look whose grain is off.
        if (callerType == 1) {
            if (type == "fuji-nc.bin") {
                p.grainAmount = 0.07f;
                roughness = 0.02f;
                size = 0.01f;
                highlight = 0.7f;
            } else {
                p.grainEnable = false;
            }
        }
        w.setGrainHighlight(effect, highlight);
        w.setGrainSize(effect, size);
        w.setGrainRoughness(effect, roughness);
        w.setEffectBooleanValue(effect, "Grain Is Colored", colored);
        DIZ_LOGI(ALGO_FILTER, "grain highlight %.2f, size %.2f, roughness %.2f", double(highlight), double(size),
                 double(roughness));
    }
}

void writeEffectInfo(AlgoProcessData* data, const std::string& type, int proMist, int proMistType, int intensity) {
    FilterEffectInfo* info = data->filterEffectInfo;
    if (info == nullptr) return;
    // The index comes with the request, so it is checked against the array before use. Outside the
    // range the metadata counts as missing and getOrientation then yields 0.
    const int base = data->baseFrameIndex;
    camera_metadata* meta = base >= 0 && base < AlgoProcessData::kMaxBuffers ? data->logicMeta[base] : nullptr;
    info->scale = 1.0f;
    info->intensity = intensity;
    info->orientation = getOrientation(meta);
    info->proMistEnable = proMist;
    // The type is reported as 0 when pro-mist is off, so proMistType must be read together with
    // proMistEnable: 0 is also a valid type.
    info->proMistType = proMist != 0 ? proMistType : 0;
    info->hasLook = type.empty() ? 0 : 1;
    std::snprintf(info->lookName, sizeof(info->lookName), "%s", type.c_str());
}

}  // namespace

namespace filtermeishe {

// Built on first use and shared by capture and reference frames. The register that opens the
// library fills it, before any frame reads the vignette values from it.
filtertuning::FilterJsonParams& tuning() {
    static filtertuning::FilterJsonParams block;
    return block;
}

filtertuning::TimeReport& timeReport() {
    static filtertuning::TimeReport report;
    return report;
}

// An empty type gives an empty path, not the bare folder. With interpolation, "a.bin,b.bin"
// becomes the folder plus "a.bin", a comma, and the folder plus "b.bin"; without it the folder is
// put in front once and the comma stays part of the name. Only the first comma splits.
std::string lookPath(const std::string& type, bool interpolated) {
    if (type.empty()) return std::string();
    const size_t comma = type.find(',');
    if (!interpolated || comma == std::string::npos) return kLookFolder + type;
    return kLookFolder + type.substr(0, comma) + "," + kLookFolder + type.substr(comma + 1);
}

}  // namespace filtermeishe

// Returns the JPEG orientation tag in degrees as stored, with no mapping or range check. Missing
// metadata, a missing tag and a true 0 all give 0, so a caller cannot tell them apart.
int getOrientation(camera_metadata* meta) {
    void* angle = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, ANDROID_JPEG_ORIENTATION, &angle) != 0 || angle == nullptr)
        return 0;
    int32_t degrees = 0;
    // Copied bytewise since the metadata call hands back an untyped pointer, which makes no demand
    // on its alignment.
    std::memcpy(&degrees, angle, sizeof(degrees));
    return degrees;
}

// Takes no lock itself: doFilterRegister calls it with the wrapper's mutex held, and any new
// caller has to do the same. A second call with the library open returns 0 at once.
int loadMsEffectLib() {
    DIZTraceScope trace("loadMsEffectLib");
    MsEffectFilterAlgoWrapper& w = wrapper();
    if (w.handle != nullptr) return 0;
    void* handle = dizfs::dlopen(kLibrary, kLazy);
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "dlerror: %s", dlerror());
        return -1;
    }
    // What happens when a symbol is absent: Fail gives up the whole load, while Info and Error
    // differ only in log level and leave the slot null. Code using an entry of the latter two
    // kinds must test it for null first.
    enum class Missing { Fail, Info, Error };
    struct Bind {
        const char* name;
        void** slot;
        Missing missing;
    };
    // The strings are looked up as exported symbols, so their spelling has to match the library
    // exactly, "MsDestoryEffect" included. Each slot is written through a void** cast, so a wrong
    // pairing of name and field would compile without complaint.
    const Bind binds[] = {
        {"MsCreateRenderCore", reinterpret_cast<void**>(&w.createRenderCore), Missing::Fail},
        {"MsDestoryEffect", reinterpret_cast<void**>(&w.destroyEffect), Missing::Fail},
        {"MsCreateLutEffect", reinterpret_cast<void**>(&w.createLutEffect), Missing::Fail},
        {"MsDestroyRenderCore", reinterpret_cast<void**>(&w.destroyRenderCore), Missing::Fail},
        {"MsRender", reinterpret_cast<void**>(&w.render), Missing::Fail},
        {"MsRenderHDRHostBuffer", reinterpret_cast<void**>(&w.renderHdrHostBuffer), Missing::Error},
        {"MsSetGrainHighlight", reinterpret_cast<void**>(&w.setGrainHighlight), Missing::Fail},
        {"MsSetGrainSize", reinterpret_cast<void**>(&w.setGrainSize), Missing::Fail},
        {"MsSetLutIntpFactor", reinterpret_cast<void**>(&w.setLutIntpFactor), Missing::Info},
        {"MsSetGrainRoughness", reinterpret_cast<void**>(&w.setGrainRoughness), Missing::Fail},
        {"MsSetEffectBooleanValue", reinterpret_cast<void**>(&w.setEffectBooleanValue), Missing::Error},
    };
    for (const Bind& b : binds) {
        *b.slot = dizfs::dlsym(handle, b.name);
        if (*b.slot != nullptr) continue;
        if (b.missing == Missing::Info) {
            DIZ_LOGI(ALGO_FILTER, "dlsym %s failed.", b.name);
            continue;
        }
        DIZ_LOGE(ALGO_FILTER, "dlsym %s failed.", b.name);
        if (b.missing == Missing::Error) continue;
        // A half-bound library is not kept: a later register opens it afresh.
        dizfs::dlclose(handle);
        w.clearLibrary();
        return -1;
    }
    // Set last, so a non-null handle means that each entry marked Fail was found. The register,
    // unregister and process functions all rely on that test.
    w.handle = handle;
    return 0;
}

// The request itself is not used, only the caller type. A return of -1 can mean a wrong caller
// type, a library that did not load, or a core or effect that was not created.
int doFilterRegister(AlgoProcessData*, int callerType) {
    AutoTimeCalculater timing("doFilterRegister");
    DIZTraceScope trace("doFilterRegister");
    DIZ_LOGI(ALGO_FILTER, "callerType: %d, [0 is capture, 1 is ref]", callerType);
    if (callerType != 0 && callerType != 1) return -1;
    MsEffectFilterAlgoWrapper& w = wrapper();
    std::lock_guard<std::mutex> lock(w.mutex);
    // Library and tuning are loaded once for both caller types. If capture registers first, a
    // later reference register skips this block and goes straight to its own core. The tuning is
    // parsed again only after the library was closed in between.
    if (w.handle == nullptr) {
        const int64_t start = getPresentTime();
        const int loaded = loadMsEffectLib();
        DIZ_LOGI(ALGO_FILTER, "loadMsEffectLib sepnd time : %lld", static_cast<long long>(getPresentTime() - start));
        if (loaded != 0) {
            DIZ_LOGE(ALGO_FILTER, "loadMsEffectLib failed.");
            return -1;
        }
        const int64_t parse = getPresentTime();
        filtertuning::loadTuning(filtermeishe::tuning(), filtertuning::Wording::Meishe);
        // Must follow loadTuning, since the report takes its starting values from the parsed
        // block.
        filtertuning::seedReport(filtermeishe::timeReport(), filtermeishe::tuning());
        DIZ_LOGD(ALGO_FILTER, "parser json sepnd time : %lld", static_cast<long long>(getPresentTime() - parse));
    }
    int result = 0;
    int64_t start = getPresentTime();
    void* core = w.createRenderCore();
    if (core == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "CreateRenderCore failed.");
        result = -1;
    }
    DIZ_LOGI(ALGO_FILTER, "mMsCreateRenderCore sepnd time : %lld", static_cast<long long>(getPresentTime() - start));
    start = getPresentTime();
    void* effect = w.createLutEffect(core);
    if (effect == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "CreateLutEffect failed.");
        result = -1;
    }
    DIZ_LOGI(ALGO_FILTER, "mMsCreateLutEffect sepnd time : %lld", static_cast<long long>(getPresentTime() - start));
    // What an earlier register left is destroyed, not lost.
    if (w.effect[callerType] != nullptr) w.destroyEffect(w.core[callerType], w.effect[callerType]);
    // The effect goes before its core because destroyEffect is given that core as an argument. The
    // new pair was created before the old one is destroyed, so for a moment both exist.
    if (w.core[callerType] != nullptr) w.destroyRenderCore(w.core[callerType]);
    // Stored even if only the core could be made: unregister can then still destroy it, and
    // doFilterProcess refuses to run because the effect is null.
    w.core[callerType] = core;
    w.effect[callerType] = effect;
    DIZ_LOGI(ALGO_FILTER, "callerType: %d --->end", callerType);
    return result;
}

// Can be repeated or called without a register: null entries are skipped and the result is 0.
int doFilterUnregister(AlgoProcessData*, int callerType) {
    AutoTimeCalculater timing("doFilterUnregister");
    DIZTraceScope trace("doFilterUnregister");
    MsEffectFilterAlgoWrapper& w = wrapper();
    std::lock_guard<std::mutex> lock(w.mutex);
    DIZ_LOGI(ALGO_FILTER, "callerType: %d, [0 is capture, 1 is ref]", callerType);
    if ((callerType == 0 || callerType == 1) && w.handle != nullptr) {
        if (w.effect[callerType] != nullptr) {
            w.destroyEffect(w.core[callerType], w.effect[callerType]);
            w.effect[callerType] = nullptr;
        }
        if (w.core[callerType] != nullptr) {
            w.destroyRenderCore(w.core[callerType]);
            w.core[callerType] = nullptr;
        }
    }
    // Closing waits until neither caller type has a core, as the other one would lose the code it
    // runs on. With both registered, unregistering capture leaves core[1] set and the library
    // open; unregistering reference then closes it.
    if (w.core[0] == nullptr && w.core[1] == nullptr && w.handle != nullptr) {
        dizfs::dlclose(w.handle);
        w.clearLibrary();
    }
    return 0;
}

// Returns 0 when the frame was handled or there was nothing to do, 22 for an unsupported pixel
// format and -1 for the other failures. The library's own render result is logged and does not
// change the return value.
int doFilterProcess(AlgoProcessData* data, int callerType) {
    AutoTimeCalculater timing("doFilterProcess");
    DIZTraceScope trace("doFilterProcess");
    if (data == nullptr) return -1;
    const std::string type = text(data, "filter_type");
    const int proMist = value<int>(data, "blacksoft_enable", 0);
    // The default of -1 stands for no factor given; see the comparison where interpolated is set.
    const float factor = value<float>(data, "filter_lut_intp_factor", -1.f);
    // Pro-mist can run without a look, so an empty type alone does not end the call. Both have to
    // be absent.
    if (proMist == 0 && type.empty()) {
        DIZ_LOGI(ALGO_FILTER, "filterType is empty, skip filter");
        return 0;
    }
    if (!filtertuning::lookNameSafe(type.c_str())) {
        DIZ_LOGE(ALGO_FILTER, "filter type %s is not a file name, skip filter", type.c_str());
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    desc.reset();
    if (buffer == nullptr || camDizBufferDesc(buffer, desc, attrs()) != 0) {
        DIZ_LOGE(ALGO_FILTER, "no input buffer");
        return -1;
    }
    if (desc.format != DIZ_FMT_NV21 && desc.format != DIZ_FMT_YCBCR_420_888 && !p010(desc.format)) {
        DIZ_LOGE(ALGO_FILTER, "inputbuffer format:%d not support", int(desc.format));
        return 22;
    }
    const MsEffectFilterAlgoWrapper& w = wrapper();
    // A wrong caller type or a closed library gives a null core, and with it a null effect, so the
    // one test below covers these cases as well as a failed register.
    void* core = (callerType == 0 || callerType == 1) && w.handle != nullptr ? w.core[callerType] : nullptr;
    void* effect = core != nullptr ? w.effect[callerType] : nullptr;
    if (effect == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "no render core for callerType %d", callerType);
        return -1;
    }

    MsLutEffectParam p;
    // Interpolation needs both a comma in the type and a factor other than -1, compared with a
    // small tolerance because it is a float. A type with a comma but no factor is passed on as one
    // single path.
    const bool interpolated = type.find(',') != std::string::npos && !DIZDataUtils::isEqual(factor, -1.f, 0.000001f);
    const std::string path = filtermeishe::lookPath(type, interpolated);
    p.lutFilePath = path;
    p.proMistEnable = proMist != 0;
    int proMistType = 0;
    if (p.proMistEnable) {
        // Clamped to 0..2 with 2 as default: a request of 5 becomes 2 and one of -3 becomes 0.
        proMistType = std::clamp(value<int>(data, "blacksoft_type", 2), 0, 2);
        p.proMistType = proMistType;
        DIZ_LOGI(ALGO_FILTER, "proMistType %d", proMistType);
    }
    // With pro-mist alone the look is switched off here, in line with the empty path.
    p.lutEnable = !type.empty();
    DIZ_LOGI(ALGO_FILTER, "proMistEnable: %d, filterType is: %s, Path is (%s)", int(p.proMistEnable), type.c_str(),
             path.c_str());
    const bool ultraHdr = value<bool>(data, "ultra_hdr_enable", false);

    DizBufferPlanes frame;
    frame.reset();
    if (DIZBufferManager::getLockPlanes(buffer, frame, kLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_FILTER, "lock input buffer failed");
        return -1;
    }
    const bool tenBit = p010(frame.format);
    void* copy = nullptr;
    // From here frame is the caller's buffer and image is what gets rendered. They are the same
    // planes unless the 10-bit branch below points image at a copy.
    DizBufferPlanes image = frame;
    // A P010 frame without ultra HDR is rendered as NV21 in a temporary buffer and converted back
    // afterwards. The way through 8 bits means that the frame written back carries 8-bit precision
    // in a 10-bit layout. With ultra HDR the frame stays as it is.
    if (tenBit && !ultraHdr) {
        if (DIZMemTrace::HardwareBuff::allocate(frame.width, frame.height, DIZ_FMT_NV21, &copy, kCopyUsage, __FILE__,
                                                __LINE__) != 0 ||
            copy == nullptr) {
            DIZ_LOGE(ALGO_FILTER, "convertImageAddr is null");
            return -1;
        }
        image.reset();
        DIZBufferManager::getBufferPlanes(copy, &image);
        DIZFormatConverter::p010LSB2NV21(frame.planes[0].data, image.planes[0].data, int(frame.width),
                                         int(frame.height), int(frame.planes[0].rowStride),
                                         int(frame.planes[0].scanline), int(image.planes[0].rowStride),
                                         int(image.planes[0].scanline));
    }
    MsImageBuffer in = imageOf(image);
    // Same pointers as the input, so the render overwrites its source. Anything that needs the
    // unfiltered pixels, such as keepSource and the input dump, has to run before it.
    MsImageBuffer out = in;
    const bool dump = filtertuning::dumpEnabled();
    // Only capture frames are kept, and only when the request offers a slot that is still empty.
    // Ultra HDR is left out, which also means that keepSource sees 8-bit data only, as its byte
    // counts assume.
    if (!ultraHdr && data->srcImageSlot != nullptr && *data->srcImageSlot == nullptr && callerType == 0 &&
        int(data->capMode) != 29 && int(data->capMode) != 34)
        keepSource(data, image, dump);

    // Taken from image and not from frame, because a converted 10-bit frame is rendered as NV21.
    const int yuvType = yuvTypeOf(image.format);
    if (dump) {
        DIZ_LOGI(ALGO_FILTER, "before filter dump");
        dumpView("%sfilter/IMG%s_%s_%ux%u_%ux%u_input.yuv", type.c_str(), image);
    }
    const int dataSpace = value<int>(data, "input_buffer_dataspace", 0);
    const filtertuning::ColourSelectors colour = filtertuning::colourSelectors(dataSpace);
    lookSetup(data, callerType, effect, type, p);
    if (w.setLutIntpFactor != nullptr && interpolated) w.setLutIntpFactor(effect, factor);
    const int intensity = value<int>(data, "filter_intensity", 100);
    // The request gives a percentage, so 80 becomes 0.8 and a missing value means full strength.
    // No clamping takes place here.
    p.lutIntensity = float(intensity) / 100.f;
    DIZ_LOGI(ALGO_FILTER,
             "10bit: %d, RenderCore: %p, RenderEffect: %p, yuvType: %d, dataSpace: %d, colorSpace: %d, "
             "yuvColorMatrix: %d, yuvRange: %d, lutFilePath: %s, vignette: %d, grain: %d %f, intensity: %f, "
             "proMist: %d %d, input: %ux%u %ux%u",
             int(tenBit), core, effect, yuvType, dataSpace, colour.colourSpace, colour.matrix, colour.range,
             p.lutFilePath.c_str(), int(p.vignetteEnable), int(p.grainEnable), double(p.grainAmount),
             double(p.lutIntensity), int(p.proMistEnable), p.proMistType, image.width, image.height,
             image.planes[0].rowStride, image.planes[0].scanline);
    // Ultra HDR renders only a 10-bit frame, and only if the optional entry was found. Otherwise
    // no render takes place, the pixels stay as they came, and the call still goes on to write the
    // effect info and return 0.
    if (ultraHdr) {
        if (w.renderHdrHostBuffer != nullptr && tenBit) {
            MsHdrImageBuffer hdrIn;
            hdrIn.image = in;
            hdrIn.width = int32_t(frame.width);
            hdrIn.height = int32_t(frame.height);
            hdrIn.yuvType = yuvType;
            hdrIn.yuvRange = colour.range;
            // Copied from hdrIn once that is complete, so both sides share size, format and range;
            // with out equal to in, this render works in place too.
            MsHdrImageBuffer hdrOut = hdrIn;
            hdrOut.image = out;
            uint8_t block[kHdrBlockBytes] = {};
            const int ret = w.renderHdrHostBuffer(core, effect, &hdrIn, 1, &hdrOut, &p, block, 0);
            DIZ_LOGI(ALGO_FILTER, "ret: %d", ret);
        }
    } else {
        const int ret = w.render(core, effect, &in, &out, yuvType, colour.matrix, colour.range, &p, int(frame.width),
                                 int(frame.height), 0);
        DIZ_LOGI(ALGO_FILTER, "ret: %d", ret);
    }
    // A non-null copy marks the 8-bit route. The filtered pixels exist only in the copy at this
    // point, so this has to happen before it is released.
    if (copy != nullptr)
        DIZFormatConverter::nv212LSB(frame.planes[0].data, image.planes[0].data, int(frame.width), int(frame.height),
                                     int(frame.planes[0].rowStride), int(frame.planes[0].scanline),
                                     int(image.planes[0].rowStride), int(image.planes[0].scanline));
    // Dumped before the 8-bit copy goes.
    if (dump) {
        DIZ_LOGI(ALGO_FILTER, "after filter dump");
        dumpView("%sfilter/IMG%s_%s_%ux%u_%ux%u_meishe_output.yuv", type.c_str(), image);
    }
    if (copy != nullptr) DIZMemTrace::HardwareBuff::release(copy, __FILE__, __LINE__);
    // Written after each completed pass, ultra HDR included. The intensity goes in as the
    // requested percentage, not as the fraction given to the library.
    writeEffectInfo(data, type, proMist, proMistType, intensity);
    return 0;
}

int filterGetInfoFuncMeishe(AlgoInfoData* info) { return filtertuning::getInfo(filtermeishe::timeReport(), info); }

// These entry points differ only in the caller type they fix, 0 for capture and 1 for reference,
// which picks the slot in the wrapper's core and effect arrays.
int filterRegisterMeishe(AlgoProcessData* data) { return doFilterRegister(data, 0); }
int filterUnregisterMeishe(AlgoProcessData* data) { return doFilterUnregister(data, 0); }
int filterProcessMeishe(AlgoProcessData* data) { return doFilterProcess(data, 0); }
int filterRefRegisterMeishe(AlgoProcessData* data) { return doFilterRegister(data, 1); }
int filterRefUnregisterMeishe(AlgoProcessData* data) { return doFilterUnregister(data, 1); }
int filterRefProcessMeishe(AlgoProcessData* data) { return doFilterProcess(data, 1); }

}  // namespace android
