/*
 * Runs the single-portrait effect on native buffers through a library loaded at run time, with all
 * settings, addresses and results passing through a key/value holder. Register builds a context,
 * stores its address in the holder, binds the library's function table and fills two create
 * records, one for the portrait and one for an optional mask step. Process refreshes the records
 * and makes the handles when need_algo_reinit is set, then renders and, if a mask was given, runs
 * the mask step. Unregister frees everything. Register must come first, and the first process call
 * must ask for a re-initialisation.
 */
#include "singleportrait/ipu/VimoSinglePortraitIPU.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "DIZDataUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZPublishedRecords.h"
#include "singleportrait/v3/VimoSinglePortrait_V3.h"

namespace android {

namespace {

constexpr const char* kContextKey = "singleportrait_struct";
constexpr size_t kCreateBokehParams = 32;  // byte of the create record's BokehParams pointer
// Byte of the local HDR create record that is set to 1 when the origin image is exactly twice the
// mask in both directions, otherwise 0.
constexpr size_t kCreateHalfSizeMask = 40;

// Register adds a context here and destroyContext removes it before its memory is freed;
// spipu::context() answers from this list, so every path that frees a context has to go through
// destroyContext.
dizrec::PublishedRecords<SinglePortraitIpuContext> gContexts;

std::string maskKey() { return buildParamKey("front_blur", "init", "linear_mask_image_data", "BITMAP_OBJECT"); }
std::string resultKey() { return buildParamKey("front_blur", "process", "linear_mask_result", "BITMAP_OBJECT"); }
std::string dataKey(const char* name) { return buildParamKey("front_blur", "init", name, "BYTE_BASIC_ARRAY"); }

// Returns zero-filled memory, or null on failure. Callers rely on the zeros: fresh face arrays,
// the DepthOutput block and the mask's tail are used without any further clearing. The line
// argument records the caller's position, not this helper's, in the memory trace.
void* tracked(size_t bytes, int line) {
    void* p = DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), line);
    if (p != nullptr) std::memset(p, 0, bytes);
    return p;
}
void release(void* p) { DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__); }

// The create record's fields are reached by byte offset: 0 width, 4 height, 8 padded width, 12
// padded height. memcpy keeps this free of alignment and aliasing trouble. The caller must keep at
// + 4 inside the record.
void putWord(SinglePortraitInitParam& r, size_t at, int32_t v) { std::memcpy(reinterpret_cast<uint8_t*>(&r) + at, &v, 4); }
int32_t word(const SinglePortraitInitParam& r, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + at, 4);
    return v;
}
// Gives null for a record whose bytes are still zero, which is how destroyContext and the
// parameter log recognise a record without BokehParams. The record only carries the address; the
// context owns the block.
BokehParams* bokehParamsOf(const SinglePortraitInitParam& r) {
    BokehParams* p = nullptr;
    std::memcpy(&p, reinterpret_cast<const uint8_t*>(&r) + kCreateBokehParams, sizeof p);
    return p;
}
void setBokehParams(SinglePortraitInitParam& r, BokehParams* p) {
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + kCreateBokehParams, &p, sizeof p);
}

std::string env(DIZParamsHolder& h) { return h.getValue("jni_callback_env"); }
// Dumps and the parameter log are on only for a dump_type of exactly 2; an absent key counts as 0.
bool dumping(DIZParamsHolder& h) { return h.get<int>("dump_type", 0) == 2; }

// The dump prefix, when it climbs no folder.
bool dumpPrefix(DIZParamsHolder& h, std::string* prefix) {
    *prefix = h.getValue("dump_path");
    // Any ".." refuses the prefix, wherever it stands, so a name like "run..1" is turned down as
    // well.
    if (prefix->find("..") == std::string::npos) return true;
    DIZ_LOGE(ALGO_SINGLEPORTRAIT, "dump_path \"%s\" climbs a folder, not dumped", prefix->c_str());
    return false;
}

// The format has to take a string, two unsigned numbers and a string, in that order: prefix,
// stride, scanline, time. A name longer than 199 characters is cut by snprintf. Null data or a
// refused prefix leaves no dump and does not fail the caller.
void dumpBuffer(DIZParamsHolder& h, const char* format, uint32_t stride, uint32_t scanline, const void* data,
                size_t size) {
    std::string prefix;
    if (data == nullptr || !dumpPrefix(h, &prefix)) return;
    char time[128] = {};
    getFormatTime(time, sizeof time);
    char name[200];
    std::snprintf(name, sizeof name, format, prefix.c_str(), stride, scanline, time);
    DIZDump::dumpImage(name, data, size);
}

// The view may be read only when this returns true; that also guarantees that plane 0 has an
// address. A zero handle, which is what an absent key yields, is rejected before the buffer
// manager is asked.
bool planesOf(long handle, DizBufferPlanes* view) {
    return handle != 0 && DIZBufferManager::getBufferPlanes(reinterpret_cast<void*>(handle), view) == 0 &&
           view->planes[0].data != nullptr;
}

