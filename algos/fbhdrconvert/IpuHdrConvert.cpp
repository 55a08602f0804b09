// Gallery-edit HDR conversion: three plain-name exports converting one image between HLG and sRGB
// on an object that lives in the edit's parameter holder between calls. Calls for one object take
// its lock; the object's address is used only while this library knows it as live.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZRecordRelease.h"
#include "fbhdrconvert/IpuHdrConvert.h"
#include "hdrtransform/HdrTransformRun.h"
#include "hdrtransform/VimoHdrTransform.h"
#include "DIZStepInputs.h"

namespace android {

namespace {

// Under this key the holder keeps the object's address as decimal text, with "0" written when
// there is no object.
constexpr const char* kObjectKey = "ipu_hdrconvert_struct";
using Holder = std::shared_ptr<DIZParamsHolder>;

// Live gallery objects and their call locks.
std::mutex gLiveMutex;
// The mutex is shared so that a call still waiting on it keeps it alive after forget() has erased
// the entry.
std::map<FBHdrConvert*, std::shared_ptr<std::mutex>> gLive;

// Dereferences the holder without a test, so callers must have checked it.
int intOf(const Holder& h, const char* key, int fallback = 0) { return h->get<int>(key, fallback); }

// The holder's object with its lock taken; empty when the holder names none this library made.
struct Locked {
    // Keeps the object usable for as long as this value lives: a set object means the lock is
    // held, and destroying the value gives it up.
    FBHdrConvert* object = nullptr;
    std::shared_ptr<std::mutex> mutex;
    // Must stay declared after mutex. Members are destroyed in reverse order, so the lock is let
    // go before the last reference to its mutex can disappear.
    std::unique_lock<std::mutex> lock;
};

// Works in three steps: find the address in the live map, wait for the object's own lock, then
// look in the map again. Only the address is compared until then; the object is not dereferenced
// here.
Locked lockObject(const Holder& h) {
    Locked l;
    if (!h) return l;
    void* address = dizrec::readAddress(h.get(), kObjectKey);
    if (address == nullptr) return l;
    {
        // This guard ends with the block, before the wait below. forget() takes gLiveMutex while
        // its caller holds an object's lock, so waiting for an object's lock with gLiveMutex held
        // could deadlock. The order is object lock first, then gLiveMutex.
        std::lock_guard<std::mutex> g(gLiveMutex);
        auto it = gLive.find(static_cast<FBHdrConvert*>(address));
        if (it == gLive.end()) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "%s names %p, which is no object of this library: ignored", kObjectKey,
                     address);
            return l;
        }
        l.mutex = it->second;
    }
    l.lock = std::unique_lock<std::mutex>(*l.mutex);
    // Unregistered while this call waited.
    std::lock_guard<std::mutex> g(gLiveMutex);
    // An unregister may have held the lock during the wait and deleted the object, so the entry
    // found earlier proves nothing any more. In that case the caller gets the same empty result as
    // for a holder without an object.
    if (gLive.count(static_cast<FBHdrConvert*>(address)) == 0) {
        l.lock.unlock();
        return Locked{};
    }
    l.object = static_cast<FBHdrConvert*>(address);
    return l;
}

// Erases the entry before deleting, so a call that looks the address up from then on is turned
// away instead of reaching a deleted object. The caller holds the object's lock but must not hold
// gLiveMutex, which is taken here.
void forget(FBHdrConvert*& object) {
    {
        std::lock_guard<std::mutex> g(gLiveMutex);
        gLive.erase(object);
    }
    hdrtrans::deleteTracked(object, __FILE__, __LINE__);
}

// Any value other than 0 reads as srgb_to_hlg; the text goes into dump file names.
const char* directionText(int direction) { return direction == 0 ? "hlg_to_srgb" : "srgb_to_hlg"; }

// A missing key reads as 0, which leaves dumping off.
bool dumpOn(const Holder& h) {
    const int type = intOf(h, "dump_type");
    return type == 1 || type == 2;
}

