// Gallery-edit face edit: file state, record initialisation, register and unregister.
#include "RodoDadeRevaraZUV.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "FaceEditState.h"
#include "dizcommon/DIZRecordRelease.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "FbIpuEgl.h"
#include "hwbuffer2oes/TexConvertIPU.h"
#include "faceinfo/FaceShared.h"
#include "glue/DIZGlueEntries.h"

namespace android {
namespace faceedit {

// The one request record that both services work on. Register fills it, and the service calls get
// its address rather than the holder. Its holder and input image pointers are borrowed from the
// caller, while pSnapFaceInfo and pLocalHDRMeta are blocks allocated in initAlgoProcessData and
// released in freeAlgoProcessData.
AlgoProcessData gl_algoProcessData;
// Held by register and unregister while they touch the state around it. It is a plain,
// non-recursive mutex, so nothing called between lock and unlock may enter either function again.
pthread_mutex_t gl_InitMutex = PTHREAD_MUTEX_INITIALIZER;
// This flag and gl_isFBInit turn true only when the matching service registered with status 0. An
// unregister that fails leaves its flag true, so the next unregister tries that service again.
bool gl_isFFDInit = false;
bool gl_isFBInit = false;
SensorNameTable gl_sensorName = {};
EglEnv gl_eglEnv = {};
TexConvertData* gl_texConvertHandle = nullptr;
// The same handle as dizInputBuff[0].imageBuffer of the record. Both are set together in
// initAlgoProcessData and dropped together in unregister.
void* gl_hwBufferNv21 = nullptr;
// Stays -1 until the first face beauty registration has run.
int32_t gl_iFaceBeautyVersion = -1;
char gl_recordSensorName[32] = {};
int32_t gl_fbStrategy = 0;

namespace {

constexpr const char* kVersion = "v1.0.26";
constexpr const char* kConfigFolder = "/odm/etc/camera/config/";
constexpr const char* kConfigName = "tavro_camera_diz_config";
constexpr const char* kSensorNameKey = "com.tavro.diz.turbohdr.sensorName";
constexpr const char* kShaderFolder = "/mnt/wexa/shader/fb_binary/";
constexpr int kBuiltInBeautyParams[kBeautyParamCount] = {30, 30, 0, 0, 30, 30, 30, 30, 0, 0, 0, 0, 0, 30};

// At exit the record does not release the caller's holder or image, nor its blocks: the host's
// memory trace may already be gone then.
struct RecordGuard {
    // gRecordGuard is defined after gl_algoProcessData in the same file, so at exit it is
    // destroyed first. The record's own destructor then finds null pointers and a frame count of
    // 0. Moving the guard above the record would reverse that order.
    ~RecordGuard() {
        AlgoProcessData& r = gl_algoProcessData;
        r.pParamsHolder = nullptr;
        r.dizInputBuff[0].imageBuffer = nullptr;
        r.frameNum = 0;
        r.pRearDepthInfo = nullptr;
        r.pSnapFaceInfo = nullptr;
        r.pLocalHDRMeta = nullptr;
        r.pFaceSkinMaskCopy = nullptr;
    }
} gRecordGuard;

enum class KeyKind { Int, Float, IntArray };

// Holder keys with a default, in the order they are written.
struct DefaultKey {
    const char* key;
    KeyKind kind;
    // Null only for the IntArray entry, whose values come from kBuiltInBeautyParams. The Int and
    // Float branches of writeDefault do use the name.
    const char* defaultName;
};
// A new key needs only a row here, because initAlgoProcessData walks the table. Rows fill gaps
// when the caller named a sensor and overwrite the caller's values when it did not.
constexpr DefaultKey kDefaultKeys[] = {
    {"input_cap_mode", KeyKind::Int, "default_capMode"},
    {"camera_id", KeyKind::Int, "default_cameraID"},
    {"face_beauty_logic_camera_id", KeyKind::Int, "default_logicCameraID"},
    {"face_beauty_strategy", KeyKind::Int, "default_fbStrategy"},
    {"jpeg_real_orientation", KeyKind::Int, "default_orientation"},
    {"zoom_ratio", KeyKind::Float, "default_zoomRation"},
    {"face_beauty_type", KeyKind::Int, "default_faceBeauty_type"},
    {"custom_beauty_param", KeyKind::IntArray, nullptr},
    {"input_face_beauty_level", KeyKind::Int, "default_faceBeauty_level"},
    {"input_aimekeup_state", KeyKind::Int, "default_aiMakeup_state"},
    {"face_info_color_temperature", KeyKind::Int, "default_cct"},
    {"face_info_iso", KeyKind::Int, "default_iso"},
    {"face_info_face_luma_ratio", KeyKind::Float, "default_faceLuma_ratio"},
    {"face_info_face_luma", KeyKind::Int, "default_faceLuma"},
};

// Keys written at every registration; asBool writes "1"/"0" for a non-zero/zero default.
struct FixedKey {
    const char* key;
    const char* defaultName;
    bool asBool;
};
// Unlike kDefaultKeys, these rows replace whatever the caller stored, with or without a sensor
// name.
constexpr FixedKey kFixedKeys[] = {
    {"is_diz_parallel_mode", "default_parallel_model", true},
    {"group_photo_on_off", "default_group_photo", false},
    {"faceinfo_serial_process", "default_faceinfo_serial_process", true},
    {"copied_base_frame_index", "default_copied_baseFrameId", false},
    {"job_l1_boost", "default_deferJob_L1Boost_enable", true},
    {"is_single_jpeg_from_3rd_app", "default_jpegFrom_3rdAPP", true},
    {"mirror_enable", "default_picture_mirror", false},
    {"10bits_enable", "default_10bit_enable", true},
    {"rearSelfMode", "default_rear_self_mode", false},
    {"flash_status", "default_flash_state", false},
    {"is_fb_stride_need_aligment", "default_stride_need_align", true},
    {"face_beauty_index", "default_FB_index", false},
    {"face_beauty_enable", "default_FB_enable", false},
    {"makeup_value", "default_makeup_value", false},
    {"support_makeup", "default_support_maskup", true},
    {"makeup_type", "default_makeup_type", false},
};

void writeDefault(DIZParamsHolder& h, const DefaultKey& k) {
    switch (k.kind) {
        case KeyKind::Int:
            h.set<int>(k.key, faceinfo::defaultInt(k.defaultName));
            break;
        case KeyKind::Float: {
            char text[32];
            // The float is stored as text with six decimals, so 1.5 becomes "1.500000".
            std::snprintf(text, sizeof text, "%f", static_cast<double>(faceinfo::defaultFloat(k.defaultName)));
            h.setValue(k.key, text);
            break;
        }
        case KeyKind::IntArray:
            h.setValue(k.key, DIZParamsHolder::Converter<int>::array2str(kBuiltInBeautyParams, kBeautyParamCount));
            break;
    }
}

// Writes the default of an int key when absent, then forces it to the default when it differs.
int forcedDefault(DIZParamsHolder& h, const char* key, const char* defaultName) {
    // The key's row in kDefaultKeys has been handled before either call, so a value is already
    // present. With a default of 0, a caller's camera_id of 3 is rewritten to 0, and the record
    // gets 0 as well.
    const int def = faceinfo::defaultInt(defaultName);
    if (h.get<int>(key, def) != def) h.set<int>(key, def);
    return def;
}

// The flag picks the type and size is only reported to the memory trace, so the two must agree:
// true goes with sizeof(LocalHDRData), false with sizeof(SnapFaceInfo). The caller casts the
// result back to that same type. A failed allocation gives null and leaves no trace entry.
void* newTrackedBlock(size_t size, bool localHdr) {
    void* block = localHdr ? static_cast<void*>(new (std::nothrow) LocalHDRData())
                           : static_cast<void*>(new (std::nothrow) SnapFaceInfo());
    if (block != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, size, dizBaseName(__FILE__), __LINE__));
    return block;
}

// The handle input_image_data names, when it is a live host buffer.
void* liveBuffer(long handle) {
    void* buffer = reinterpret_cast<void*>(handle);
    // The handle is a plain number from the holder, so it is looked up in the trace's table of
    // hardware buffers before anything uses it as a pointer.
    if (!DIZMemTrace::isAllocated(buffer, DIZMemTrace::Kind::HardwareBuff)) return nullptr;
    return buffer;
}

void logSensorNames() {
    DIZ_LOGI(ALGO_FACEBEAUTY, "gl_sensorName.count = %d", static_cast<int>(gl_sensorName.count));
    // Bounded by the slot count as well as by count, so the loop stays inside names whatever count
    // says.
    for (uint32_t i = 0; i < gl_sensorName.count && i < SensorNameTable::kSlots; ++i)
        DIZ_LOGI(ALGO_FACEBEAUTY, "idx / count = %d / %d, gl_sensorName = %s", static_cast<int>(i),
                 static_cast<int>(gl_sensorName.count), gl_sensorName.names[i]);
}

// Face information on its own, as both init types do it.
int registerFaceInfo(const std::shared_ptr<DIZParamsHolder>& holder) {
    int status = 0;
    // A repeated registration answers 0 without calling the service again. This lets a caller
    // register with init type 0 first and with type 1 later.
    if (gl_isFFDInit) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "faceinfo have been inited, gl_isFFDInit=%d", gl_isFFDInit);
        return 0;
    }
    status = doIpuFaceInfoRegister(holder);
    if (status != 0) {
        // Gives back the blocks that initAlgoProcessData made for this attempt.
        freeAlgoProcessData();
        gl_isFFDInit = false;
    } else {
        gl_isFFDInit = true;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "doIpuFaceInfoRegister state = %d, gl_isFFDInit=%d", status, gl_isFFDInit);
    return status;
}

