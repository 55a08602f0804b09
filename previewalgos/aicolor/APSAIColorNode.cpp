// The colour-retention preview node: creation, the enable decision, the library's entry table and
// instance under the class mutex, the look-up tables from their bitmaps, release, and the capture
// side's reference render.
#include "aicolor/APSAIColorNode.h"

#include "bokeh/v0/bokeh/VimvAridoBitmap.h"
#include "rtb/v0/APSRTBLibTable.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

// Table, instance and owner change together: doAIColorInit fills them and doAIColorDeInit clears
// them. Both run under m_Mutex, because the static AiColorQuickProcess uses the same table and
// instance without having a node of its own.
AIColorFuncTable* APSAIColorNode::mAIColorLibHandle = nullptr;
void* APSAIColorNode::m_algoHandle = nullptr;
std::mutex APSAIColorNode::m_Mutex;
APSAIColorNode* APSAIColorNode::s_libraryOwner = nullptr;

namespace {

constexpr const char* kAicFile = "APSAIColorNode";
constexpr const char* kAicLib = "/odm/lib64/libarcsoft_aicolor_video.so";
constexpr const char* kPortraitBmp = "/odm/etc/camera/aicolor/duallut_portrait.bmp";
constexpr const char* kBackgroundBmp = "/odm/etc/camera/aicolor/duallut_background.bmp";

// Slot is a pointer index into AIColorFuncTable, where slot 0 is the library handle. setCaliData,
// for example, is the fourth pointer after the handle and so has slot 4; reordering the struct
// means renumbering the entries.
struct AicEntry {
    size_t slot;
    const char* name;
    bool required;
};
// A missing required entry fails the whole load. The two optional ones may stay unbound, so a
// caller has to test them for null first, as AiColorQuickProcess does with getQuickViewImage.
constexpr AicEntry kAicEntries[] = {
    {1, "ARC_DCPLV_GetVersion", true},       {2, "ARC_DCPLV_Init", true},
    {3, "ARC_DCPLV_SetCameraImageInfo", true}, {4, "ARC_DCPLV_SetCaliData", true},
    {5, "ARC_DCPLV_SetLookUpTable", true},   {6, "ARC_DCPLV_Process", true},
    {7, "ARC_DCPLV_Reset", true},            {8, "ARC_DCPLV_Uninit", true},
    {9, "ARC_DCPLV_ProcessEX", false},       {10, "ARC_DCPLV_GetQuickViewImage", false},
};

// Room for one table, 512 * 512 * 3 = 786432 bytes. The line is the caller's, so the allocation is
// recorded where it was asked for. May return null.
uint8_t* tableBuffer(int line) {
    return static_cast<uint8_t*>(DIZMemTrace::Native::malloc(aicolor::kTableBytes, kAicFile, line));
}

// Takes the pointer by reference and nulls it, so releasing twice does nothing; a failed init,
// doUninit and the destructor can follow one another on the same tables.
void freeBuffer(uint8_t*& p, int line) {
    if (p != nullptr) DIZMemTrace::Native::free(p, kAicFile, line);
    p = nullptr;
}

// The record only points at the buffer and does not own it. Resetting it first leaves the unused
// planes null and their pitches 0.
void describeTable(aicolor::Offscreen& o, uint8_t* buffer) {
    o = {};
    o.format = 513;
    o.width = 512;
    o.height = 512;
    o.planes[0] = buffer;
    // Bytes per row: 512 pixels of 3 bytes, with no padding.
    o.pitches[0] = 1536;
}

}  // namespace

// The shared statics are kept until this node's init releases them: clearing them here would strand
// an older node's instance and library.
APSAIColorNode::APSAIColorNode() {
    m_calibRule = 3;
    m_slaveIsY8 = 1;
    m_lastBokehMsg = 1;
    // This size holds until doAIColorInit finds one in a frame's metadata; an init without that
    // tag leaves the current values alone.
    m_pictureSize[0] = 4000;
    m_pictureSize[1] = 3000;
}