// Parses a comma-separated list, with or without brackets: "[1, 2,3]" loses its brackets, is cut
// into "1", " 2" and "3", and gives 1, 2, 3. Leading blanks are skipped by strtol and strtof. A
// piece with no number counts as 0, so "1,2," gives three values, the last one 0.
template <typename T>
std::vector<T> listOf(const std::string& text) {
    std::vector<T> out;
    std::string clean;
    for (char c : text)
        if (c != '[' && c != ']') clean.push_back(c);
    // "[]" and blank text give an empty list. Without this test they would give one element of 0.
    if (clean.find_first_not_of(" \t") == std::string::npos) return out;
    size_t start = 0;
    while (true) {
        const size_t at = clean.find(',', start);
        const std::string piece = clean.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if constexpr (std::is_same_v<T, float>)
            out.push_back(std::strtof(piece.c_str(), nullptr));
        else
            out.push_back(static_cast<T>(std::strtol(piece.c_str(), nullptr, 10)));
        // The test comes after the piece is stored, because the last piece has no comma behind it.
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// The comma stands before each value but the first, so the values 5 and 6 come out as "name:5 ,6
// ".
void textLine(FILE* f, const char* name, const int32_t* values, int count) {
    std::fprintf(f, "%s:", name);
    for (int i = 0; i < count; ++i) std::fprintf(f, i == 0 ? "%d " : ",%d ", values[i]);
    std::fprintf(f, "\n");
}

}  // namespace

// Copies the settings from the holder into the init record and opens the library handle. The
// enable keys may hold any number and are reduced to 0 or 1, while the two mode keys are passed on
// as they are. The holder must not be null.
int ipuHdrConvertInit(const Holder& holder, FBHdrConvert* object) {
    if (object == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "ipuHDRConvert is null!");
        return -1;
    }
    HDRTransform_InitParams record{};
    record.GammaEnable = intOf(holder, "ipu_hdrtransform_gamma_enable") != 0 ? 1 : 0;
    record.LutEnable = intOf(holder, "ipu_hdrtransform_lut_enable") != 0 ? 1 : 0;
    record.SharpenEnable = intOf(holder, "ipu_hdrtransform_sharpen_enable") != 0 ? 1 : 0;
    record.tmcModeFlag = intOf(holder, "ipu_hdrtransform_tmc_mode");
    record.HRCameraMode = intOf(holder, "ipu_hdrtransform_camera_mode");
    record.hdrTransformFlag = holder->get<bool>("process_in_p010", false) ? 1 : 0;
    if (object->initAlgo(&record, frGetLogLevel()) != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "initAlgo failed !");
        return -1;
    }
    // Set after initAlgo has succeeded. ipuHdrConvertProcess refuses to work without it, and a
    // repeated register uses it to decide whether to try the init again.
    object->mIsAlgoInit = true;
    // Kept on the object so that processing and release use the value the handle was opened with.
    // A later change of process_in_p010 in the holder has no effect until the next init.
    object->hdrTransformFlag = record.hdrTransformFlag;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "APIType: %d, tmcModeFlag: %d, HRCameraMode: %d, hdrTransformFlag: %d", 0,
             record.tmcModeFlag, record.HRCameraMode, record.hdrTransformFlag);
    return 0;
}

int ipuHdrConvertUninit(FBHdrConvert* object) {
    if (object == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "ipuHDRConvert is null!");
        return -1;
    }
    HDRTransform_ReleaseParams block{};
    // Read from the object and not from the holder, whose setting may have changed since the init.
    block.hdrTransformFlag = object->hdrTransformFlag;
    if (object->uninitAlgo(&block) != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "uninitAlgo failed !");
        return -1;
    }
    // Not reached when uninitAlgo fails, so the object then still counts as initialised.
    object->mIsAlgoInit = false;
    return 0;
}