// Works in a fixed order: record the thread's EGL environment, build the conversion handle, then
// register the service. The caller must therefore have a display, a context and both surfaces
// current on this thread. The first two steps fail with 1, the last with the service's own status.
int registerFaceBeauty(const std::shared_ptr<DIZParamsHolder>& holder) {
    if (gl_isFBInit) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "facebeauty have been inited, gl_isFBInit=%d", gl_isFBInit);
        return 0;
    }
    int status = creatSharedContext();
    DIZ_LOGI(ALGO_FACEBEAUTY, "init gl_eglEnv(eglDisplay, eglSurfaceDraw, eglSurfaceRead, eglContext, sharedContext): %p, %p, %p, %p, %p",
             gl_eglEnv.eglDisplay, gl_eglEnv.eglSurfaceDraw, gl_eglEnv.eglSurfaceRead, gl_eglEnv.eglContext,
             gl_eglEnv.sharedContext);
    if (status != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "creatSharedContext fail. state = %d", status);
        return 1;
    }
    // An existing handle is kept, so the shader folder is read only when there is none.
    if (gl_texConvertHandle == nullptr) {
        char folder[64] = {};
        // initTexConvert gets a local copy instead of the constant. The path has 27 characters, so
        // it fits the 64 bytes with its terminator.
        std::snprintf(folder, sizeof folder, "%s", kShaderFolder);
        gl_texConvertHandle = initTexConvert(folder);
        if (gl_texConvertHandle == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "initTexConvert fail, gl_texConvertHandle=%p", gl_texConvertHandle);
            return 1;
        }
    }
    status = doIpuFaceBeautyRegister(holder);
    if (status != 0) {
        // doIpuFaceBeautyRegister has bound the recorded context again by now, so the handle is
        // released with that context current, as unregister does it.
        uninitTexConvert(gl_texConvertHandle);
        gl_texConvertHandle = nullptr;
    }
    gl_isFBInit = status == 0;
    DIZ_LOGI(ALGO_FACEBEAUTY, "doIpuFaceBeautyRegister state = %d, gl_isFBInit=%d", status, gl_isFBInit);
    return status;
}

}  // namespace