APSAIColorNode::~APSAIColorNode() {
    // A node destroyed without its uninit would otherwise leak its tables, instance and library.
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The owner test and the release must happen under one lock, or another node's init could
        // take over between them. doAIColorDeInit does not lock by itself, and std::mutex cannot
        // be taken twice by one thread.
        if (s_libraryOwner == this) doAIColorDeInit();
    }
    // Freed after the instance, which was handed records pointing into these buffers.
    releaseTables();
}

DIZAlgoNode* APSAIColorNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<APSAIColorNode>(info, kAicFile, __LINE__);
}

// Needs the aicolor_enable parameter, the base class's consent and a sign of faces. For the face
// tag only its presence counts, not its content.
bool APSAIColorNode::getEnable(AlgoPreviewProcessData* frame) {
    bool faceTag = false;
    if (frame != nullptr && !frame->inputImages.empty()) {
        size_t count = 0;
        faceTag = getMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ",
                              &count) != nullptr;
    }
    const int enable = param<int>(frame, "aicolor_enable", 0);
    // Switching off is remembered even though the node is then skipped, so that the next
    // tryProcess asks for a reset.
    if (enable == 0) m_lastEnable = 0;
    if (!DIZAlgoNode::getEnable(frame) || enable == 0) return false;
    // m_prevFaceCount starts at -1, so until it changes only a frame that carries the face tag
    // enables the node.
    return faceTag || m_prevFaceCount >= 0;
}

bool APSAIColorNode::tryProcess(AlgoPreviewProcessData* frame) {
    // Must be read before the next line overwrites m_lastEnable. Enable values 0, 1, 1 over three
    // frames give a reset request on the second frame and none on the third.
    m_resetRequest = m_lastEnable == 0 ? 1 : 0;
    m_lastEnable = param<int>(frame, "aicolor_enable", 1);
    return m_lastEnable != 0;
}

int APSAIColorNode::doCancel(AlgoPreviewProcessData* frame) {
    (void)frame;
    DIZ_LOGD(ALGO_AICOLOR, "aicolor docancel");
    return 0;
}

// Expects m_Mutex to be held. Returns 0 with the required entries bound, -22 when the table or the
// library cannot be opened, and -1 when a required entry is missing; both load failures after the
// table exists unload it again.
int APSAIColorNode::doLoadLibrary() {
    DIZTraceScope trace("doAIColorLoadLibrary");
    DIZ_LOGI(ALGO_AICOLOR, "aicolorRegister E");
    if (!rtbOpenTable(mAIColorLibHandle, kAicLib, kAicFile, __LINE__)) return -22;
    AIColorFuncTable* table = mAIColorLibHandle;
    if (table->libHandle == nullptr) {
        // dlerror gives out the latest error once and may return null, so it is fetched before
        // doUnloadLibrary makes further loader calls, and checked before printing.
        const char* err = dlerror();
        DIZ_LOGE(ALGO_AICOLOR, "dlopen %s failed!!! dlerror:%s", kAicLib, err != nullptr ? err : "");
        doUnloadLibrary();
        return -22;
    }
    // The callback reports an entry that was not found; its result says whether binding may still
    // succeed, which is true only for optional entries.
    const bool bound = rtbBindEntries(table, kAicEntries, [](const AicEntry& e, void**) {
        const char* err = dlerror();
        if (e.required) {
            DIZ_LOGE(ALGO_AICOLOR, "aicolorLoadLib dlsym %s failed %s", e.name, err != nullptr ? err : "");
        } else {
            DIZ_LOGI(ALGO_AICOLOR, "aicolorLoadLib dlsym %s failed %s", e.name, err != nullptr ? err : "");
        }
        return !e.required;
    });
    if (!bound) {
        // Nothing of a half-bound library stays.
        doUnloadLibrary();
        return -1;
    }
    DIZ_LOGI(ALGO_AICOLOR, "aicolorRegister X");
    return 0;
}

int APSAIColorNode::doUnloadLibrary() {
    DIZTraceScope trace("doUnloadLibrary");
    rtbCloseTable(mAIColorLibHandle, kAicFile, __LINE__);
    return 0;
}

