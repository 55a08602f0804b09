// The long-exposure engine wrapper.
#include "LongExposure.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeUtils.h"
#include "DIZTunelo.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

namespace {

// Drives a long-exposure library through seven functions looked up at run time. The calls follow
// one order: loadLib, then for each sequence init, processPreview or processCapture per frame, and
// uninit, and at the end unloadLib. These calls share the function table and the instance handle,
// while the settings and debug switches stored by init steer the later frames and go into the
// dumps. While the table is null, init and the process calls return 0 without touching the image.
constexpr const char* kLeFile = "LongExposure.cpp";

// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not accept it after the declarator of a definition.
void writePiece(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writePiece(FILE* file, const char* format, ...) {
    char piece[200];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the full text would need, not what was stored. A text of 250
    // characters leaves 199 and the terminator in piece, so 199 are written; an error gives a
    // negative n and nothing is written. Longer output has to be split over several calls.
    const int n = std::vsnprintf(piece, sizeof(piece), format, args);
    va_end(args);
    if (n > 0) std::fwrite(piece, 1, size_t(n) < sizeof(piece) ? size_t(n) : sizeof(piece) - 1, file);
}

// The callers take the time once per frame, so the input, output and parameter files of one frame
// carry the same stamp. a and b are stride and scanline for preview, width and height for capture.
std::string leDumpName(const char* kind, const char* time, uint32_t a, uint32_t b, const char* tail) {
    char name[512];
    std::snprintf(name, sizeof(name), "%s%s/IMG%s_%s_%ux%u_%s", DIZDump::getDumpPath().c_str(), "long_exposure", time,
                  kind, a, b, tail);
    return name;
}

}  // namespace

LongExposure::LongExposure() : mTunelo(new DIZTunelo("APSFRCNode")) {
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(mTunelo, sizeof(DIZTunelo), kLeFile, __LINE__));
}

// Neither closes the instance nor unloads the library: the owner has to call uninit and unloadLib
// before deleting the object, as the node's doUninit does.
LongExposure::~LongExposure() {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mTunelo, kLeFile, __LINE__));
    delete mTunelo;
}

// Sets the member only when the library opened and all seven names were found, so a non-null
// mAlgoLibPtr means a complete function table. A failure releases what was made and leaves the
// member as it was. An earlier table is not released here, so unloadLib has to come before a
// second load.
int LongExposure::loadLib(bool capture) {
    auto* lib = static_cast<LongExposureLib*>(DIZMemTrace::Native::calloc(1, sizeof(LongExposureLib), kLeFile, __LINE__));
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "mAlgoLibPtr malloc failed!");
        return -1;
    }
    // RTLD_NODELETE keeps the library mapped after dlclose, so its static data survives an unload
    // and a later load in the same process.
    lib->handle = dizfs::dlopen(capture ? "/odm/lib64/libarcsoft_long_exposure_capture.so"
                                        : "/odm/lib64/libarcsoft_long_exposure_preview.so",
                                RTLD_LAZY | RTLD_NODELETE);
    if (lib->handle == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "failed to load lib, error msg: %s", dlerror());
        DIZMemTrace::Native::free(lib, kLeFile, __LINE__);
        return -1;
    }
    // The order must match the members of LongExposureLib from init to getVersion, because the
    // addresses are copied there by position.
    const char* const names[] = {"ARC_PT_Init",       "ARC_PT_Uninit",    "ARC_PT_SetParam", "ARC_PT_AddFrame",
                                 "ARC_PT_GetPreview", "ARC_PT_GetResult", "ARC_PT_GetVersion"};
    void* slots[7] = {};
    for (int i = 0; i < 7; ++i) {
        slots[i] = dizfs::dlsym(lib->handle, names[i]);
        if (slots[i] == nullptr) {
            DIZ_LOGE(ALGO_LONGEXPOSURE, "find %s failed!", names[i]);
            dizfs::dlclose(lib->handle);
            DIZMemTrace::Native::free(lib, kLeFile, __LINE__);
            return -1;
        }
    }
    // Copies the seven pointers over the members that follow handle, 56 bytes with 8-byte
    // pointers. A member added or moved in the struct needs the same change in names and slots.
    std::memcpy(&lib->init, slots, sizeof(slots));
    mAlgoLibPtr = lib;
    return 0;
}

