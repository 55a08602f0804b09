/*
 * Runs a vendor remosaic engine that is loaded at run time and replaces the buffer of input frame
 * 0 with the engine's output. Register allocates the function table, binds the library's symbols,
 * then reads the parameter table and two calibration blocks. Process initialises the engine if it
 * is not yet up, hands it the frame's gains and focus position and runs it; unregister takes the
 * engine down, closes the library and frees the table. These steps share file-level globals: the
 * table pointer tells whether the library is registered, one flag whether calibration is loaded,
 * another whether the engine is up.
 */
#include "remosaic/samsung/samRemosaic.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

using RemosaicInitFn = void (*)(remosaic::InitRecord*);
using RemosaicGainmapFn = int (*)(const unsigned char*, int, const unsigned char*, int, int);
using RemosaicParamSetFn = void (*)(remosaic::ParamRecord*);
using RemosaicGainSetFn = void (*)(remosaic::GainRecord*);
using RemosaicProcessFn = int (*)(void*, unsigned int, void*, unsigned int);
using RemosaicDeinitFn = void (*)();

// Zeroed by register and filled by samRemosaicLoadLib, which stores handle last, once all six
// symbols are bound. A set handle therefore means that the function pointers are set too.
struct RemosaicLib {
    void* handle;
    RemosaicInitFn init;
    RemosaicGainmapFn gainmapGen;
    RemosaicParamSetFn paramSet;
    RemosaicGainSetFn gainSet;
    RemosaicProcessFn process;
    RemosaicDeinitFn deinit;
};

namespace {

constexpr const char* kLibrary = "/odm/lib64/libremosaic_wrapper.so";
constexpr const char* kParamsKey = "com.tavro.diz.params.remosaic_init_config";
constexpr int kRaw16 = DIZ_FMT_RAW16;
constexpr int kRaw10 = DIZ_FMT_RAW10;

RemosaicLib* gRemosaicLib = nullptr;
// Set once both calibration blocks are copied; initRemosaicLibrary refuses to start the engine
// without it.
bool gOtpLoaded = false;
// True from the end of an engine init until the matching deinit, which keeps the two calls paired.
bool gInited = false;
uint32_t gInitWidth = 0, gInitHeight = 0;
uint8_t gCrosstalk[remosaic::kCrosstalkBytes] = {};
uint8_t gOtp[remosaic::kOtpBytes] = {};
// This pointer and the tag map below are borrowed from the data given to register; nothing here
// frees them.
camera_metadata* gStaticMeta = nullptr;
DIZVendorTagMap* gTagMap = nullptr;
// CPU mask read at register and put back after a frame that ran under a different one.
int gRegisterCores = 255;
RemosaicJsonParams gParams;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

// Counts tightly packed pixels without row padding: RAW10 keeps four pixels in five bytes, so
// 4000x3000 gives 15,000,000 bytes, against 24,000,000 for RAW16. Another format gives 0, which
// samRemosaicProcess treats as an error. The arithmetic is 32-bit, so w * h * 5 is exact up to
// 858,993,459 pixels.
uint32_t frameBytes(int format, uint32_t w, uint32_t h) {
    if (format == kRaw10) return w * h * 5 / 4;
    if (format == kRaw16) return w * h * 2;
    return 0;
}

// A tag of at least need bytes copied into out; false when absent or shorter.
bool copyBlock(const char* name, uint8_t* out, size_t need) {
    void* value = nullptr;
    size_t count = 0, element = 0;
    if (gStaticMeta == nullptr || gTagMap == nullptr ||
        DIZMetadata::getMetadata(gStaticMeta, *gTagMap, name, &value, &count, &element) != 0 ||
        value == nullptr || count * element < need)
        return false;
    // A longer tag is accepted too; just its first need bytes are taken.
    std::memcpy(out, value, need);
    return true;
}

// The bytes of a frame tag: its address and size in bytes (0 when absent).
size_t tagBytes(AlgoProcessData* data, const char* name, const uint8_t** value) {
    void* v = nullptr;
    size_t count = 0, element = 0;
    *value = nullptr;
    if (data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], *data->vendorTagMap, name, &v, &count, &element) != 0 ||
        v == nullptr)
        return 0;
    *value = static_cast<const uint8_t*>(v);
    return count * element;
}