// "face_count", held to the ten faces a portrait takes.
int32_t faceCountOf(DIZParamsHolder& h) {
    // Out-of-range counts go to the nearer end: -3 becomes 0, and anything above kPortraitMaxFaces
    // becomes kPortraitMaxFaces. The result sizes the face arrays, so it must never be negative.
    const int n = h.get<int>("face_count", 0);
    if (n >= 0 && n <= kPortraitMaxFaces) return n;
    DIZ_LOGE(ALGO_SINGLEPORTRAIT, "face_count %d held to 0..%d", n, kPortraitMaxFaces);
    return n < 0 ? 0 : kPortraitMaxFaces;
}

// Two buffer formats give the library's format 7; every other value, unknown ones included, falls
// to 3.
int32_t formatOf(uint32_t bufferFormat) { return bufferFormat == 54 || bufferFormat == 0x7FA30C0A ? 7 : 3; }

// Each handle is cleared after its release, so calling this again does nothing. That matters
// because both a re-initialisation and destroyContext call it. With a zeroed function table the
// release entry is null and is not called.
void releaseHandles(SinglePortraitIpuContext* c) {
    if (c->algoHandle != nullptr && c->algoApi.releaseHandle != nullptr) c->algoApi.releaseHandle(c->algoHandle, nullptr);
    c->algoHandle = nullptr;
    if (c->localHdrHandle != nullptr && c->algoApi.releaseHandle != nullptr)
        c->algoApi.releaseHandle(c->localHdrHandle, nullptr);
    c->localHdrHandle = nullptr;
}

// Frees a context and everything it owns.
void destroyContext(SinglePortraitIpuContext* c) {
    // The handles go first, while the records and buffers they were created from still exist.
    releaseHandles(c);
    // The face arrays and the depth block hang off bp, so they are released before bp itself. The
    // image addresses inside the depth block came from the holder and are not owned here, so they
    // are left alone.
    if (BokehParams* bp = bokehParamsOf(c->spCreateParam)) {
        release(bp->faceLeft);
        release(bp->faceTop);
        release(bp->faceWidth);
        release(bp->faceHeight);
        release(bp->depthOutput);
        release(bp);
    }
    release(c->maskData);
    // This BokehParams had only its mode and sizes set, so there are no inner arrays to release
    // first.
    release(bokehParamsOf(c->localHdrCreateParam));
    gContexts.remove(c);
    // The context was built by placement new in tracked memory, so its destructor is called by
    // hand and the memory then goes back through release, not delete.
    c->~SinglePortraitIpuContext();
    release(c);
}

void printfSinglePortraitParams(DIZParamsHolder& h, const char* label) {
    SinglePortraitIpuContext* c = spipu::context(&h);
    if (c == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "[%s] pSinglePortrait is nullptr", label);
        return;
    }
    const SinglePortraitInitParam& cp = c->spCreateParam;
    BokehParams none;
    const BokehParams* bp = bokehParamsOf(cp) != nullptr ? bokehParamsOf(cp) : &none;
    DepthOutput noDepth{};
    const DepthOutput* d = bp->depthOutput != nullptr ? static_cast<const DepthOutput*>(bp->depthOutput) : &noDepth;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "[%s][spCreateParam]: initType:%d, width:%d, height:%d, widthPadding:%d, heightPadding:%d",
             label, cp.initType, word(cp, 0), word(cp, 4), word(cp, 8), word(cp, 12));
    DIZ_LOGI(ALGO_SINGLEPORTRAIT,
             "[%s][bokehParams]: format:%d, width:%d, height:%d, widthPadding:%d, heightPadding:%d, rotation:%d, "
             "blurStrength:%f, lightStrength:%f, iso:%d, lux:%d, refocusModeDiz:%d, mRenderMode:%d,",
             label, bp->format, bp->width, bp->height, bp->widthPadding, bp->heightPadding, bp->rotation,
             static_cast<double>(bp->blurStrength), static_cast<double>(bp->lightStrength), bp->iso, bp->lux,
             bp->refocusModeDiz, bp->mRenderMode);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "[%s][bokehParams-in/out]: inputImage:%p, inputImageFB:%p, outDofImg:%p, outRefineImg:%p",
             label, bp->inputImage, bp->inputImageFB, bp->outDofImg, bp->outRefineImg);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT,
             "[%s][bokehParams-negEvImg]: isNegEVImgEnable:%d, mInputNegEVImg:%p, mInputNegWidth:%d, mInputNegHeight:%d",
             label, bp->isNegEVImgEnable, bp->mInputNegEVImg, bp->mInputNegWidth, bp->mInputNegHeight);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "[%s][depthParams]: depthImg:%p, depthWidth:%d, depthHeight:%d", label,
             static_cast<void*>(d->depth.data), d->depth.width, d->depth.height);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "[%s][segmentParams]: segmentImg:%p, segmentWidth:%d, segmentHeight:%d", label,
             static_cast<void*>(d->segment.data), d->segment.width, d->segment.height);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "[%s][hairMaskParams]: hairMaskImg:%p, hairMaskWidth:%d, hairMaskHeight:%d", label,
             static_cast<void*>(d->hairMask.data), d->hairMask.width, d->hairMask.height);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT,
             "[%s][matteParams]: matteImg:%p, matteWidth:%d, matteHeight:%d, startXSrc:%d, startYSrc:%d, widthSrc:%d, "
             "heightSrc:%d",
             label, static_cast<void*>(d->matteImg), d->matteWidth, d->matteHeight, d->startXSrc, d->startYSrc,
             d->widthSrc, d->heightSrc);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "[%s][negEvParams]: negEvImg:%p, negEvWidth:%d, negEvHeight:%d", label,
             static_cast<void*>(d->negEv.data), d->negEv.width, d->negEv.height);
    const BokehProcessParam& p = c->bokehProcessParams;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT,
             "[%s][bokehProcessParams]: format:%d, width:%d, height:%d, widthPadding:%d, heightPadding:%d, rotation:%d, "
             "mode:%d, blurStrength:%f, lightStrength:%f, iso:%d, luxIndex:%d, procType:%d",
             label, p.format, p.width, p.height, p.widthPadding, p.heightPadding, p.rotation, p.effect.effectMode,
             static_cast<double>(p.effect.blurStrength), static_cast<double>(p.effect.lightStrength), p.iso, p.luxIndex,
             p.procType);
}