// Fills both records for one conversion from the holder's settings and the object's stored tables.
// It may return -1 halfway with some blocks allocated and does not free them itself: the caller
// must pass in zeroed records and run ipuHdrConvertReleaseParam on every result.
int ipuHdrConvertPreparedParams(const Holder& holder, FBHdrConvert* object, HDRTransformProcess_InputParams& in,
                                HDRTransformProcess_OutputParams& out) {
    if (object == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "ipuHDRConvert is null!");
        return -1;
    }
    in.hlgGammaTable = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    if (in.hlgGammaTable == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "DIZ_NEW hlgGammaTable failed!");
        return -1;
    }
    in.srgbGammaTable = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    if (in.srgbGammaTable == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "DIZ_NEW srgbGammaTable failed!");
        return -1;
    }
    // The zeroed allocation matters, as just a few metadata fields are set below and the rest are
    // to read as 0.
    auto* meta = static_cast<HdrTransformMetadataHDR*>(
        DIZMemTrace::Native::calloc(1, sizeof(HdrTransformMetadataHDR), __FILE__, __LINE__));
    // Stored in the record before the null test, so the release function finds the block whichever
    // exit is taken afterwards.
    in.Metadatas[0] = meta;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "DIZ_MEM_MALLOC metadata failed!");
        return -1;
    }
    in.imageCoeff = hdrtrans::newTrackedArray<float>(kHdrLightUpCoeffs, __FILE__, __LINE__);
    if (in.imageCoeff == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "DIZ_NEW imageCoeff failed!");
        return -1;
    }
    const int direction = intOf(holder, "ipu_hdrconvert_type");
    const int tmc = intOf(holder, "ipu_hdrtransform_tmc_mode");
    in.renderMode = 0;
    in.APIType = 3;
    // The direction is 0 for HLG to sRGB and 1 for sRGB to HLG, and it also decides below where
    // the gamma tables come from.
    in.transTypeFlag = direction;
    in.tmcModeFlag = tmc;
    in.GammaEnable = intOf(holder, "ipu_hdrtransform_gamma_enable") != 0 ? 1 : 0;
    in.LutEnable = intOf(holder, "ipu_hdrtransform_lut_enable") != 0 ? 1 : 0;
    in.SharpenEnable = intOf(holder, "ipu_hdrtransform_sharpen_enable") != 0 ? 1 : 0;
    in.lightUpEnable = intOf(holder, "ipu_hdrtransform_lightup_enable") != 0 ? 1 : 0;
    in.hlgGammaTableLength = kHdrGammaTableSize;
    in.srgbGammaTableLength = kHdrGammaTableSize;
    in.HDRTransformFlag = object->hdrTransformFlag;
    in.hardWareBuffer = object->mRgba16fBuffer;
    in.hardWareBufferNativeHandle = object->mRgba16fHandle;
    meta->HRCameraMode = intOf(holder, "ipu_hdrtransform_camera_mode");
    meta->LuxIndex = intOf(holder, "ipu_hdrtransform_luxindex");
    meta->FaceInfos.faceNum = intOf(holder, "ipu_hdrtransform_face_num");
    meta->FaceLightRatio = holder->get<float>("ipu_hdrtransform_facelumaratio", 0.0f);
    // A missing zoom key means 1.0, no zoom, unlike the face ratio above, which falls back to 0.
    meta->ZoomFactor = holder->get<float>("ipu_hdrtransform_zoomfactor", 1.0f);
    const std::vector<float> coeff = listOf<float>(holder->getValue("ipu_hdrtransform_image_coeff"));
    // Taken over just when the text holds exactly kHdrLightUpCoeffs numbers. A shorter or longer
    // list is ignored as a whole and the array stays as it was allocated.
    if (coeff.size() == kHdrLightUpCoeffs) std::memcpy(in.imageCoeff, coeff.data(), sizeof(float) * coeff.size());
    out.tmcModeFlag = tmc;
    if (direction == 1) {
        // The way back uses the tables that the last successful HLG to sRGB run left on this
        // object, so that run should come first, on the same registered object.
        std::memcpy(in.hlgGammaTable, object->mHlgGammaTable, sizeof(object->mHlgGammaTable));
        std::memcpy(in.srgbGammaTable, object->mSrgbGammaTable, sizeof(object->mSrgbGammaTable));
    } else if (direction == 0) {
        // The library needs somewhere to write new tables in this direction only. For other
        // directions both pointers stay null, which processLocked tests before copying from them.
        out.hlgDstGammaTable = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
        out.srgbDstGammaTable = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
        if (out.hlgDstGammaTable == nullptr || out.srgbDstGammaTable == nullptr) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "DIZ_NEW failed!");
            return -1;
        }
        const std::vector<int32_t> hlg = listOf<int32_t>(holder->getValue("ipu_hdrtransform_hlggamma_table"));
        const std::vector<int32_t> srgb = listOf<int32_t>(holder->getValue("ipu_hdrtransform_srgbgamma_table"));
        // A longer list would run past the end of the arrays, so it ends the call. A shorter or
        // empty list is accepted and leaves the remaining entries as they were allocated.
        if (hlg.size() > kHdrGammaTableSize || srgb.size() > kHdrGammaTableSize) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "gamma table error !");
            return -1;
        }
        std::copy(hlg.begin(), hlg.end(), in.hlgGammaTable);
        std::copy(srgb.begin(), srgb.end(), in.srgbGammaTable);
    }
    DIZ_LOGD(ALGO_FB_HDR_CONVERT, "CameraMode: %d, faceNum: %d, FaceLightRatio: %f, ZoomFactor: %f, LuxIndex: %d",
             meta->HRCameraMode, meta->FaceInfos.faceNum, static_cast<double>(meta->FaceLightRatio),
             static_cast<double>(meta->ZoomFactor), meta->LuxIndex);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT,
             "APIType: %d, transTypeFlag: %d, tmcModeFlag: %d, lightUpEnable:%d, LutEnable:%d, SharpenEnable:%d, "
             "hlgGammaTable: %p, srgbGammaTable: %p, hardWareBuffer: %p, hdrTransformFlag: %d, timeStamp: %s",
             in.APIType, in.transTypeFlag, in.tmcModeFlag, in.lightUpEnable, in.LutEnable, in.SharpenEnable,
             static_cast<void*>(in.hlgGammaTable), static_cast<void*>(in.srgbGammaTable), in.hardWareBuffer,
             in.HDRTransformFlag, in.timeStamp != nullptr ? in.timeStamp : "");
    return 0;
}