// Expects m_Mutex to be held. The order matters: uninit is reached through the table, so the
// instance goes before the library. With nothing loaded the uninit call is skipped, which lets
// doAIColorInit call this unconditionally.
int APSAIColorNode::doAIColorDeInit() {
    DIZTraceScope trace("DIZ AIColor doUninit");
    DIZ_LOGI(ALGO_AICOLOR, "DIZ AIColor DeInit E");
    if (mAIColorLibHandle != nullptr && m_algoHandle != nullptr) {
        const int rc = mAIColorLibHandle->uninit(&m_algoHandle);
        if (rc != 0) DIZ_LOGE(ALGO_AICOLOR, "AIColor algo init failed!! rc = %d", rc);
    }
    // Cleared even when uninit reports an error, since the library behind the handle is unloaded
    // next.
    m_algoHandle = nullptr;
    doUnloadLibrary();
    s_libraryOwner = nullptr;
    DIZ_LOGI(ALGO_AICOLOR, "DIZ AIColor DeInit X");
    return 0;
}

void APSAIColorNode::releaseTables() {
    freeBuffer(m_portraitTable, __LINE__);
    freeBuffer(m_backgroundTable, __LINE__);
}

int APSAIColorNode::doInit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AICOLOR, "input param is NULL");
        return -22;
    }
    size_t count = 0;
    const void* v = rtbJsonValues("com.tavro.diz.params.aicolor", &count);
    // m_tuning holds four floats, so exactly four values are accepted. Otherwise the current ones
    // stay, initially 0.02, 8000, 7600 and 400.
    if (v != nullptr && count == 4) {
        std::memcpy(m_tuning, v, sizeof(m_tuning));
        DIZ_LOGI(ALGO_AICOLOR, "faceRatio: %.2f", double(m_tuning[0]));
    } else {
        DIZ_LOGI(ALGO_AICOLOR, "get com.tavro.diz.params.aicolor failed, use default params");
    }
    AutoMemCalculator mem("aicolorNode");
    const int rc = doAIColorInit(frame);
    DIZ_LOGI(ALGO_AICOLOR, "aicolor init rc = %d", rc);
    return rc;
}