// Fills the local HDR create record from the mask bitmap, and copies the mask into memory the
// context owns. localHdrEnable ends as 1 only once that copy exists, so process can test the flag
// alone before using maskData. Having no mask is a success with the flag at 0; a bitmap that
// cannot be read is a failure.
bool initLocalHdrCreateParams(DIZParamsHolder& h, SinglePortraitIpuContext* c) {
    if (c == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "pSinglePortrait is nullptr, make sure pSinglePortrait is created!");
        return false;
    }
    const long id = h.get<long>(maskKey(), 0);
    if (id == 0) {
        c->localHdrEnable = 0;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "get mask null");
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "init create params successful");
        return true;
    }
    buffer_info_t info;
    if (!DIZDataUtils::getAppBitmap(id, info, env(h))) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "get mask failed!");
        c->localHdrEnable = 0;
        return false;
    }
    const int32_t w = static_cast<int32_t>(info.width), ht = static_cast<int32_t>(info.height);
    SinglePortraitInitParam& r = c->localHdrCreateParam;
    // Both directions must match exactly: an origin of 4000x3000 with a mask of 2000x1500 gives
    // true, while 4000x3001 gives false.
    const bool half = h.get<int>("origin_image_width", 0) == 2 * w && h.get<int>("origin_image_height", 0) == 2 * ht;
    putWord(r, 0, w);
    putWord(r, 4, ht);
    // The copy made below is packed, without row padding, so the padded sizes equal the plain ones
    // whatever the bitmap's stride is.
    putWord(r, 8, w);
    putWord(r, 12, ht);
    r.libPath = kSinglePortraitLibPath;
    r.initType = 6;
    reinterpret_cast<uint8_t*>(&r)[kCreateHalfSizeMask] = half ? 1 : 0;
    auto* bp = static_cast<BokehParams*>(tracked(sizeof(BokehParams), __LINE__));
    if (bp != nullptr) {
        new (bp) BokehParams();
        bp->mRenderMode = 3;
        bp->width = bp->widthPadding = w;
        bp->height = bp->heightPadding = ht;
    }
    setBokehParams(r, bp);
    c->localHdrEnable = 0;
    // The mask's rows are taken at the bitmap's stride; a stride shorter than a row is refused.
    // Any mask of a pixel or more has w x h x 3 of at least 2: local HDR needs no other size.
    const size_t rowBytes = static_cast<size_t>(w > 0 ? w : 0);
    if (w > 0 && ht > 0 && info.data != nullptr && info.stride >= rowBytes) {
        // Holds w x h mask bytes plus half as much again, which stays zero: a 2000x1500 mask takes
        // 4,500,000 bytes, of which the first 3,000,000 are copied. rowBytes is size_t, so the
        // product is not computed in 32-bit int on a 64-bit build.
        c->maskData = static_cast<uint8_t*>(tracked(rowBytes * ht * 3 / 2, __LINE__));
        if (c->maskData != nullptr) {
            // Drops the bitmap's row padding: with w 100 and stride 128, row 2 is read at byte 256
            // and written at byte 200.
            for (int32_t y = 0; y < ht; ++y)
                std::memcpy(c->maskData + y * rowBytes, static_cast<const uint8_t*>(info.data) + y * info.stride, rowBytes);
            c->localHdrEnable = 1;
        }
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "mask size: [stride: %u, width: %u, height: %u, widthPadding%d heightPadding:%d format: %u]",
             info.stride, info.width, info.height, w, ht, info.format);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "init create params successful");
    return true;
}