void readSensorNameTable(SensorNameTable* table) {
    // Zeroed first, so each early return leaves a count of 0 and empty names, and register then
    // falls back to the default sensor name.
    std::memset(table, 0, sizeof *table);
    DIZJsonParser::json_file_info file{kConfigFolder, kConfigName, 1};
    DIZJsonParser::initJsonParser(0);
    DIZJsonParser::getJsonFileParam(&file, 1);
    const void* value = nullptr;
    size_t count = 0, bytes = 0;
    if (DIZJsonParser::getJsonMetadata(kSensorNameKey, &value, &count, &bytes, "") != 0 || value == nullptr ||
        count == 0)
        return;
    // Copies at most the table's size and at most what the config supplied. The value is laid out
    // like the table itself: a 4-byte count followed by fixed-size name slots.
    std::memcpy(table, value, bytes < sizeof *table ? bytes : sizeof *table);
    // Counts the slots the copied bytes reach, rounding a partly filled one up. Were a slot 32
    // bytes, a 70-byte value would give (66 + 31) / 32 = 3 slots. A value of 4 bytes or fewer
    // holds no name at all.
    const uint32_t fit = bytes <= 4 ? 0 : static_cast<uint32_t>((bytes - 4 + SensorNameTable::kSlotSize - 1) /
                                                                 SensorNameTable::kSlotSize);
    uint32_t held = table->count;
    if (held > SensorNameTable::kSlots) held = SensorNameTable::kSlots;
    if (held > fit) held = fit;
    // The smallest of the stated count, the table's capacity and the slots present, so a count of
    // 9 with data for 3 slots becomes 3.
    table->count = held;
    // The copied bytes need not end in a terminator, and the names are later printed and copied as
    // C strings.
    for (auto& name : table->names) name[SensorNameTable::kSlotSize - 1] = '\0';
}