// Serves complete and half-filled records alike, since blocks that were not allocated are null in
// a zeroed record. The metadata came from calloc and goes back through freeNative, the arrays
// through deleteTrackedArray. Handles and the time stamp are not owned by the records and are left
// alone.
void ipuHdrConvertReleaseParam(HDRTransformProcess_InputParams& in, HDRTransformProcess_OutputParams& out) {
    hdrtrans::deleteTrackedArray(in.hlgGammaTable, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(in.srgbGammaTable, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(in.imageCoeff, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(out.hlgDstGammaTable, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(out.srgbDstGammaTable, __FILE__, __LINE__);
    hdrtrans::freeNative(in.Metadatas[0], __FILE__, __LINE__);
}

// A debugging aid that must not disturb the conversion: a missing argument or a failed lock ends
// it without an error. The file name carries size, stride and scanline, which are needed to read
// the raw bytes again.
void ipuHdrConvertDump(const Holder& holder, void* buffer, const char* stamp, const char* label) {
    if (buffer == nullptr || stamp == nullptr || !holder) return;
    DizBufferPlanes view;
    if (camDizBufferLockPlanes(buffer, &view, 51, -1, stepinput::oneEmptyEntry()) != 0) return;
    char name[200];
    std::snprintf(name, sizeof(name), "%shdrConvert_%s_%s_%ux%u_%ux%u_%s.p010",
                  holder->getValue("dump_path").c_str(), label, directionText(intOf(holder, "ipu_hdrconvert_type")),
                  view.width, view.height, view.planes[0].rowStride, view.planes[0].scanline, stamp);
    // Writes while the buffer is still locked, because the plane address is valid just for that
    // time.
    DIZDump::dumpImage(name, view.planes[0].data, view.size);
    camDizBufferUnlock(buffer, nullptr, stepinput::oneEmptyEntry());
}

// Writes the parameters of one call as text next to the picture dump with the same stamp and
// label.
void ipuHdrConvertDumpTxt(const Holder& holder, const HDRTransformProcess_InputParams& in, const char* stamp,
                          const char* label) {
    if (stamp == nullptr || !holder) return;
    char name[200];
    std::snprintf(name, sizeof(name), "%shdrConvert_%s_%s_%s.txt", holder->getValue("dump_path").c_str(), label,
                  directionText(intOf(holder, "ipu_hdrconvert_type")), stamp);
    // Append mode: if two calls get the same name, the second adds its block after the first and
    // overwrites nothing.
    FILE* f = dizfs::fopen(name, "a+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "open file fail :%s", name);
        return;
    }
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "save ipu parametes filename:%s", name);
    std::fprintf(f, "transTypeFlag:%d\nrenderMode:%d\nAPIType:%d\ntmcModeFlag:%d\nGammaEnable:%d\nLutEnable:%d\n"
                    "SharpenEnable:%d\nlightUpEnable:%d\n",
                 in.transTypeFlag, in.renderMode, in.APIType, in.tmcModeFlag, in.GammaEnable, in.LutEnable,
                 in.SharpenEnable, in.lightUpEnable);
    if (in.imageCoeff != nullptr) {
        std::fprintf(f, "imageCoeff:");
        // Same layout as textLine, but for floats, which are cast because variadic calls take
        // doubles.
        for (int i = 0; i < kHdrLightUpCoeffs; ++i)
            std::fprintf(f, i == 0 ? "%f " : ",%f ", static_cast<double>(in.imageCoeff[i]));
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "hlgGammaTableLength:%d\nsrgbGammaTableLength:%d\n", in.hlgGammaTableLength,
                 in.srgbGammaTableLength);
    // The number of values comes from the constant and not from the length field printed above, so
    // the arrays must have full size.
    if (in.hlgGammaTable != nullptr) textLine(f, "hlgGammaTable", in.hlgGammaTable, kHdrGammaTableSize);
    if (in.srgbGammaTable != nullptr) textLine(f, "srgbGammaTable", in.srgbGammaTable, kHdrGammaTableSize);
    if (const HdrTransformMetadataHDR* m = in.Metadatas[0])
        std::fprintf(f, "HRCameraMode: %d\nZoomFactor: %.3f\nfaceNum: %d\nFaceLightRatio: %.3f\nLuxIndex: %d\n",
                     m->HRCameraMode, static_cast<double>(m->ZoomFactor), m->FaceInfos.faceNum,
                     static_cast<double>(m->FaceLightRatio), m->LuxIndex);
    std::fclose(f);
}

namespace {

// Converts the picture in *slot into a new buffer and exchanges the two on success. The caller
// must hold the object's lock and have checked that slot and *slot are not null. After a failure
// *slot is unchanged and still owned by the caller.
int processLocked(const Holder& holder, FBHdrConvert* object, void** slot) {
    char stamp[128] = {};
    // One stamp for the whole call, so that the input picture, the text file and the output
    // picture of one conversion can be matched by name.
    getFormatTime(stamp, sizeof(stamp));
    void* input = *slot;
    InputImage list{};
    Image inImage{};
    list.image = &inImage;
    list.imageNum = 1;
    DizBufferPlanes inView;
    if (camDizBufferLockPlanes(input, &inView, 51, -1, stepinput::oneEmptyEntry()) != 0 ||
        object->prepareImage(&inView, &inImage, nullptr, 0) != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "prepareImage failed!");
        camDizBufferUnlock(input, nullptr, stepinput::oneEmptyEntry());
        return -1;
    }
    std::memcpy(inImage.reserved160, &input, sizeof(input));
    camDizBufferUnlock(input, nullptr, stepinput::oneEmptyEntry());
    void* output = nullptr;
    // The output copies width, height and format from the input, so a conversion changes the pixel
    // values but not the layout asked for.
    if (DIZMemTrace::HardwareBuff::allocate(inView.width, inView.height, inView.format, &output, 0x20003, __FILE__,
                                            __LINE__) != 0 ||
        output == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "outputBuffer DIZ_MEM_HARDWARE_ALLOCATE failed !");
        return -1;
    }
    const int direction = intOf(holder, "ipu_hdrconvert_type");
    HDRTransformProcess_InputParams in{};
    HDRTransformProcess_OutputParams out{};
    Image outImage{};
    // Starts as a failure and becomes 0 at a single place, after processImage succeeded, so each
    // failing branch below can simply fall through to the cleanup.
    int result = -1;
    DizBufferPlanes outView;
    // prepareImage is tried only if the lock gave a view.
    const bool prepared = hdrtrans::lockedView(output, outView, 51) &&
                          object->prepareImage(&outView, &outImage, nullptr, 0) == 0;
    std::memcpy(outImage.reserved160, &output, sizeof(output));
    if (!prepared) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "prepareImage failed!");
    } else {
        in.inputNativeHandle = camDizBufferGetHandle(input, stepinput::oneEmptyEntry());
        // Points at the local array above, so the record must not be used after this function
        // returns.
        in.timeStamp = stamp;
        out.outputNativeHandle = camDizBufferGetHandle(output, stepinput::oneEmptyEntry());
        if (ipuHdrConvertPreparedParams(holder, object, in, out) != 0) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "ipuHdrConvertPreparedParams failed !");
        } else {
            // Dumped after the parameters are ready and before processing, so the files show what
            // the library is given even if it then fails.
            if (dumpOn(holder)) {
                ipuHdrConvertDump(holder, input, stamp, "input");
                ipuHdrConvertDumpTxt(holder, in, stamp, "input");
            }
            if (object->processImage(&list, &outImage, &in, &out, nullptr, TIME_PROCESS_NONE) != 0) {
                DIZ_LOGE(ALGO_FB_HDR_CONVERT, "processImage failed !");
            } else {
                if (dumpOn(holder)) ipuHdrConvertDump(holder, output, stamp, "output");
                // Stores the new tables on the object, from where the sRGB to HLG direction reads
                // them. They have to be saved here because the release below frees them.
                if (direction == 0 && out.hlgDstGammaTable != nullptr && out.srgbDstGammaTable != nullptr) {
                    std::memcpy(object->mHlgGammaTable, out.hlgDstGammaTable, sizeof(object->mHlgGammaTable));
                    std::memcpy(object->mSrgbGammaTable, out.srgbDstGammaTable, sizeof(object->mSrgbGammaTable));
                }
                result = 0;
            }
        }
    }
    // Reached by success and by each failure after the output was allocated. The earlier returns
    // need no such call, as the records do not exist yet.
    ipuHdrConvertReleaseParam(in, out);
    if (result != 0) {
        DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
        return -1;
    }
    // Exactly one of the two buffers is released per run: the input here after success, the output
    // above after a failure. Any copy of the old pointer kept by a caller is invalid from now on.
    DIZMemTrace::HardwareBuff::release(input, __FILE__, __LINE__);
    *slot = output;
    return 0;
}

}  // namespace
}  // namespace android