// Both records start zeroed, so a tag that is absent or too short sends zeros to the engine
// instead of the previous frame's values.
void setEngineValues(AlgoProcessData* data) {
    remosaic::ParamRecord param{};
    const uint8_t* v = nullptr;
    size_t bytes = tagBytes(data, "com.tavro.fcell.awb.gain", &v);
    // Takes one gain per complete 4-byte element, at most four: a 10-byte tag fills two gains and
    // leaves the other two at 0. The memcpy avoids any demand on the alignment of the tag's data.
    for (size_t i = 0; i < 4 && (i + 1) * 4 <= bytes; ++i) {
        uint32_t gain = 0;
        std::memcpy(&gain, v + 4 * i, 4);
        param.awbGain[i] = uint16_t(gain);
    }
    bytes = tagBytes(data, "com.tavro.fcell.af.pos", &v);
    if (bytes >= 4) std::memcpy(&param.afPosition, v, 4);
    gRemosaicLib->paramSet(&param);

    remosaic::GainRecord gain{};
    bytes = tagBytes(data, "com.tavro.fcell.ae.gain", &v);
    // Two bytes are read at offset 0 and two at offset 4, so the tag has to reach byte 6.
    if (bytes >= 6) {
        std::memcpy(&gain.gain0, v, 2);
        std::memcpy(&gain.gain1, v + 4, 2);
        // The cast keeps the product unsigned: two 16-bit values would otherwise be multiplied as
        // int, which 65535 * 65535 overflows. The low 16 bits are stored, so gains of 16 and 4
        // give 64.
        gain.total = uint16_t(uint32_t(gain.gain0) * gain.gain1);
    }
    gRemosaicLib->gainSet(&gain);
}

// The pointer goes back to null because the other functions test it to see whether the library is
// registered.
void freeLib() {
    DIZMemTrace::Native::free(gRemosaicLib, dizBaseName(__FILE__), __LINE__);
    gRemosaicLib = nullptr;
}

}  // namespace

bool readRemosaicJsonParams(RemosaicJsonParams& params) {
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(kParamsKey, &count);
    DIZ_LOGI(ALGO_REMOSAIC, "json meta count:%lu, size is %lu, int32 size is %lu", (unsigned long)count,
             (unsigned long)sizeof(RemosaicJsonParams), (unsigned long)sizeof(int32_t));
    // The count must match exactly: the copy below fills the whole array, and the lookups address
    // it by fixed offsets.
    if (values == nullptr || count != size_t(RemosaicJsonParams::kCount)) {
        DIZ_LOGE(ALGO_REMOSAIC, "remosaic json para get failed !!!");
        return false;
    }
    std::memcpy(params.v, values, sizeof(params.v));
    return true;
}

// Engine init runs synchronously inside initRemosaicLibrary, so there is nothing pending here and
// the result is 0 at once.
int waitRemosaicInitDone() {
    DIZ_LOGI(ALGO_REMOSAIC, "wait remosaic init done - err %d", 0);
    return 0;
}

int samRemosaicLoadLib() {
    DIZ_LOGI(ALGO_REMOSAIC, "remosaicLoadLib E");
    if (gRemosaicLib == nullptr) {
        DIZ_LOGE(ALGO_REMOSAIC, "gRemosaicLib is null!");
        return -1;
    }
    // RTLD_NODELETE keeps the library mapped after dlclose, so its static data survives an
    // unregister and a later register.
    void* handle = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* error = dlerror();
        DIZ_LOGE(ALGO_REMOSAIC, "dlopen failed, %s", error != nullptr ? error : "");
        return -1;
    }
    // Pairs each symbol name with the address of its table entry, so that one loop can bind and
    // check them all.
    struct Bind {
        const char* symbol;
        void** slot;
    } const binds[] = {
        {"remosaic_init", reinterpret_cast<void**>(&gRemosaicLib->init)},
        {"remosaic_gainmap_gen", reinterpret_cast<void**>(&gRemosaicLib->gainmapGen)},
        {"remosaic_process_param_set", reinterpret_cast<void**>(&gRemosaicLib->paramSet)},
        {"remosaic_process_gain_set", reinterpret_cast<void**>(&gRemosaicLib->gainSet)},
        {"remosaic_process", reinterpret_cast<void**>(&gRemosaicLib->process)},
        {"remosaic_deinit", reinterpret_cast<void**>(&gRemosaicLib->deinit)},
    };
    for (const Bind& b : binds) {
        *b.slot = dizfs::dlsym(handle, b.symbol);
        if (*b.slot != nullptr) continue;
        const char* error = dlerror();
        DIZ_LOGE(ALGO_REMOSAIC, "load %s failed, %s", b.symbol, error != nullptr ? error : "");
        // The error text is fetched before this call, since dlclose may replace it. Entries bound
        // so far stay in the table, which register then frees.
        dizfs::dlclose(handle);
        return -1;
    }
    gRemosaicLib->handle = handle;
    DIZ_LOGI(ALGO_REMOSAIC, "remosaicLoadLib X");
    return 0;
}