// The format must hold exactly one int conversion. Text beyond 127 characters is cut.
std::string withValue(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string resultKey(const char* phase, const char* name) { return buildParamKey("", phase, name, "INT_BASIC"); }

void writeResult(DIZParamsHolder* holder, const char* phase, int status) {
    // Unregister passes its holder on unchecked, so a null one has to be accepted here.
    if (holder != nullptr) holder->set<int>(resultKey(phase), status);
}

}  // namespace faceedit

using namespace faceedit;

// Prepares holder and record for registration. The holder is dereferenced at once and must not be
// null. Its raw pointer goes into the record without a reference, so the caller has to keep the
// holder alive while the record is in use. A value of 1 for isVimoOr3rd makes the defaults win
// over the caller's keys. The shown caller holds gl_InitMutex.
int initAlgoProcessData(int isVimoOr3rd, std::shared_ptr<DIZParamsHolder> holder) {
    AlgoProcessData& r = gl_algoProcessData;
    DIZParamsHolder& h = *holder;
    r.pParamsHolder = holder.get();

    if (isVimoOr3rd == 1 || !h.hasValue("input_is_gallery")) h.set<int>("input_is_gallery", 1);
    const int fiLibVersion = h.get<int>("face_info_version", 0);
    const int fbLibVersion = h.get<int>("face_beauty_version", 0);
    for (const DefaultKey& k : kDefaultKeys)
        if (isVimoOr3rd == 1 || !h.hasValue(k.key)) writeDefault(h, k);
    r.capMode = static_cast<DIZCapMode>(forcedDefault(h, "input_cap_mode", "default_capMode"));
    r.cameraId = forcedDefault(h, "camera_id", "default_cameraID");
    r.logicCameraId = h.get<int>("face_beauty_logic_camera_id", faceinfo::defaultInt("default_logicCameraID"));
    // Comes from the defaults table, not from the holder's face_beauty_strategy, and is clamped to
    // 0..5: -1 gives 0 and 8 gives 5.
    int strategy = faceinfo::defaultInt("default_fbStrategy");
    strategy = strategy < 0 ? 0 : (strategy > 5 ? 5 : strategy);
    gl_fbStrategy = strategy;
    DIZ_LOGI(ALGO_FACEBEAUTY, "fiLibVersion=%d, fbLibVersion=%d, capMode=%d, cameraId=%d, logicCameraId=%d, facebeautyStrategy=%d",
             fiLibVersion, fbLibVersion, static_cast<int>(r.capMode), r.cameraId, r.logicCameraId, strategy);

    const long image = h.get<long>("input_image_data", 0);
    if (image == 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "inputImageHWBuffer is nullptr");
        return kStatusInvalid;
    }
    void* buffer = liveBuffer(image);
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "inputImageHWBuffer %ld is not a live hardware buffer", image);
        return kStatusInvalid;
    }
    r.dizInputBuff[0].imageBuffer = buffer;
    r.frameNum = 1;  // the capture implementations read input frames 0..frameNum-1
    gl_hwBufferNv21 = buffer;

    if (!h.hasValue("input_function_type")) h.set<int>("input_function_type", faceinfo::defaultInt("default_funtion_type"));
    for (const FixedKey& k : kFixedKeys) {
        const int v = faceinfo::defaultInt(k.defaultName);
        // With asBool a default of 5 is stored as 1; without it, 5 is stored unchanged.
        h.set<int>(k.key, k.asBool ? (v != 0 ? 1 : 0) : v);
    }

    // Blocks from an earlier registration are kept, so registering again while a service is up
    // does not allocate them twice.
    if (r.pSnapFaceInfo == nullptr) {
        r.pSnapFaceInfo = static_cast<SnapFaceInfo*>(newTrackedBlock(sizeof(SnapFaceInfo), false));
        if (r.pSnapFaceInfo == nullptr) return 1;
    }
    if (r.pLocalHDRMeta == nullptr) {
        r.pLocalHDRMeta = static_cast<LocalHDRData*>(newTrackedBlock(sizeof(LocalHDRData), true));
        if (r.pLocalHDRMeta == nullptr) {
            dizrec::deleteTracked(r.pSnapFaceInfo, __LINE__);
            return 1;
        }
    }
    // With a service already up, the sensor table read by the earlier registration still stands
    // and the config parser is not started again.
    if (gl_isFFDInit || gl_isFBInit) return 0;

    readSensorNameTable(&gl_sensorName);
    logSensorNames();
    return 0;
}