// Fills the portrait create record, its BokehParams and the depth block from the holder. Register
// must already have attached both blocks, as they are used here without a null test. The sizes and
// input address are refreshed later by updateInputImageParams; the face count, depth maps and
// strengths stay as set here until the next register.
bool initSinglePortraitParams(DIZParamsHolder& h, SinglePortraitIpuContext* c) {
    if (c == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "pSinglePortrait is nullptr, make sure pSinglePortrait is created!");
        return false;
    }
    SinglePortraitInitParam& r = c->spCreateParam;
    putWord(r, 0, h.get<int>("input_image_width", 0));
    putWord(r, 4, h.get<int>("input_image_height", 0));
    putWord(r, 8, h.get<int>("input_image_width_padding", 0));
    putWord(r, 12, h.get<int>("input_image_heigh_padding", 0));
    r.libPath = kSinglePortraitLibPath;
    r.initType = 5;
    BokehParams* bp = bokehParamsOf(r);
    bp->format = h.get<int>("input_image_format", 0);
    bp->width = word(r, 0);
    bp->height = word(r, 4);
    bp->widthPadding = word(r, 8);
    bp->heightPadding = word(r, 12);
    bp->rotation = h.get<int>("rotation", 0);
    // This count is also the capacity of the four arrays allocated below, and
    // updateInputImageParams uses it as its limit. Raising it without new arrays would make that
    // function write past them.
    bp->faceCount = faceCountOf(h);
    bp->blurStrength = h.get<float>("blur_strength", 0.0f);
    bp->lightStrength = h.get<float>("light_strength", 0.0f);
    bp->iso = h.get<int>("iso", 0);
    bp->lux = h.get<int>("lux", 0);
    bp->refocusModeDiz = h.get<int>("refocus_mode_diz", 0);
    bp->isNegEVImgEnable = h.get<bool>("negevimg_enable", false) ? 1 : 0;
    bp->mInputNegWidth = h.get<int>("negevimg_image_width", 0);
    bp->mInputNegHeight = h.get<int>("negevimg_image_height", 0);
    bp->mRenderMode = 1;
    if (bp->faceCount > 0) {
        // Four bytes per face in each array, so 3 faces take 12 bytes four times over. The
        // rectangles stay zero until face_rects is parsed during a re-initialisation.
        const size_t bytes = static_cast<size_t>(bp->faceCount) * 4;
        bp->faceLeft = static_cast<int32_t*>(tracked(bytes, __LINE__));
        bp->faceTop = static_cast<int32_t*>(tracked(bytes, __LINE__));
        bp->faceWidth = static_cast<int32_t*>(tracked(bytes, __LINE__));
        bp->faceHeight = static_cast<int32_t*>(tracked(bytes, __LINE__));
        // If one allocation fails, the arrays that succeeded stay attached to bp, and
        // destroyContext frees them with the rest.
        if (bp->faceLeft == nullptr || bp->faceTop == nullptr || bp->faceWidth == nullptr || bp->faceHeight == nullptr)
            bp->faceCount = 0;  // arrays the record cannot hold are not counted
    } else {
        bp->faceCount = 0;
    }
    auto* d = static_cast<DepthOutput*>(bp->depthOutput);
    auto map = [&h](DepthOutput::Map& m, const char* w, const char* ht, const char* data) {
        m.width = h.get<int>(w, 0);
        m.height = h.get<int>(ht, 0);
        // The holder carries the address as a number, and the map only borrows it: the memory must
        // outlive its use by the library. A zero or absent address leaves the pointer null while
        // the sizes are still stored.
        if (const long a = h.get<long>(dataKey(data), 0)) m.data = reinterpret_cast<uint8_t*>(a);
    };
    map(d->depth, "depth_image_width", "depth_image_height", "depth_image_data");
    map(d->segment, "segment_image_width", "segment_image_height", "segment_image_data");
    map(d->hairMask, "hairmask_image_width", "hairmask_image_height", "hairmask_image_data");
    d->startXSrc = h.get<int>("matte_image_start_x_src", 0);
    d->startYSrc = h.get<int>("matte_image_start_y_src", 0);
    d->widthSrc = h.get<int>("matte_image_width_src", 0);
    d->heightSrc = h.get<int>("matte_image_height_src", 0);
    d->matteWidth = h.get<int>("matte_image_width", 0);
    d->matteHeight = h.get<int>("matte_image_height", 0);
    if (const long a = h.get<long>(dataKey("matte_image_data"), 0)) d->matteImg = reinterpret_cast<uint8_t*>(a);
    map(d->negEv, "negevimg_image_width", "negevimg_image_height", "negevimg_image_data");
    return true;
}