using android::FBHdrConvert;
using android::Holder;

// Creates the object for a holder, or keeps the one it already has, so calling it twice is
// allowed. It returns 0 once an object exists and its library is loaded.
int ipuHdrConvertRegister(std::shared_ptr<android::DIZParamsHolder> holder) {
    android::AutoTimeCalculater timer("ipuHdrConvertRegister");
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertRegister E");
    // Every exit logs its "X" line, the refusals included.
    if (!holder) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertRegister X");
        return -1;
    }
    android::Locked held = android::lockObject(holder);
    // The object's lock is held until the return, so a retried init cannot overlap with a
    // conversion on another thread.
    if (held.object != nullptr) {
        // Loaded and initialised before: kept; a second load and init would leave the first ones unreleased.
        if (!held.object->mIsAlgoInit) android::ipuHdrConvertInit(holder, held.object);
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertRegister X, object %p reused", static_cast<void*>(held.object));
        return 0;
    }
    FBHdrConvert* object = android::hdrtrans::newTracked<FBHdrConvert>(__FILE__, __LINE__);
    if (object == nullptr) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertRegister X");
        return -1;
    }
    if (int ret = object->loadAlgoAPI(android::kPortraitHdrTransformLib, android::kPortraitHdrTransformAlgo);
        ret != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "loadAlgoAPI failed! ret = %d", ret);
        // Deleted directly and not through forget(), since the object has not been entered in the
        // live map yet.
        android::hdrtrans::deleteTracked(object, __FILE__, __LINE__);
        holder->setValue(android::kObjectKey, "0");
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertRegister X");
        return -1;
    }
    {
        // Entered in the map before its address is put in the holder. The other way round, a call
        // reading the key in between would find an unknown address and ignore it.
        std::lock_guard<std::mutex> g(android::gLiveMutex);
        android::gLive.emplace(object, std::make_shared<std::mutex>());
    }
    holder->setValue(android::kObjectKey, std::to_string(reinterpret_cast<uintptr_t>(object)));
    // The result does not change the return value. If the init fails, the object stays registered
    // without its flag, ipuHdrConvertProcess refuses it, and another register call tries the init
    // again.
    android::ipuHdrConvertInit(holder, object);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertRegister X");
    return 0;
}