// Releases from the inside out, because the nested pointers can only be reached through the face
// block. The holder and the input image are left alone, since they belong to the caller. Null
// blocks are skipped or handed to the release helper as they are.
int freeAlgoProcessData() {
    AlgoProcessData& r = gl_algoProcessData;
    if (SnapFaceInfo* face = r.pSnapFaceInfo) {
        if (SkinMaskData* mask = face->skinMaskData) {
            // The record may hold a second pointer to the same mask. It is cleared before the mask
            // goes, so it cannot outlive it.
            if (mask == r.pFaceSkinMaskCopy) r.pFaceSkinMaskCopy = nullptr;
            dizrec::freeNative(mask->Y, __LINE__);
            dizrec::freeNative(face->skinMaskData, __LINE__);
        }
        void* group = face->groupSnapFaceFFdData;
        dizrec::deleteTrackedRaw(group, __LINE__);
        // The release worked on a local void pointer, so the field itself has to be cleared by
        // hand.
        face->groupSnapFaceFFdData = nullptr;
        void* groupAttr = face->groupSnapFaceAttrData;
        dizrec::deleteTrackedRaw(groupAttr, __LINE__);
        face->groupSnapFaceAttrData = nullptr;
        dizrec::deleteTracked(r.pSnapFaceInfo, __LINE__);
    }
    dizrec::deleteTracked(r.pLocalHDRMeta, __LINE__);
    return 0;
}

int creatSharedContext() {
    // Cleared first, so a failure part way leaves no handles from an earlier recording.
    gl_eglEnv = EglEnv{};
    const FbIpuEgl* egl = fbIpuEgl();
    // Our guard for a process without the EGL entries; every test program loads them, so no
    // row reaches it.
    if (egl == nullptr) return EGL_NOT_INITIALIZED;
    struct Step {
        const char* message;
        void** slot;
    };
    const Step steps[] = {
        {"eglGetCurrentDisplay failed %d", &gl_eglEnv.eglDisplay},
        {"eglGetCurrentContext failed %d", &gl_eglEnv.eglContext},
        {"eglGetCurrentSurface EGL_DRAW failed %d", &gl_eglEnv.eglSurfaceDraw},
        {"eglGetCurrentSurface EGL_READ failed %d", &gl_eglEnv.eglSurfaceRead},
    };
    // The index ties each query to its row in steps, so the order of the rows and of this chain
    // must change together.
    for (int i = 0; i < 4; ++i) {
        void* handle = i == 0   ? egl->GetCurrentDisplay()
                       : i == 1 ? egl->GetCurrentContext()
                                : egl->GetCurrentSurface(i == 2 ? EGL_DRAW : EGL_READ);
        // Read straight after the query, since EGL keeps only the status of the thread's latest
        // call.
        const EGLint error = egl->GetError();
        *steps[i].slot = handle;
        if (error != EGL_SUCCESS || handle == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "%s", withValue(steps[i].message, error).c_str());
            // With no context current, EGL returns a null handle without raising an error. The
            // value returned is then EGL_SUCCESS, which is 0x3000 and not 0, so the caller still
            // sees a failure.
            return error;
        }
    }
    return 0;
}