// Prepares the portrait record for a new handle, so it has to run before algoInitHandle. It
// returns nothing: bad input is logged and leaves the image addresses null, and bad face data
// leaves the previous rectangles in place.
void updateInputImageParams(DIZParamsHolder& h, SinglePortraitIpuContext* c) {
    BokehParams* bp = bokehParamsOf(c->spCreateParam);
    const float scale = h.get<float>("scaleSize", 0.0f);
    // An absent or zero scaleSize keeps the current mode. Otherwise 1.0 gives mode 2 and 0.5 gives
    // mode 1; the 0.99 threshold spares the test an exact float comparison with 1.
    if (scale != 0.0f) bp->mRenderMode = scale > 0.99f ? 2 : 1;
    const long data = h.get<long>("input_image_data", 0);
    const int w = h.get<int>("input_image_width", 0), ht = h.get<int>("input_image_height", 0);
    // Only logged; an absent key shows 0, as every key of the holder does.
    const int format = h.get<int>("input_image_format", 0);
    if (data == 0 || w == 0 || ht == 0)
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "get input image params failed! please check data:%ld, width:%d, height:%d, format:%d,",
                 data, w, ht, format);
    DizBufferPlanes view;
    const bool planes = planesOf(data, &view);
    // Without a view the earlier input's address is not kept: that buffer may be gone.
    if (!planes) bp->inputImage = bp->inputImageFB = nullptr;
    if (planes && (w < 0 || ht < 0 || static_cast<uint32_t>(w) > view.planes[0].rowStride ||
                   static_cast<uint32_t>(ht) > view.planes[0].scanline)) {
        // The library reads the input at the holder's size: a size past the buffer is not handed on.
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input %dx%d does not fit its buffer (stride %u, scanline %u), not handed on", w,
                 ht, view.planes[0].rowStride, view.planes[0].scanline);
        bp->inputImage = bp->inputImageFB = nullptr;
    } else if (planes) {
        const DizBufferPlane& p0 = view.planes[0];
        bp->inputImage = bp->inputImageFB = p0.data;
        // The padded sizes now come from the buffer and replace those register read from the
        // holder: a 1080-wide image in rows of 1088 bytes stores 1080 at byte 0 and 1088 at byte
        // 8. The record and BokehParams hold the same four sizes and must be changed together.
        SinglePortraitInitParam& r = c->spCreateParam;
        putWord(r, 0, w);
        putWord(r, 4, ht);
        putWord(r, 8, static_cast<int32_t>(p0.rowStride));
        putWord(r, 12, static_cast<int32_t>(p0.scanline));
        bp->format = formatOf(view.format);
        bp->width = w;
        bp->height = ht;
        bp->widthPadding = static_cast<int32_t>(p0.rowStride);
        bp->heightPadding = static_cast<int32_t>(p0.scanline);
        if (dumping(h)) dumpBuffer(h, "%ssp_input_%ux%u_%s.nv21", p0.rowStride, p0.scanline, p0.data, view.size);
    }
    const std::string rects = h.getValue("face_rects");
    if (rects.empty()) return;
    std::vector<std::vector<int32_t>> rows;
    if (!spipu::parseRows(rects, &rows) || rows.empty() || rows[0].size() != 4) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "face_rects \"%s\" is no table of four integers a row, faces kept", rects.c_str());
        return;
    }
    // Every row is checked before any face is written, so an uneven table leaves all rectangles
    // untouched instead of updating a few of them.
    for (const auto& row : rows)
        if (row.size() != rows[0].size()) return;
    // Rows beyond the arrays' capacity are dropped. With fewer rows than faces, the later faces
    // keep their earlier values.
    const size_t n = std::min(rows.size(), static_cast<size_t>(bp->faceCount > 0 ? bp->faceCount : 0));
    for (size_t i = 0; i < n; ++i) {
        bp->faceLeft[i] = rows[i][0];
        bp->faceTop[i] = rows[i][1];
        // Rows arrive as left, top, right, bottom, and the library's arrays want sizes:
        // 100,50,300,250 becomes left 100, top 50, width 200, height 200.
        bp->faceWidth[i] = rows[i][2] - rows[i][0];
        bp->faceHeight[i] = rows[i][3] - rows[i][1];
    }
}

// outImage from the output buffer; false (logged) when the holder names none or its planes
// cannot hold the output size.
bool initOutputImage(DIZParamsHolder& h, SinglePortraitIpuContext* c) {
    const int w = h.get<int>("output_image_width", 0), ht = h.get<int>("output_image_height", 0);
    const long addr = h.get<long>("output_image_addr", 0);
    DizBufferPlanes view;
    // Refused rather than gone on with: the library would write an output it has no room for.
    if (w <= 0 || ht <= 0 || !planesOf(addr, &view)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT,
                 "get output image params failed! please check data:%ld, width:%d, height:%d, format:NV21", addr, w, ht);
        return false;
    }
    const int32_t s = static_cast<int32_t>(view.planes[0].rowStride), l = static_cast<int32_t>(view.planes[0].scanline);
    // The size is worked out in 64 bits so that a large stride times scanline cannot wrap and pass
    // the test. A stride of 1088 and a scanline of 1920 need 3,133,440 bytes.
    if (w > s || ht > l || static_cast<int64_t>(s) * l * 3 / 2 > static_cast<int64_t>(view.size)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "output %dx%d does not fit its buffer (stride %d, scanline %d, %u bytes)", w, ht, s,
                 l, view.size);
        return false;
    }
    auto* a = static_cast<uint8_t*>(view.planes[0].data);
    Image& o = c->outImage;
    o = Image();
    o.imageWidth = w;
    o.imageHeight = ht;
    o.numPlane = 2;
    o.imageBufferSize = static_cast<int32_t>(view.size);
    o.imageSize = static_cast<int32_t>(view.size);
    o.planes[0] = {w, ht, s, l, s * l, 0, a};
    // The second plane is taken to start right after stride x scanline bytes of the first, with
    // half as many rows: for 1088 x 1920 it begins at byte 2,088,960 and is 1,044,480 bytes long.
    // Its address is computed here, not read from the view.
    o.planes[1] = {w, ht / 2, s, l / 2, s * l / 2, 0, a + static_cast<size_t>(s) * l};
    DIZ_LOGD(ALGO_SINGLEPORTRAIT, "outImage width:%d, height:%d, strid:%d, scanline:%d, size:%d", w, ht, s, l,
             o.imageSize);
    return true;
}