// Returns 1 on success and 0 when a block is missing, the reverse of the neighbouring functions.
// Register ignores the result; gOtpLoaded carries it to initRemosaicLibrary.
int readEeppromOTPInfo(AlgoProcessData* data) {
    if (data != nullptr) gTagMap = data->vendorTagMap;
    if (!copyBlock("com.tavro.fcell.crosstalk.data", gCrosstalk, sizeof(gCrosstalk))) {
        DIZ_LOGE(ALGO_REMOSAIC, "remosaic crosstalk data not in static metadata ");
        return 0;
    }
    if (!copyBlock("com.tavro.fcell.otp.data", gOtp, sizeof(gOtp))) {
        DIZ_LOGE(ALGO_REMOSAIC, "remosaic otp data not in static metadata ");
        return 0;
    }
    gOtpLoaded = true;
    return 1;
}

int samRemosaicRegister(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_REMOSAIC, "samRemosaicRegister E");
    gOtpLoaded = false;
    if (gRemosaicLib != nullptr) {
        DIZ_LOGI(ALGO_REMOSAIC, "remosaicRegister X");
        return 0;
    }
    gRemosaicLib =
        static_cast<RemosaicLib*>(DIZMemTrace::Native::malloc(sizeof(RemosaicLib), dizBaseName(__FILE__), __LINE__));
    if (gRemosaicLib == nullptr) {
        DIZ_LOGE(ALGO_REMOSAIC, "gRemosaicLib DIZ_MEM_MALLOC fail!");
        return -1;
    }
    // malloc leaves the memory undefined; zeroing it makes a null handle mean that no library is
    // open.
    std::memset(gRemosaicLib, 0, sizeof(RemosaicLib));
    if (samRemosaicLoadLib() != 0) {
        DIZ_LOGE(ALGO_REMOSAIC, "samRemosaicLoadLib fail!");
        // Freeing the table also clears the pointer, so the next register tries to load again
        // instead of returning early.
        freeLib();
        return -1;
    }
    // A failed read does not stop the register; gParams then keeps what it held before.
    readRemosaicJsonParams(gParams);
    // Has to be set before readEeppromOTPInfo, whose copyBlock calls read the static metadata
    // through this pointer.
    gStaticMeta = data != nullptr ? data->staticMetadata : nullptr;
    gRegisterCores = DIZCmdThread::getCpuCores();
    readEeppromOTPInfo(data);
    DIZ_LOGI(ALGO_REMOSAIC, "remosaicRegister X");
    return 0;
}

// Brings the engine up for one size and camera column. Returns 0 when it is up and -22 when the
// arguments or the loaded state do not allow it.
int initRemosaicLibrary(RemosaicInitParam param) {
    DIZTraceScope trace("initRemosaicLibrary E");
    DIZ_LOGI(ALGO_REMOSAIC, "initRemosaicLibrary E ");
    if (param.width == 0 || param.height == 0 || !gOtpLoaded || gRemosaicLib == nullptr) {
        DIZ_LOGE(ALGO_REMOSAIC, "invalid param %dx%d, %d", param.width, param.height, int(gOtpLoaded));
        return -22;
    }
    if (gInited) {
        if (uint32_t(param.width) == gInitWidth && uint32_t(param.height) == gInitHeight) {
            DIZ_LOGI(ALGO_REMOSAIC, "remosaic inited");
            return 0;
        }
        DIZ_LOGI(ALGO_REMOSAIC, "size changed %dx%d->%dx%d, deinit", int(gInitWidth), int(gInitHeight), param.width,
                 param.height);
        gRemosaicLib->deinit();
        // Cleared before the column check, so that a refusal there leaves the engine marked as
        // down and a later call does not deinit it twice.
        gInited = false;
    }
    // Negative ids have no parameter column either.
    if (!RemosaicJsonParams::hasColumn(param.cameraId)) {
        DIZ_LOGE(ALGO_REMOSAIC, "invalid sensorId");
        return -22;
    }
    const int n = param.cameraId;
    if (param.useTableSize != 0) {
        // The table holds width and height side by side for each camera: id 2 reads offsets 4 and
        // 5 from kFrameSize. param is a by-value copy, so the caller's size is unchanged.
        param.width = gParams.v[RemosaicJsonParams::kFrameSize + 2 * n];
        param.height = gParams.v[RemosaicJsonParams::kFrameSize + 2 * n + 1];
    }
    remosaic::InitRecord record{};
    record.width = param.width;
    record.height = param.height;
    for (int k = 0; k < 4; ++k) record.engineValue[k] = gParams.engineValue(k, n);
    record.raw10Output = gParams.raw10Output(n);
    record.cameraId = n;
    gRemosaicLib->init(&record);
    // Runs after init and needs both calibration blocks. A failure is logged, yet the engine still
    // counts as initialised.
    if (gRemosaicLib->gainmapGen(gCrosstalk, int(sizeof(gCrosstalk)), gOtp, int(sizeof(gOtp)), 0) != 0)
        DIZ_LOGE(ALGO_REMOSAIC, "remosaic gainmap fail!");
    gInited = true;
    gInitWidth = uint32_t(param.width);
    gInitHeight = uint32_t(param.height);
    DIZ_LOGI(ALGO_REMOSAIC, "initRemosaicLibrary X ");
    return 0;
}