// Reads the frame without a null check, relying on doInit having refused a null one. Work up to
// the lock touches only this node's members; the shared library and instance come after it.
int APSAIColorNode::doAIColorInit(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ AIColor doInit");
    DIZ_LOGI(ALGO_AICOLOR, "E");
    releaseTables();
    m_portraitTable = tableBuffer(__LINE__);
    m_backgroundTable = tableBuffer(__LINE__);
    if (m_portraitTable == nullptr || m_backgroundTable == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc failed!!!");
        releaseTables();
        return -1;
    }
    std::memset(m_portraitTable, 0, aicolor::kTableBytes);
    std::memset(m_backgroundTable, 0, aicolor::kTableBytes);
    m_previewWidth = uint32_t(frame->streamGeometry[0]);
    m_previewHeight = uint32_t(frame->streamGeometry[1]);
    void* size = nullptr;
    size_t n = 0;
    // At least two values must be present before the picture size is copied.
    if (frame->metadata != nullptr && frame->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(frame->metadata, frame->vendorTagMap, "com.tavro.bokeh.picture.size", &size, &n) == 0 &&
        size != nullptr && n >= 2)
        std::memcpy(m_pictureSize, size, sizeof(m_pictureSize));
    else
        DIZ_LOGI(ALGO_AICOLOR, "get com.tavro.bokeh.picture.size fail! use default");

    // Held to the end of the function, so AiColorQuickProcess waits until calibration and tables
    // are set instead of meeting a half-prepared instance.
    std::lock_guard<std::mutex> lock(m_Mutex);
    // What an earlier node left is released before this node binds its own.
    doAIColorDeInit();
    int rc = doLoadLibrary();
    if (rc != 0) {
        DIZ_LOGE(ALGO_AICOLOR, "LoadLibrary failed, rc = %d", rc);
        releaseTables();
        return rc;
    }
    // Claimed only once the load has worked. An earlier node then finds another owner in its
    // doUninit or destructor and leaves this instance alone.
    s_libraryOwner = this;
    AIColorFuncTable* f = mAIColorLibHandle;
    rc = f->init(&m_algoHandle, 1, 0);
    // Every later failure releases the instance and the library with the tables.
    auto fail = [this](int result) {
        doAIColorDeInit();
        releaseTables();
        return result;
    };
    if (rc != 0 || m_algoHandle == nullptr) {
        DIZ_LOGE(ALGO_AICOLOR, "algo init failed, m_algoHandle: %p, rc = %d", m_algoHandle, rc);
        // No instance is no success: -1 where the library said 0.
        return fail(rc != 0 ? rc : -1);
    }
    if (void* version = f->getVersion(); version != nullptr) {
        // The version text is the fifth pointer-sized slot of the returned record, byte offset 32
        // with 8-byte pointers.
        const char* text = static_cast<const char* const*>(version)[4];
        DIZ_LOGI(ALGO_AICOLOR, "aicolor version:%s ", text != nullptr ? text : "");
    }
    calibData_t calib{};
    if (getCalibData(frame, &calib, 0) != 0) {
        DIZ_LOGE(ALGO_AICOLOR, "getCalibData failed, rc = %d", -1);
        freeCalibdata(&calib);
        return fail(-1);
    }
    rc = f->setCaliData(m_algoHandle, &calib);
    // Freed before rc is examined, so success and failure both release the calibration data.
    freeCalibdata(&calib);
    if (rc != 0) {
        DIZ_LOGE(ALGO_AICOLOR, "algo set calibration failed, rc = %d", rc);
        return fail(-1);
    }
    aicolor::CameraImageParam info{};
    getImageParam(frame, &info);
    if ((rc = f->setCameraImageInfo(m_algoHandle, &info)) != 0) {
        DIZ_LOGE(ALGO_AICOLOR, "ARC_DCPLV_SetCameraImageInfo failed, rc = %d", rc);
        return fail(-1);
    }
    if (loadLUPTable(m_backgroundTable, m_portraitTable) != 0) return fail(-1);
    // Index 0 is background and 1 is portrait, matching the parameter order of setLookUpTable.
    // Both records have the same type, so the compiler would not notice a swap.
    describeTable(m_tableOffscreen[0], m_backgroundTable);
    describeTable(m_tableOffscreen[1], m_portraitTable);
    rc = f->setLookUpTable(m_algoHandle, &m_tableOffscreen[0], &m_tableOffscreen[1]);
    DIZ_LOGD(ALGO_AICOLOR, "m_asSetLookUpTable ret %d", rc);
    m_rtbInitialized = 1;
    DIZ_LOGI(ALGO_AICOLOR, "X");
    return rc;
}

int APSAIColorNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZAlgoNode::doUninit(frame);
    DIZ_LOGI(ALGO_AICOLOR, "E");
    // Only logged: the release below needs nothing from the frame.
    if (frame == nullptr) DIZ_LOGE(ALGO_AICOLOR, "input param is NULL");
    {
        // A later node's instance is that node's to release.
        std::lock_guard<std::mutex> lock(m_Mutex);
        // If node A was initialised, then node B, A's uninit skips this and frees just its own
        // tables.
        if (s_libraryOwner == this) doAIColorDeInit();
    }
    releaseTables();
    m_rtbInitialized = 0;
    DIZ_LOGI(ALGO_AICOLOR, "X");
    return 0;
}

// Fills both tables or returns -1 at the first failure, possibly with the portrait already loaded;
// doAIColorInit then releases both.
int APSAIColorNode::loadLUPTable(uint8_t* background, uint8_t* portrait) {
    DIZ_LOGD(ALGO_AICOLOR, "loadLUPTable start");
    if (loadBitmap(portrait, kPortraitBmp) != 0) {
        DIZ_LOGE(ALGO_AICOLOR, "load duallut_portrait.bmp fail");
        return -1;
    }
    if (loadBitmap(background, kBackgroundBmp) != 0) {
        DIZ_LOGE(ALGO_AICOLOR, "load duallut_background.bmp fail");
        return -1;
    }
    if (nodeDebugProperty("vendor.diz.saveBitmap.enable", 0) != 0) {
        saveBitmap(512, 512, portrait, DIZDump::getDumpPath() + "fgmap.bmp");
        saveBitmap(512, 512, background, DIZDump::getDumpPath() + "bgmap.bmp");
    }
    DIZ_LOGD(ALGO_AICOLOR, "loadLUPTable end");
    return 0;
}