// The process record; false when the holder names no output buffer.
bool initProcessParams(DIZParamsHolder& h, SinglePortraitIpuContext* c) {
    // Runs on every process call, unlike the create records, so strengths, mode and rotation can
    // change without a new handle. The plain size comes from the input keys, but padding and
    // format come from the output buffer.
    BokehProcessParam& p = c->bokehProcessParams;
    p.width = h.get<int>("input_image_width", 0);
    p.height = h.get<int>("input_image_height", 0);
    p.rotation = h.get<int>("rotation", 0);
    p.faceCount = faceCountOf(h);
    p.iso = h.get<int>("iso", 0);
    p.luxIndex = h.get<int>("luxIndex", 0);
    p.procType = 1;
    p.effect.effectMode = h.get<int>("refocus_mode_diz", 0);
    p.effect.lightStrength = h.get<float>("light_strength", 0.0f);
    p.effect.blurStrength = h.get<float>("blur_strength", 0.0f);
    DizBufferPlanes view;
    if (!planesOf(h.get<long>("output_image_addr", 0), &view)) {
        // Refused, not gone on with: the render's output buffer is missing.
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "get output image data failed!");
        return false;
    }
    p.widthPadding = static_cast<int32_t>(view.planes[0].rowStride);
    p.heightPadding = static_cast<int32_t>(view.planes[0].scanline);
    p.format = formatOf(view.format);
    return true;
}

// Carries the portrait handle's results over to the mask handle, so it must run after the
// portrait's processImage and before the mask's. Both handles and both table entries must be
// non-null; the caller checks the entries and the mask handle.
int setAIResultToMask(SinglePortraitIpuContext* c) {
    void* block = tracked(sizeof(DepthOutput), __LINE__);
    BokehParams results;
    // The zeroed block is the place offered for the depth results. It and the BokehParams around
    // it live only for the two library calls below.
    results.depthOutput = block;
    const int got = c->algoApi.getParameters(c->algoHandle, &results);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getParameters ret:%d", got);
    SinglePortraitInitParam record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    // This call uses another layout of the record than creation does: the first word is 1 and the
    // BokehParams pointer sits at byte 8 instead of byte 32, so setBokehParams cannot be used
    // here.
    putWord(record, 0, 1);
    BokehParams* at = &results;
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + 8, &at, sizeof at);
    const int set = c->algoApi.setInitParameters(c->localHdrHandle, &record);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "setParameters ret:%d", set);
    release(block);
    return set;
}

// Runs the mask through its own handle and hands the result back as a new bitmap, whose id goes
// into the holder. A renderMode of 0 or an absent key skips the step and counts as success.
int doSinglePortraitMaskProcess(DIZParamsHolder& h, SinglePortraitIpuContext* c) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s E", __func__);
    const int state = h.get<int>("renderMode", 0);
    if (state == 0) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "IpuState:%d", state);
        return 0;
    }
    // Entries the register does not require are checked before they are called.
    if (c->algoApi.getParameters == nullptr || c->algoApi.setInitParameters == nullptr || c->localHdrHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "mask step needs getParameters, setInitParameters and the mask handle");
        return -1;
    }
    const int set = setAIResultToMask(c);
    if (set != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "setAIResultToMask fail");
        return set;
    }
    const SinglePortraitInitParam& r = c->localHdrCreateParam;
    BokehProcessParam& lp = c->localHdrProcessParam;
    // Starts from the render's settings, so initProcessParams must have run in this call; the
    // mask's own sizes are then written over the portrait's.
    std::memcpy(static_cast<void*>(&lp), &c->bokehProcessParams, 120);
    lp.width = word(r, 0);
    lp.height = word(r, 4);
    lp.widthPadding = word(r, 8);
    lp.heightPadding = word(r, 12);
    lp.procType = 1;
    const int32_t w = word(r, 0), ht = word(r, 4);
    Image mask;
    mask.imageWidth = w;
    mask.imageHeight = ht;
    mask.numPlane = 1;
    mask.imageSize = w * ht;
    mask.planes[0] = {w, ht, w, ht, w * ht, 0, c->maskData};
    // The output shares maskData with the input, so the result replaces the mask in place, and
    // array2rgba below reads it from there.
    Image out = mask;
    InputImage in;
    in.image = &mask;
    in.imageNum = 1;
    const int ret = c->algoApi.processImage(c->localHdrHandle, &in, &out, &lp, nullptr);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "mask process ret:%d", ret);
    const long id = DIZDataUtils::createAppBitmap(w, ht, env(h), "ARGB_8888");
    if (id == 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "createAppBitmap failed!");
        return -1;
    }
    buffer_info_t info;
    if (!DIZDataUtils::getAppBitmap(id, info, env(h))) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "get result bitmap info failed!");
        return -1;
    }
    // The pixels are written through the info just fetched for the new bitmap, so that lookup has
    // to succeed before this call.
    DIZDataUtils::array2rgba(c->maskData, info, env(h));
    h.setValue(resultKey(), std::to_string(id));
    if (ret != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "process mask fail");
        return ret;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s X", __func__);
    return 0;
}

}  // namespace