int LongExposure::init(int cameraMode, int cameraState, int width, int height, int subMode, float hdrPlus) {
    if (mAlgoLibPtr == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "mAlgoLibPtr is null");
        return 0;
    }
    mCameraMode = cameraMode;
    mCameraState = cameraState;
    mSubMode = subMode;
    mHdrPlus = hdrPlus;
    // The switches are read at each opening, so a changed property takes effect with the next
    // sequence, not in the middle of one.
    mCrop = nodeDebugProperty("com.tavro.diz.long.exposure.crop", 0) != 0;
    mBypassPreview = nodeDebugProperty("com.tavro.diz.long.exposure.bypass.preview", 0) != 0;
    mBypassCapture = nodeDebugProperty("com.tavro.diz.long.exposure.bypass.capture", 0) != 0;
    mDumpPreview = nodeDebugProperty("com.tavro.diz.long.exposure.dump.preview", 0) != 0;
    mDumpCapture = nodeDebugProperty("com.tavro.diz.long.exposure.dump.capture", 0) != 0;
    if (const void* record = mAlgoLibPtr->getVersion()) {
        const char* text = nullptr;
        // The text pointer is the fifth pointer-sized slot of the version record, at byte 32 with
        // 8-byte pointers. mVersion keeps its own copy of the text for the log and the dumps.
        std::memcpy(&text, static_cast<const uint8_t*>(record) + 4 * sizeof(void*), sizeof(text));
        if (text != nullptr) mVersion = text;
    }
    // The library stores its instance through the address of mHandle, and the later calls pass
    // that handle back.
    int rc = mAlgoLibPtr->init(&mHandle, mCameraMode, mCameraState, width, height);
    if (rc != 0 || mHandle == nullptr)
        DIZ_LOGE(ALGO_LONGEXPOSURE, "ARC_PT_Init failed! result: %d(%#x) | handle: %p", rc, unsigned(rc), mHandle);
    // The braces initialise the whole record, so fields not set here reach the library without
    // stray stack values.
    PtParam param{};
    param.subMode = mSubMode;
    param.crop = mCrop ? 1 : 0;
    param.hdrPlus = mHdrPlus;
    rc = mAlgoLibPtr->setParam(mHandle, &param);
    if (rc != 0) DIZ_LOGE(ALGO_LONGEXPOSURE, "ARC_PT_SetParam failed! result: %d(%#x) | handle: %p", rc, unsigned(rc), mHandle);
    DIZ_LOGI(ALGO_LONGEXPOSURE, "OUT, version: %s, cameraMode: %d, cameraState: %d, subMode: %d", mVersion.c_str(),
             mCameraMode, mCameraState, mSubMode);
    return rc;
}

// Returns the status of ARC_PT_GetPreview. A failed ARC_PT_AddFrame is only logged, and the
// preview is still fetched.
int LongExposure::processPreview(PtInputInfo* input, PtOutputInfo* output, DizBufferPlanes& planes, bool lastFrame,
                                 bool shaking) {
    if (mAlgoLibPtr == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "mAlgoLibPtr is null");
        return 0;
    }
    if (mBypassPreview) {
        DIZ_LOGI(ALGO_LONGEXPOSURE, "bypass process");
        return 0;
    }
    // The last frame ends the sequence: nothing is added or fetched, the image stays as it came,
    // and the node closes the instance after this call.
    if (lastFrame) {
        DIZ_LOGI(ALGO_LONGEXPOSURE, "skip process for last frame");
        return 0;
    }
    char time[128] = {};
    const uint32_t stride = planes.planes[0].rowStride;
    const uint32_t scanline = planes.planes[0].scanline;
    const std::string index = std::to_string(input->frameIndex);
    // The input has to be dumped before the engine runs, because both descriptors point at the
    // same planes and the preview lands on top of the input. planes.size bytes are taken from the
    // start of plane 0, so the planes are expected to follow each other in memory.
    if (mDumpPreview && !shaking) {
        getFormatTime(time, sizeof(time));
        DIZDump::dumpImage(leDumpName("Preview", time, stride, scanline, ("Input" + index + ".yuv").c_str()).c_str(),
                           input->image->planes[0], planes.size);
    }
    // A shaking frame is kept out of the exposure, but the preview is still fetched, so its buffer
    // gets the engine's picture as well.
    if (!shaking) {
        const int rc = mAlgoLibPtr->addFrame(mHandle, input);
        if (rc != 0) DIZ_LOGE(ALGO_LONGEXPOSURE, "ARC_PT_AddFrame failed! result: %d(%#x)", rc, unsigned(rc));
    }
    const int rc = mAlgoLibPtr->getPreview(mHandle, output);
    if (rc != 0) DIZ_LOGE(ALGO_LONGEXPOSURE, "ARC_PT_GetPreview failed! result: %d(%#x)", rc, unsigned(rc));
    if (mDumpPreview && !shaking) {
        DIZDump::dumpImage(leDumpName("Preview", time, stride, scanline, ("Output" + index + ".yuv").c_str()).c_str(),
                           output->image->planes[0], planes.size);
        dumpPreviewParams(leDumpName("Preview", time, stride, scanline, ("Params" + index + ".txt").c_str()).c_str(),
                          input, output);
    }
    return rc;
}