// The holder parameter is unused; the service reaches the holder through pParamsHolder in the
// record.
int doIpuFaceInfoRegister(std::shared_ptr<DIZParamsHolder>) {
    const int status = faceInfoRegister(&gl_algoProcessData);
    if (status != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "faceInfoRegister fail. state = %d.", status);
    return status;
}

int doIpuFaceInfoUnregister(std::shared_ptr<DIZParamsHolder>) {
    const int status = faceInfoUnregister(&gl_algoProcessData);
    if (status != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "faceInfoUnregister fail. state = %d.", status);
    return status;
}

// The service registers with no context current on this thread, and the recorded one is bound
// again afterwards, whatever the status. creatSharedContext must have run before, as it fills the
// environment that is bound here.
int doIpuFaceBeautyRegister(std::shared_ptr<DIZParamsHolder>) {
    unbindContext();
    const int status = faceBeautyRegister(&gl_algoProcessData);
    bindRecordedEnv();
    gl_iFaceBeautyVersion = gFaceBeautyVersion;
    return status;
}

int doIpuFaceBeautyUnregister(std::shared_ptr<DIZParamsHolder>) { return faceBeautyUnregister(&gl_algoProcessData); }

// Each return after the lock has to unlock by hand. The result key is written only when the
// attempt got past the lock and the null check.
int ipuFaceEditRegister(std::shared_ptr<DIZParamsHolder> holder) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "ipuFaceEditRegister E, version: %s", kVersion);
    const int locked = pthread_mutex_lock(&gl_InitMutex);
    if (locked != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "Failed to lock gl_InitMutex, error code: %d", locked);
        return 1;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "init in gl_isFFDInit = %d, gl_isFBInit = %d", gl_isFFDInit, gl_isFBInit);
    int status = 0;
    {
        AutoTimeCalculater timing("ipuFaceEditRegister", 0, 0);
        if (holder == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "ipuFaceEditRegister holder is nullptr");
            pthread_mutex_unlock(&gl_InitMutex);
            return 1;
        }
        // Starts from an empty record only when no service is registered; otherwise the registered
        // service still relies on the record and its blocks. The caller's pointers are cleared
        // first, so reset() does not meet them.
        if (!gl_isFFDInit && !gl_isFBInit) {
            gl_algoProcessData.pParamsHolder = nullptr;
            gl_algoProcessData.dizInputBuff[0].imageBuffer = nullptr;
            gl_algoProcessData.pRearDepthInfo = nullptr;
            freeAlgoProcessData();
            gl_algoProcessData.reset();
        }
        const std::string szStr = holder->getValue("face_beauty_sensor_name");
        const std::string fallback = faceinfo::defaultText("default_sensorName");
        // A missing sensor name is what marks this kind of caller, and it makes
        // initAlgoProcessData overwrite the holder's keys with defaults.
        const int isVimoOr3rd = szStr.empty() ? 1 : 0;
        status = initAlgoProcessData(isVimoOr3rd, holder);
        if (status != 0) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "initAlgoProcessData fail. state = %d", status);
            // The caller of register sees 1 for every preparation failure, including
            // kStatusInvalid for a bad image.
            status = 1;
        } else {
            DIZ_LOGI(ALGO_FACEBEAUTY, "initAlgoProcessData success, state = %d", status);
            // The caller's name wins, then the second configured name, then a sole configured
            // name, then the built-in default.
            const char* name = !szStr.empty()                 ? szStr.c_str()
                               : gl_sensorName.count >= 2 ? gl_sensorName.names[1]
                               : gl_sensorName.count == 1 ? gl_sensorName.names[0]
                                                          : fallback.c_str();
            // A name of 40 characters is cut to its first 31, which leaves room for the
            // terminator.
            std::snprintf(gl_recordSensorName, sizeof gl_recordSensorName, "%.31s", name);
            DIZ_LOGI(ALGO_FACEBEAUTY, "szStr = %s, sensorName = %s, isVimoOr3rd = %d", szStr.c_str(),
                     gl_recordSensorName, isVimoOr3rd);
            const int initType = holder->get<int>("algo_init_type", faceinfo::defaultInt("default_algo_initType"));
            const int isGallery = holder->get<int>("input_is_gallery", faceinfo::defaultInt("default_isGallry"));
            DIZ_LOGI(ALGO_FACEBEAUTY, "algoInitType = %d, isGallery = %d", initType, isGallery);
            if (initType == 0) {
                status = registerFaceInfo(holder);
            } else if (initType == 1) {
                status = registerFaceInfo(holder);
                // Face beauty is tried only once face information is up. If it fails, face
                // information stays registered, and a retry goes straight on to face beauty.
                if (status == 0) status = registerFaceBeauty(holder);
            } else {
                DIZ_LOGE(ALGO_FACEBEAUTY, "ipuFaceBeautyRegister input funFlag error! algoInitType=%d", initType);
                status = 1;
            }
        }
        pthread_mutex_unlock(&gl_InitMutex);
        writeResult(holder.get(), "algoinit", status);
        DIZ_LOGI(ALGO_FACEBEAUTY, "ipuFaceEditRegister X, state=%d", status);
    }
    return status;
}