namespace spipu {

// Every entry point gets its context through here instead of converting the holder's value itself.
// Callers must handle null, which they get when the holder names no usable context.
SinglePortraitIpuContext* context(const DIZParamsHolder* holder) {
    bool foreign = false;
    SinglePortraitIpuContext* c = gContexts.find(holder, kContextKey, &foreign);
    if (foreign)
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singleportrait_struct %s is not a context of this path: ignored",
                 holder->getValue(kContextKey).c_str());
    return c;
}

// Reads rows of integers; "]" or ";" ends a row, so "[1,2,3,4;5,6,7,8]" and
// "[[1,2,3,4],[5,6,7,8]]" both give two rows of four. Empty rows are skipped, so "[]" succeeds
// with no rows. On false, rows may already hold those read before the bad text and should not be
// used.
bool parseRows(const std::string& text, std::vector<std::vector<int32_t>>* rows) {
    rows->clear();
    std::vector<int32_t> row;
    const char* p = text.c_str();
    while (*p != '\0') {
        const char ch = *p;
        if (ch == ']' || ch == ';') {
            if (!row.empty()) rows->push_back(row);
            row.clear();
            ++p;
        } else if (ch == '[' || ch == ',' || ch == ' ' || ch == '\t' || ch == '\n') {
            ++p;
        } else {
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so an older ERANGE
            // would otherwise reject a good number.
            errno = 0;
            const long v = std::strtol(p, &end, 10);
            // end == p means no digit was read; without that test the loop would never advance.
            // "1.5" yields 1 and then fails at the dot. The INT32 limits matter where long has 64
            // bits and strtol accepts larger values.
            if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
            row.push_back(static_cast<int32_t>(v));
            p = end;
        }
    }
    if (!row.empty()) rows->push_back(row);
    return true;
}

}  // namespace spipu

// Makes and publishes the context, binds the library, then fills both create records; no handle is
// created yet. Failures after publishing return an error but leave the context in the holder with
// apiBound false, so process refuses it and unregister, or another register, frees it.
int ipuSinglePortraitRegister(std::shared_ptr<DIZParamsHolder> holder) {
    AutoTimeCalculater timer("ipuSinglePortraitRegister", 20, 0);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s E", __func__);
    if (holder == nullptr) return -1;
    DIZParamsHolder& h = *holder;
    // A register over a live context frees the earlier one.
    if (SinglePortraitIpuContext* old = spipu::context(&h)) destroyContext(old);
    auto* c = static_cast<SinglePortraitIpuContext*>(tracked(sizeof(SinglePortraitIpuContext), __LINE__));
    auto* bp = static_cast<BokehParams*>(tracked(sizeof(BokehParams), __LINE__));
    void* depth = tracked(sizeof(DepthOutput), __LINE__);
    if (c == nullptr || bp == nullptr || depth == nullptr) {
        release(c);
        release(bp);
        release(depth);
        h.setValue(kContextKey, "0");
        return -1;
    }
    new (c) SinglePortraitIpuContext();
    // Fields of these records are read by byte offset, so all their bytes are set to zero after
    // construction and before the BokehParams pointer is stored. Doing this later would wipe that
    // pointer.
    std::memset(static_cast<void*>(&c->spCreateParam), 0, sizeof c->spCreateParam);
    std::memset(static_cast<void*>(&c->localHdrCreateParam), 0, sizeof c->localHdrCreateParam);
    new (bp) BokehParams();
    bp->depthOutput = depth;
    setBokehParams(c->spCreateParam, bp);
    gContexts.add(c);
    h.setValue(kContextKey, std::to_string(reinterpret_cast<uintptr_t>(c)));
    // RTLD_NODELETE keeps the library mapped after the dlclose calls below, so the function
    // pointers kept in algoApi stay valid for later process and unregister calls.
    void* lib = dizfs::dlopen(kSinglePortraitLibPath, RTLD_NOW | RTLD_NODELETE);
    if (lib == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary:DIZ_LIB_PATH_SINGLEPORTRAIT_V3 failed reason = %s", why != nullptr ? why : "");
        return -1;
    }
    auto getApi = reinterpret_cast<GetAlgoApiV2Func>(dizfs::dlsym(lib, "getAlgoAPI"));
    const int status = getApi != nullptr ? getApi(&c->algoApi) : -1;
    const AlgoApiTableV2& t = c->algoApi;
    if (getApi != nullptr && status != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortrait getAllApi failed! code: %d", status);
    } else if (getApi != nullptr &&
               (t.algoInitHandle == nullptr || t.setLogStatus == nullptr || t.processImage == nullptr ||
                t.releaseHandle == nullptr)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "api:[init、setLogLevel、process、releaseHandle] is nullptr, please check!");
    }
    if (getApi == nullptr || status != 0 || t.algoInitHandle == nullptr || t.setLogStatus == nullptr ||
        t.processImage == nullptr || t.releaseHandle == nullptr) {
        // No entry of a table that failed is ever called.
        std::memset(&c->algoApi, 0, sizeof c->algoApi);
        dizfs::dlclose(lib);
        // The library's own error code is passed on if it gave one. A missing getAlgoAPI or an
        // incomplete table gives -1.
        return getApi != nullptr && status != 0 ? status : -1;
    }
    c->apiBound = true;
    t.setLogStatus(4);
    // A failed mask setup is only logged: it leaves localHdrEnable at 0, so the portrait still
    // renders without the mask step.
    if (!initLocalHdrCreateParams(h, c)) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "init localhdr params failed!");
    if (!initSinglePortraitParams(h, c)) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "init SP params failed!");
    if (dumping(h)) printfSinglePortraitParams(h, "ipuSinglePortraitRegister");
    dizfs::dlclose(lib);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s X", __func__);
    return 0;
}