// On success *buffer points at a different buffer from before, so the caller must go on with the
// new pointer. On -1 it keeps its old one.
int ipuHdrConvertProcess(std::shared_ptr<android::DIZParamsHolder> holder, void** buffer) {
    android::AutoTimeCalculater timer("ipuHdrConvertProcess");
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertProcess E");
    android::Locked held = android::lockObject(holder);
    // The object is tested first, as its flag is read last in the same condition. A null holder
    // ends here too, since lockObject gives an empty result for it.
    if (held.object == nullptr || buffer == nullptr || *buffer == nullptr || !held.object->mIsAlgoInit) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "ipuHDRConvert or input buffer params is null!");
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertProcess X, ret = %d", -1);
        return -1;
    }
    // held stays in scope across this call, so conversions on one object run one after another,
    // while different objects do not block each other.
    const int result = android::processLocked(holder, held.object, buffer);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertProcess X, ret = %d", result);
    return result;
}

// Takes the object apart in the reverse order of registering. The wait in lockObject lets a
// running conversion finish first. A holder without a live object is no error and also gives 0.
int ipuHdrConvertUnregister(std::shared_ptr<android::DIZParamsHolder> holder) {
    android::AutoTimeCalculater timer("ipuHdrConvertUnregister");
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertUnregister E");
    android::Locked held = android::lockObject(holder);
    if (held.object != nullptr) {
        // The handle is closed while the library is still loaded, because uninitAlgo calls into
        // it. Its result is not used, so the unload follows in any case.
        android::ipuHdrConvertUninit(held.object);
        held.object->unLoadAlgoAPI();
        FBHdrConvert* object = held.object;
        // held still owns a reference to the mutex, so unlocking it at the end works although the
        // map entry is gone. held.object must not be used after this line.
        android::forget(object);
        // Later calls with this holder then find no object, and a new register call creates a
        // fresh one.
        holder->setValue(android::kObjectKey, "0");
    }
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "ipuHdrConvertUnregister X");
    return 0;
}