// The last frame is not added: its buffer receives the finished result, even when shaking is set.
// Earlier shaking frames make no engine call and return 0.
int LongExposure::processCapture(PtInputInfo* input, PtOutputInfo* output, DizBufferPlanes& planes, bool lastFrame,
                                 bool shaking, bool customParam) {
    if (mAlgoLibPtr == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "mAlgoLibPtr is null");
        return 0;
    }
    if (mBypassCapture) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "bypass process");
        return 0;
    }
    char time[128] = {};
    const uint32_t w = planes.width;
    const uint32_t h = planes.height;
    const std::string index = std::to_string(input->frameIndex);
    if (mDumpCapture && !shaking) {
        getFormatTime(time, sizeof(time));
        DIZDump::dumpImage(leDumpName("Capture", time, w, h, ("Input" + index + ".raw").c_str()).c_str(),
                           input->image->planes[0], planes.size);
    }
    int64_t boost = -1;
    int rc = 0;
    const char* entry = "ARC_PT_AddFrame";
    if (lastFrame) {
        // The limit matches the threshold the node uses at opening. With lux 350 applyTunelo is
        // called by default (350 > 300) but not with custom parameters (limit 400); without the
        // call boost stays -1.
        if (input->i32LuxIndex > (customParam ? 400 : 300)) boost = mTunelo->applyTunelo(TUNELO_ACTION_DEFAULT, 500);
        entry = "ARC_PT_GetResult";
        rc = mAlgoLibPtr->getResult(mHandle, output);
    } else if (!shaking) {
        rc = mAlgoLibPtr->addFrame(mHandle, input);
    }
    if (rc != 0) DIZ_LOGE(ALGO_LONGEXPOSURE, "%s failed! result: %d(%#x)", entry, rc, unsigned(rc));
    // Runs whatever rc is, so a request applied above is given back even when the engine failed.
    mTunelo->releaseTunelo(boost);
    if (mDumpCapture && !shaking) {
        char name[512];  // a longer name is cut at 511 characters; no other limit is known
        std::snprintf(name, sizeof(name), "%s/%s/IMG%s_Capture_%ux%u_Params%d.txt", DIZDump::getDumpPath().c_str(),
                      "long_exposure", time, w, h, input->frameIndex);
        // Only the last frame has a crop from ARC_PT_GetResult. Earlier frames pass null, and
        // their file gets no crop line.
        dumpCaptureParams(name, input, lastFrame ? output : nullptr);
        if (lastFrame)
            DIZDump::dumpImage(leDumpName("Capture", time, w, h, "Output.raw").c_str(), output->image->planes[0],
                               planes.size);
    }
    return rc;
}

void LongExposure::writeFaces(FILE* file, const PtInputInfo* input) const {
    if (input->faces == nullptr) return;
    for (int i = 0; i < input->faces->count; ++i) {
        // Each face takes four values: left, top, right, bottom. Small faces that
        // ptFacesFromRecord blanked are still listed, as [0 0 0 0].
        const int32_t* r = input->faces->rects + 4 * i;
        writePiece(file, "\nface[%d]: {orientation: %d, rect: [%d %d %d %d]}", i, input->faces->orientations[i], r[0], r[1],
                   r[2], r[3]);
    }
    writePiece(file, "\n");
}