// Tears down in stages: GL objects, record blocks, config parser, then the services. A failed lock
// gives 3 and changes nothing.
int ipuFaceEditUnregister(std::shared_ptr<DIZParamsHolder> holder) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "ipuFaceEditUnregister E");
    AutoTimeCalculater timing("ipuFaceEditUnregister", 0, 0);
    const int locked = pthread_mutex_lock(&gl_InitMutex);
    if (locked != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "Failed to lock gl_InitMutex, error code: %d", locked);
        return 3;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "uninit in gl_isFFDInit = %d, gl_isFBInit = %d", gl_isFFDInit, gl_isFBInit);
    int status = 0;
    // The conversion handle's programs belong to the recorded context: freed with it current.
    if (gl_isFBInit) {
        // The caller may have another context current, so it is saved and put back around the
        // release.
        const SavedEnv saved = saveCurrentEnv();
        bindRecordedEnv();
        uninitTexConvert(gl_texConvertHandle);
        gl_texConvertHandle = nullptr;
        DIZ_LOGI(ALGO_FACEBEAUTY, "uninit gl_texConvertHandle = %p", gl_texConvertHandle);
        restoreEnv(saved);
    }
    unbindContext();
    freeAlgoProcessData();
    // The parser is started while the first service is being registered, so it is closed only if
    // one is up. The test must come before the flags are cleared below.
    if (gl_isFFDInit || gl_isFBInit) DIZJsonParser::unInitJsonParser();
    if (gl_isFFDInit) {
        status = doIpuFaceInfoUnregister(holder);
        if (status == 0) gl_isFFDInit = false;
    }
    if (gl_isFBInit) {
        status = doIpuFaceBeautyUnregister(holder);
        if (status == 0) gl_isFBInit = false;
    }
    // Only forgets the image; the buffer stays with the caller.
    gl_algoProcessData.dizInputBuff[0].imageBuffer = nullptr;
    gl_hwBufferNv21 = nullptr;
    // Undoes the unbinding above by making the recorded environment current again.
    bindRecordedEnv();
    pthread_mutex_unlock(&gl_InitMutex);
    writeResult(holder.get(), "destroy", status);
    DIZ_LOGI(ALGO_FACEBEAUTY, "ipuFaceEditUnregister X, state=%d", status);
    return status;
}

}  // namespace android