int samRemosaicProcess(AlgoProcessData* data) {
    DIZTraceScope trace("samRemosaicProcess");
    DIZ_LOGI(ALGO_REMOSAIC, "samRemosaicProcess E ");
    AutoTimeCalculater timer("samRemosaicProcess", 0, 0);
    if (data == nullptr || gRemosaicLib == nullptr) {
        DIZ_LOGE(ALGO_REMOSAIC, "remosaic not registered");
        return -1;
    }
    const int n = data->cameraId;
    // An id without a column must not index the table; its crop size becomes 0, which switches the
    // crop hint off below.
    const bool column = RemosaicJsonParams::hasColumn(n);
    const int32_t cropW = column ? gParams.v[RemosaicJsonParams::kCropSize + 2 * n] : 0;
    const int32_t cropH = column ? gParams.v[RemosaicJsonParams::kCropSize + 2 * n + 1] : 0;

    void* input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes in;
    in.reset();
    if (input == nullptr || camDizBufferLockPlanes(input, in, 51, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_REMOSAIC, "lock input buffer failed");
        return -1;
    }
    DIZ_LOGI(ALGO_REMOSAIC, "buffer widthxheight is %dx%d, format %d", int(in.width), int(in.height), int(in.format));
    int result = 0;
    void* output = nullptr;
    bool bound = false;
    const int format = int(in.format);
    // From here on errors go into result instead of returning, because the locked input has to
    // reach the unlock at the end.
    if (data->logicMeta[0] == nullptr) {
        DIZ_LOGE(ALGO_REMOSAIC, "metaAddr is NULL");
        result = -22;
    } else if (format != kRaw16 && format != kRaw10) {
        DIZ_LOGE(ALGO_REMOSAIC, "format:%d not support", format);
        result = -22;
    }
    if (result == 0) {
        waitRemosaicInitDone();
        if (!gInited) {
            DIZ_LOGI(ALGO_REMOSAIC, "image size %dx%d", int(in.width), int(in.height));
            result = initRemosaicLibrary(RemosaicInitParam{0, n, int32_t(in.width), int32_t(in.height)});
            if (result != 0) DIZ_LOGE(ALGO_REMOSAIC, "init failed, result:%d", result);
        }
    }
    if (result == 0) {
        // Publishes the crop only if it is set and differs from the buffer: a 4000x3000 crop of a
        // 4096x3072 buffer writes both keys, equal sizes write none.
        if (data->pParamsHolder != nullptr && cropW != 0 && cropH != 0 && (uint32_t(cropW) != in.width || uint32_t(cropH) != in.height)) {
            data->pParamsHolder->setValue("crop_width", std::to_string(cropW));
            data->pParamsHolder->setValue("crop_height", std::to_string(cropH));
            DIZ_LOGI(ALGO_REMOSAIC, "crop size %dx%d", cropW, cropH);
        }
        const int wanted = gParams.v[RemosaicJsonParams::kCoreSet];
        if (wanted != gRegisterCores) {
            DIZCmdThread::bindCpuCores(wanted);
            // Remembers that the mask was changed, so that the end of the function restores it on
            // success and failure alike.
            bound = true;
            DIZ_LOGI(ALGO_REMOSAIC, "bind cpu cores current:0x%x lastCpuMask:0x%x, adjustCpuMask:0x%x",
                     DIZCmdThread::getCpuCores(), gRegisterCores, wanted);
        }
        // Must precede the process call, which receives just the two buffers and their sizes.
        setEngineValues(data);
        // The packed size must fit the locked plane.
        const uint32_t srcSize = frameBytes(format, in.width, in.height);
        if (in.planes[0].data == nullptr || srcSize == 0 || srcSize > in.size) {
            DIZ_LOGE(ALGO_REMOSAIC, "src buffer err:%lu", (unsigned long)srcSize);
            result = -22;
        } else {
            // Follows the same table flag that init passed to the engine, so the buffer format and
            // the engine's output agree.
            const int outFormat = column ? (gParams.raw10Output(n) != 0 ? kRaw10 : kRaw16) : format;
            DizBufferPlanes out;
            out.reset();
            if (DIZMemTrace::HardwareBuff::allocate(in.width, in.height, uint32_t(outFormat), &output, 0x20003,
                                                    "remosaicOutput", dizBaseName(__FILE__), __LINE__) != 0 ||
                output == nullptr) {
                // The cleanup below goes by this pointer; null stops it from unlocking and
                // releasing a buffer that was not obtained.
                output = nullptr;
                DIZ_LOGE(ALGO_REMOSAIC, "dst buffer err:%lu", 0UL);
                result = -1;
            } else if (camDizBufferLockPlanes(output, out, 48, -1, attrs()) != 0) {
                DIZ_LOGE(ALGO_REMOSAIC, "dst buffer err:%lu", 0UL);
                // Released here because the common cleanup would first unlock a buffer whose lock
                // has failed.
                DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
                output = nullptr;
                result = -1;
            } else {
                const uint32_t dstSize = frameBytes(outFormat, out.width, out.height);
                if (out.planes[0].data == nullptr || dstSize == 0 || dstSize > out.size) {
                    DIZ_LOGE(ALGO_REMOSAIC, "dst buffer err:%lu", (unsigned long)dstSize);
                    result = -1;
                } else {
                    result = gRemosaicLib->process(in.planes[0].data, srcSize, out.planes[0].data, dstSize);
                    if (result != 0) DIZ_LOGE(ALGO_REMOSAIC, "remosaic process failed, result:%d", result);
                }
            }
        }
    }
    if (data->pParamsHolder != nullptr) {
        // A missing key reads as 0, so the hint depends on the table alone unless the watermark
        // option is on. It is written whatever the result is.
        if (data->pParamsHolder->get<int>("watermark_makeup_enable", 0) == 0 &&
            gParams.v[RemosaicJsonParams::kHwRotate] != 0)
            data->pParamsHolder->setValue("use_hw_jpeg_rotate", "1");
    }
    camDizBufferUnlock(input, 0, attrs());
    if (output != nullptr) {
        camDizBufferUnlock(output, 0, attrs());
        // Ownership changes hands on success: the old input is released and the frame's slot takes
        // the output. On failure the slot keeps its input and the output is released instead.
        if (result == 0) {
            DIZMemTrace::HardwareBuff::release(input, dizBaseName(__FILE__), __LINE__);
            data->dizInputBuff[0].imageBuffer = output;
        } else {
            DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        }
    }
    if (bound) {
        DIZCmdThread::bindCpuCores(gRegisterCores);
        DIZ_LOGI(ALGO_REMOSAIC, "restore cpu cores mask:%x", DIZCmdThread::getCpuCores());
    }
    DIZ_LOGI(ALGO_REMOSAIC, "samRemosaicProcess X, result:%d", result);
    return result;
}

int samRemosaicUnregister(AlgoProcessData*) {
    if (gRemosaicLib != nullptr) {
        waitRemosaicInitDone();
        if (gInited) {
            // The order matters: deinit is code inside the library, so it runs before dlclose, and
            // the handle lives in the table, so the table is freed last.
            gRemosaicLib->deinit();
            gInited = false;
        }
        if (gRemosaicLib->handle != nullptr) dizfs::dlclose(gRemosaicLib->handle);
        freeLib();
    }
    gOtpLoaded = false;
    DIZ_LOGI(ALGO_REMOSAIC, "samRemosaicUnregister X!");
    return 0;
}

}  // namespace android