// No size is passed on, so the destination must have room for a full table of kTableBytes.
int APSAIColorNode::loadBitmap(uint8_t* destination, const char* path) {
    if (destination == nullptr || path == nullptr) {
        DIZ_LOGE(ALGO_AICOLOR, "loadBitmap param null!");
        return -1;
    }
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_AICOLOR, "fopen failed!!!");
        return -1;
    }
    // The tables' shared reader: from byte 54, flipped, zeros past the file's end.
    const int rc = bokehReadLutRows(f, 54, destination);
    if (rc == 0) DIZ_LOGI(ALGO_AICOLOR, "loadBitmap done");
    std::fclose(f);
    return rc;
}

// Writes tightly packed, top-down 24-bit rows as a BMP. Failures are only logged, so a dump
// problem does not fail the init.
void APSAIColorNode::saveBitmap(int width, int height, const uint8_t* pixels, const std::string& path) {
    FILE* f = dizfs::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        DIZ_LOGI(ALGO_AICOLOR, "fopen failed!!!");
        return;
    }
    const size_t bytes = size_t(width) * size_t(height) * 3;
    auto* temp = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, kAicFile, __LINE__));
    if (temp == nullptr) {
        DIZ_LOGI(ALGO_AICOLOR, "malloc failed!!!");
        std::fclose(f);
        return;
    }
    std::memcpy(temp, pixels, bytes);
    // 14 bytes of file header and 40 of info header. Fields not set below stay 0, which for the
    // compression field means uncompressed.
    uint8_t header[54] = {'B', 'M'};
    // memcpy is used because the offsets, such as 2 and 10, are not aligned for a 32-bit store.
    // BMP fields are little-endian, as is the processor on Android.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(header + at, &v, 4); };
    // For a 512 by 512 table this is 786432 + 54 = 786486.
    put32(2, uint32_t(bytes + 54));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    header[26] = 1;
    header[28] = 24;
    std::fwrite(header, 1, sizeof(header), f);
    const size_t row = size_t(width) * 3;
    const uint8_t pad[3] = {};
    // A positive height in the header means the bottom row is stored first, hence the walk from
    // the last row up.
    for (int r = height - 1; r >= 0; --r) {
        std::fwrite(temp + size_t(r) * row, 1, row, f);
        // BMP rows end on a multiple of 4 bytes. A 5-pixel row has 15 bytes and gets 1 more; the
        // outer remainder turns 4 into 0 for a row like 1536 that already fits.
        std::fwrite(pad, 1, (4 - row % 4) % 4, f);
    }
    DIZMemTrace::Native::free(temp, kAicFile, __LINE__);
    std::fclose(f);
    DIZ_LOGI(ALGO_AICOLOR, "saveBitmap finish, fileName: %s", path.c_str());
}

int APSAIColorNode::AiColorQuickProcess(DizBufferPlanes& input, void* refocusParameters, long long timestamp,
                                        DizBufferPlanes& output) {
    (void)refocusParameters;
    // Kept through the library call, so no node can release the instance in the middle of a
    // render.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (mAIColorLibHandle == nullptr || mAIColorLibHandle->getQuickViewImage == nullptr || m_algoHandle == nullptr)
        return -1;
    aicolor::Offscreen in{}, out{};
    // An image of another format is not handed over.
    if (!prepareAlgoImage(input, &in) || !prepareAlgoImage(output, &out)) return -1;
    return mAIColorLibHandle->getQuickViewImage(m_algoHandle, &in, timestamp, &out);
}

}  // namespace android