// Renders into the buffer held in outImage and then runs the mask step if it is enabled. The
// return value is 0 only when both succeed or the mask step is skipped.
int ipuSinglePortraitProcess(std::shared_ptr<DIZParamsHolder> holder) {
    AutoTimeCalculater timer("ipuSinglePortraitProcess", 20, 0);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s E", __func__);
    SinglePortraitIpuContext* c = spipu::context(holder.get());
    if (c == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "pSinglePortrait is nullptr");
        return -1;
    }
    // A register that failed after publishing the context left no table to call.
    if (!c->apiBound) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "single portrait library not bound, process refused");
        return -1;
    }
    DIZParamsHolder& h = *holder;
    // Input address, face rectangles, outImage and handles are set only in this branch; calls
    // without the flag go on using them, so those buffers must stay alive between calls. The old
    // handles are released before the records they were made from are changed.
    if (h.get<bool>("need_algo_reinit", false)) {
        releaseHandles(c);
        updateInputImageParams(h, c);
        if (!initOutputImage(h, c)) return -1;
        // The create record must be complete by now, as the handle is made from it. The mask
        // handle comes second and only when register stored a mask copy.
        int ret = c->algoApi.algoInitHandle(&c->algoHandle, &c->spCreateParam);
        if (ret != 0) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortrait init failed! code: %d", ret);
            return ret;
        }
        if (c->localHdrEnable) {
            ret = c->algoApi.algoInitHandle(&c->localHdrHandle, &c->localHdrCreateParam);
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "init handle, initRes: %d", ret);
            if (ret != 0) {
                DIZ_LOGE(ALGO_SINGLEPORTRAIT, "localhdr init failed! ret: %d", ret);
                return ret;
            }
        }
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "algoInitHandle ret:%d", 0);
    }
    // A handle is made only by a re-initialisation; none yet, nothing to process with.
    if (c->algoHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "no portrait handle: need_algo_reinit must come first");
        return -1;
    }
    if (!initProcessParams(h, c)) return -1;
    if (dumping(h)) printfSinglePortraitParams(h, "ipuSinglePortraitProcess");
    // No input image is passed here: its address reached the library through the create record's
    // BokehParams. A new input therefore needs a re-initialisation.
    const int ret = c->algoApi.processImage(c->algoHandle, nullptr, &c->outImage, &c->bokehProcessParams, nullptr);
    if (ret != 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "do singlePortrait effects failed! code: %d", ret);
    // Runs even after a failed render, but the render's code wins in the return value: a render
    // code of 5 with a mask code of -1 returns 5, and 0 with -1 returns -1.
    const int mask = c->localHdrEnable ? doSinglePortraitMaskProcess(h, c) : 0;
    if (dumping(h))
        dumpBuffer(h, "%ssp_output_%ux%u_%s.nv21", static_cast<uint32_t>(c->outImage.planes[0].stride),
                   static_cast<uint32_t>(c->outImage.planes[0].scanline), c->outImage.planes[0].data,
                   static_cast<size_t>(c->outImage.imageSize));
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s X", __func__);
    // A failed render or mask step is reported: 0 would tell the gallery the edit was made.
    return ret != 0 ? ret : mask;
}

int ipuSinglePortraitUnregister(std::shared_ptr<DIZParamsHolder> holder) {
    AutoTimeCalculater timer("ipuSinglePortraitUnregister", 20, 0);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s E", __func__);
    if (SinglePortraitIpuContext* c = spipu::context(holder.get())) {
        destroyContext(c);
        // The key is reset because the address it held is now freed. Calling unregister again then
        // finds no context and still returns 0.
        holder->setValue(kContextKey, "0");
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s X", __func__);
    return 0;
}

}  // namespace android