// Called after ARC_PT_GetPreview, so the crop written is the one held once this frame's preview
// was fetched. output and its crop must not be null here, unlike in the capture dump.
void LongExposure::dumpPreviewParams(const char* path, const PtInputInfo* input, const PtOutputInfo* output) const {
    FILE* file = dizfs::fopen(path, "w+");
    if (file == nullptr) return;
    writePiece(file, "version:%s\ncameramode:%d\ncamerastate:%d\npictracetype:%d\nev:%f\niso:%f\nshutter:%f\nhdrPlus:%f\n",
               mVersion.c_str(), mCameraMode, mCameraState, mSubMode, double(input->ev), double(input->iso),
               double(input->shutterMs), double(mHdrPlus));
    writePiece(file, "format:%u\nsize:%dx%d\n", input->image->format, input->image->width, input->image->height);
    writeFaces(file, input);
    const int32_t* c = output->crop;
    writePiece(file, "\ncrop rect: [%d %d %d %d]\n", c[0], c[1], c[2], c[3]);
    std::fclose(file);
}

// The ev and rawdepth entries are fixed text, not values from the record. A null output leaves out
// the crop line.
void LongExposure::dumpCaptureParams(const char* path, const PtInputInfo* input, const PtOutputInfo* output) const {
    FILE* file = dizfs::fopen(path, "w+");
    if (file == nullptr) return;
    writePiece(file, "version:%s\ncameramode:%d\ncamerastate:%d\npictracetype:%d\nev:0\nhdrPlus:%f\n", mVersion.c_str(),
               mCameraMode, mCameraState, mSubMode, double(mHdrPlus));
    writePiece(file, "wb:%f,%f,%f,%f\nluxindex:%d\nshutter:%f\nsensorgain: %f\nispgain:%f\n", double(input->wbGains[0]),
               double(input->wbGains[1]), double(input->wbGains[2]), double(input->wbGains[3]), input->i32LuxIndex,
               double(input->shutterMs), double(input->sensorGain), double(input->ispGain));
    writePiece(file, "adrcgain:%f\nrawformat:%d\nrawdepth:12\nrawsize:%dx%d\nblacklevel:%d,%d,%d,%d\nlscsize:%dx%d\n",
               double(input->drcGain), int(input->image->format), input->image->width, input->image->height,
               input->blackLevel[0], input->blackLevel[1], input->blackLevel[2], input->blackLevel[3], input->lscWidth,
               input->lscHeight);
    const char* const heads[] = {"\n==lsc r gain==\n", "\n==lsc gr gain==\n", "\n==lsc gb gain==\n", "\n==lsc b gain==\n"};
    // Limits the rows to those the lsc arrays hold: with 17 columns, 1024 points give 60 full
    // rows.
    const int rows = input->lscHeight < kPtShadingPoints / kPtShadingWidth ? input->lscHeight : kPtShadingPoints / kPtShadingWidth;
    for (int j = 0; j < 4; ++j) {
        writePiece(file, "%s", heads[j]);
        for (int r = 0; r < rows; ++r) {
            const float* v = input->lsc[j] + r * kPtShadingWidth;
            // The 17 values written out have to match kPtShadingWidth. At 8 characters each, as in
            // 1.234567, and 16 separators of 2, a row takes 168 characters and fits the 199 that
            // writePiece can write.
            writePiece(file, "%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f", double(v[0]),
                       double(v[1]), double(v[2]), double(v[3]), double(v[4]), double(v[5]), double(v[6]), double(v[7]),
                       double(v[8]), double(v[9]), double(v[10]), double(v[11]), double(v[12]), double(v[13]),
                       double(v[14]), double(v[15]), double(v[16]));
            // Rows are joined by ", " as the file's text gives them: one line a channel.
            writePiece(file, "%s", r + 1 < rows ? ", " : "\n");
        }
    }
    writeFaces(file, input);
    if (output != nullptr) {
        const int32_t* c = output->crop;
        writePiece(file, "\ncrop rect: [%d %d %d %d]\n", c[0], c[1], c[2], c[3]);
    }
    std::fclose(file);
}

// Passes the address of mHandle, so the library can change the handle itself. The table stays
// loaded, so init can follow for the next sequence.
int LongExposure::uninit() {
    if (mAlgoLibPtr == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "mAlgoLibPtr is null");
        return -1;
    }
    return mAlgoLibPtr->uninit(&mHandle);
}

int LongExposure::unloadLib() {
    if (mAlgoLibPtr == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "mAlgoLibPtr is null");
        return -1;
    }
    dizfs::dlclose(mAlgoLibPtr->handle);
    DIZMemTrace::Native::free(mAlgoLibPtr, kLeFile, __LINE__);
    // Null marks the library as absent again for loaded() and for the checks in the other methods.
    // An instance has to be closed before this point, as uninit can no longer reach the library.
    mAlgoLibPtr = nullptr;
    return 0;
}

}  // namespace android
