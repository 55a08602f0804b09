// Holder readings, dumps and the mask bitmap shared by the gallery-edit bokeh paths.
#include "bokeh/ipu/VimvAridoGallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZDataUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/ipu/VimvAridoGalleryKeys.h"

namespace android {
namespace gallery {

// Turns holder entries into plain records for the bokeh libraries and puts results back as text.
// Refocus values, depth data and the linear mask come in; the processed mask goes out as a bitmap
// handle. Addresses travel through the holder as decimal numbers, so Registry remembers the
// records it published and accepts no others. Dumps are optional: an empty result of dumpPrefix
// switches them off.
RefocusValues readRefocus(DIZParamsHolder& holder) {
    // Zeroed at the start, so light fields that no key fills are passed on as 0.
    RefocusValues v{};
    v.valid = param<bool>(holder, Key::FocusRectValid) ? 1 : 0;
    v.scene = param<int>(holder, Key::SceneMode);
    v.mode = param<int>(holder, Key::RefocusMode);
    v.blur = param<int>(holder, Key::BlurStrength);
    LightParams& l = v.light;
    l.lightSpotStrength = param<int>(holder, Key::LightSpotStrength);
    l.triggerLightSpotBright = param<int>(holder, Key::TriggerLightSpotBright);
    l.curveVal = param<float>(holder, Key::CurveVal);
    l.shineThres = param<int>(holder, Key::ShineThres);
    l.shineLevel = param<int>(holder, Key::ShineLevel);
    l.spotSharpenAmount = param<int>(holder, Key::SpotSharpenAmount);
    l.spotSharpenRadius = param<int>(holder, Key::SpotSharpenRadius);
    l.foregroundBlurScale = param<int>(holder, Key::ForegroundBlurScale);
    int32_t& left = v.focusRect[0];
    int32_t& top = v.focusRect[1];
    int32_t& width = v.focusRect[2];
    int32_t& height = v.focusRect[3];
    // Width and height have to be settled before left and top, which subtract half of them.
    width = param<int>(holder, Key::RefocusRectWidth);
    if (width == 0) width = 200;
    height = param<int>(holder, Key::RefocusRectHeight);
    if (height == 0) height = 200;
    left = param<int>(holder, Key::RefocusRectLeft);
    // A left of 0 is taken as "not given" and derived from the focus point: x 1000 with width 200
    // gives 1000 - 100 = 900. The result is not clamped, so x 50 gives -50. Subtracting in 64 bits
    // avoids an int overflow at extreme coordinates.
    if (left == 0) left = static_cast<int32_t>(static_cast<int64_t>(param<int>(holder, Key::RefocusX)) - width / 2);
    top = param<int>(holder, Key::RefocusRectTop);
    if (top == 0) top = static_cast<int32_t>(static_cast<int64_t>(param<int>(holder, Key::RefocusY)) - height / 2);
    return v;
}

std::string bokehParamsText(const char* tag, uint32_t effectMask, const SpotLight& spot, const depth_map_data_t& depth,
                            const int32_t* f, int valid, int scene, int mode, int blur, const LightParams& l) {
    // snprintf cuts the text at 2047 characters instead of overrunning the buffer. The argument
    // order must follow the format string exactly, and f holds left, top, width and height.
    char text[2048];
    snprintf(text, sizeof(text),
             "[%s][BokehParams]: effectMask:%d, \n[spotLight](width:%d, height:%d, buffLen:%d, buffAddr:%p), \n"
             "[depthMap](width:%d, height:%d, buffLen:%d, buffAddr:%p), \n[refocusParams](focusLeft:%d, focusTop:%d, "
             "foucusWidth:%d, focusHeight:%d, focusRectValid:%d, scene:%d, refocus_mode:%d, \nblurIntensity:%d, "
             "lightSpotStrength:%d, trigerLightSpotBright:%d, lightSpotSaturation:%f, \nshrink_size:%d, curveVal:%f, "
             "shineThres:%d, shineLevel: %d, setDepthLowTh1: %d, \ndepthLowTh1BlurStrength: %d, setDepthLowTh2: %d, "
             "depthLowTh2BlurStrength: %d, \nspotSharpenAmount:%d, spotSharpenRadius:%d, foregroundBlurScale:%d), \n",
             tag, effectMask, spot.width, spot.height, spot.length, spot.address, depth.width, depth.height,
             depth.bufferLen, static_cast<void*>(depth.buffer), f[0], f[1], f[2], f[3], valid, scene, mode, blur,
             l.lightSpotStrength, l.triggerLightSpotBright, static_cast<double>(l.lightSpotSaturation), l.shrinkSize,
             static_cast<double>(l.curveVal), l.shineThres, l.shineLevel, l.depthLowTh1, l.depthLowTh1BlurStrength,
             l.depthLowTh2, l.depthLowTh2BlurStrength, l.spotSharpenAmount, l.spotSharpenRadius, l.foregroundBlurScale);
    return text;
}

void writeParamsDump(DIZParamsHolder& holder, int width, int height, const std::string& text) {
    const std::string prefix = dumpPrefix(holder);
    if (prefix.empty()) return;
    const std::string name =
        dumpName("%sbokeh_processParams_%dx%d_%s.txt", prefix.c_str(), width, height, timeText().c_str());
    if (FILE* f = dizfs::fopen(name.c_str(), "w+")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

std::string depthDataKey() { return buildParamKey("back_blur", "init", "depth_image_data", "BYTE_BASIC_ARRAY"); }
std::string linearMaskKey() { return buildParamKey("back_blur", "init", "linear_mask_image_data", "BITMAP_OBJECT"); }
std::string spotlightKey() { return buildParamKey("back_blur", "init", "spotlight_image_data", "BYTE_BASIC_ARRAY"); }
// The result is stored under "process", while the three inputs above are read under "init".
std::string maskResultKey() { return buildParamKey("back_blur", "process", "linear_mask_result", "BITMAP_OBJECT"); }

void* holderAddress(DIZParamsHolder& holder, const std::string& key) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(holder.get<long>(key, 0L)));
}

bool fullSize(float scale) { return DIZDataUtils::isEqual(scale, 1.0f, 1e-6f); }

// The value is a prefix for file names, not a folder: callers append "bokeh_..." directly, so it
// must bring its own separator. It has to begin with the dump folder, and ".." is refused because
// such a path could start there and still lead elsewhere.
std::string dumpPrefix(DIZParamsHolder& holder) {
    if (param<int>(holder, Key::DumpType) != 1) return std::string();
    const std::string path = holder.getValue("dump_path");
    const std::string folder = DIZDump::getDumpPath();
    if (path.compare(0, folder.size(), folder) != 0 || path.find("..") != std::string::npos) {
        DIZ_LOGE(ALGO_BOKEH, "dump_path %s is outside the dump folder, no dump", path.c_str());
        return std::string();
    }
    return path;
}

std::string dumpName(const char* format, ...) {
    // Longer names are cut at 199 characters, which can cost the end of the name, including the
    // extension.
    char name[200];
    va_list args;
    va_start(args, format);
    vsnprintf(name, sizeof(name), format, args);
    va_end(args);
    return name;
}

std::string timeText() {
    char text[128] = {};
    getFormatTime(text, sizeof(text));
    return text;
}

// Replaces an existing file of that name. The data goes out in a single write; a short or failed
// one is logged and not repeated.
void dumpBytes(const std::string& name, const void* data, size_t size) {
    if (data == nullptr || size == 0) return;
    const int fd = dizfs::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, data, size);
    ::close(fd);
    if (written != static_cast<ssize_t>(size)) DIZ_LOGE(ALGO_BOKEH, "dump %s cut short", name.c_str());
}

// The buffer stays locked while its bytes are written, and each successful lock is paired with the
// unlock at the end. The name carries the row stride rather than the image width, because the
// padding is written too and the file must be read at that stride.
void dumpBuffer(const std::string& prefix, void* buffer, const char* tag) {
    if (prefix.empty() || buffer == nullptr) return;
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, planes, 51, -1) != 0) return;
    dumpBytes(dumpName("%sbokeh_%s_%ux%u_%s.nv21", prefix.c_str(), tag, planes.planes[0].rowStride,
                       planes.planes[0].scanline, timeText().c_str()),
              planes.planes[0].data, planes.size);
    camDizBufferUnlock(buffer, 0);
}

void dumpDepthMap(DIZParamsHolder& holder, const depth_map_data_t* depth) {
    const std::string prefix = gallery::dumpPrefix(holder);
    if (prefix.empty() || depth->buffer == nullptr || depth->bufferLen <= 0) return;
    char name[256];
    snprintf(name, sizeof(name), "%sdepthmap_%dx%d_%s.gray", prefix.c_str(), depth->width, depth->height,
             gallery::timeText().c_str());
    const int fd = dizfs::open(name, O_RDWR | O_CREAT, 0777);
    if (fd < 0) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", name);
        return;
    }
    // The mode given to open is reduced by the process umask and ignored for a file that already
    // exists; fchmod sets it exactly.
    fchmod(fd, 0644);
    const ssize_t written = ::write(fd, depth->buffer, static_cast<size_t>(depth->bufferLen));
    ::close(fd);
    DIZ_LOGI(ALGO_BOKEH, "dumped depthmap file: %s size:%d, depthMap.bufferLen:%d", name, static_cast<int>(written),
             depth->bufferLen);
}

void readDepth(DIZParamsHolder& holder, depth_map_data_t& depth) {
    // Cleared first, so nothing of an earlier photo remains. When no address is stored, the sizes
    // are still filled while the buffer is null; callers must test the buffer, not the sizes.
    depth = depth_map_data_t{};
    depth.width = param<int>(holder, Key::DepthImageWidth);
    depth.height = param<int>(holder, Key::DepthImageHeight);
    depth.bufferLen = param<int>(holder, Key::DepthImageLength);
    void* bytes = holderAddress(holder, depthDataKey());
    if (bytes == nullptr) return;
    // The record only borrows the bytes behind the holder's address; nothing is copied or
    // allocated here.
    depth.buffer = static_cast<uint8_t*>(bytes);
    DIZ_LOGI(ALGO_BOKEH, "depthBufferLen:%d", depth.bufferLen);
    dumpDepthMap(holder, &depth);
}

namespace {

// Rows are read at the bitmap's stride: one contiguous copy would shear a padded mask.
void copyMaskRows(const buffer_info_t& bitmap, uint8_t* to) {
    if (bitmap.data == nullptr || to == nullptr) return;
    // A stride below the width, such as 0, is treated as packed rows. With width 100 and stride
    // 128, row 2 is read from offset 256 and written to offset 200. As size_t, it also keeps the
    // offsets from wrapping at 32 bits.
    const size_t stride = bitmap.stride >= bitmap.width ? bitmap.stride : bitmap.width;
    for (uint32_t y = 0; y < bitmap.height; ++y)
        std::memcpy(to + size_t(y) * bitmap.width, static_cast<const uint8_t*>(bitmap.data) + y * stride, bitmap.width);
}

}  // namespace

// The caller owns the buffer in mask.Y afterwards and frees it through the tracked allocator.
int loadLinearMask(DIZParamsHolder& holder, image_data_t& mask, int32_t format, bool withChroma) {
    const long bitmap = holder.get<long>(linearMaskKey(), 0L);
    const std::string env = holder.getValue("jni_callback_env");
    // Without a bitmap the mask is not touched and the result is also 0. A caller should pass in a
    // mask with a null Y and test that pointer to learn whether one was loaded.
    if (bitmap == 0) return 0;
    buffer_info_t info{};
    if (!DIZDataUtils::getAppBitmap(bitmap, info, env)) {
        DIZ_LOGE(ALGO_BOKEH, "get origin bitmap info failed!");
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "origin [stride: %u, width: %u, height: %u, format: %u]", info.stride, info.width, info.height,
             info.format);
    mask.imageFormat = format;
    mask.width = static_cast<int32_t>(info.width);
    mask.height = static_cast<int32_t>(info.height);
    // The copy has no row padding, so the stride equals the width whatever the bitmap's own stride
    // was.
    mask.stride = mask.width;
    mask.scanline = mask.height;
    const size_t plane = static_cast<size_t>(info.width) * info.height;
    // For a 100 x 50 mask the plane has 5000 bytes, and with chroma the buffer has 7500.
    const size_t bytes = withChroma ? plane * 3 / 2 : plane;
    mask.Y = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__));
    if (mask.Y == nullptr) return -1;
    copyMaskRows(info, mask.Y);
    if (withChroma) {
        // 128 is the neutral chroma value, so the mask stays gray when read as a YUV image.
        std::memset(mask.Y + plane, 128, bytes - plane);
        // U and V are interleaved, with V one byte after U, and both point into the block of Y.
        // Only Y may be freed.
        mask.U = mask.Y + plane;
        mask.V = mask.U + 1;
    }
    const std::string prefix = dumpPrefix(holder);
    if (!prefix.empty())
        dumpBytes(
            dumpName("%sbokehmask_input_%dx%d_%s.gray", prefix.c_str(), mask.width, mask.height, timeText().c_str()),
            mask.Y, plane);
    return 0;
}

// luma must hold width x height bytes without row padding. On failure the result key keeps its
// earlier content, so the return value has to be checked before the key is read.
int publishMaskBitmap(DIZParamsHolder& holder, uint8_t* luma, int width, int height, const std::string& env) {
    const std::string prefix = dumpPrefix(holder);
    if (!prefix.empty())
        dumpBytes(dumpName("%sbokehmask_output_%dx%d_%s.gray", prefix.c_str(), width, height, timeText().c_str()), luma,
                  static_cast<size_t>(width) * static_cast<size_t>(height));
    const long bitmap = DIZDataUtils::createAppBitmap(width, height, env, "ARGB_8888");
    if (bitmap == 0) {
        DIZ_LOGE(ALGO_BOKEH, "createAppBitmap failed!");
        return -1;
    }
    buffer_info_t info{};
    if (!DIZDataUtils::getAppBitmap(bitmap, info, env)) {
        DIZ_LOGE(ALGO_BOKEH, "get result bitmap info failed!");
        return -1;
    }
    DIZDataUtils::array2rgba(luma, info, env);
    // Stored last, once the pixels are converted, so the key does not name an unfilled bitmap.
    holder.setValue(maskResultKey(), std::to_string(bitmap));
    return 0;
}

// The record enters the set before the holder names it; the other way round, a lookup in between
// would reject a valid record. The lock covers the set only, not the holder.
void Registry::publish(DIZParamsHolder& holder, void* record) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        records_.insert(record);
    }
    holder.setValue(kContextKey, std::to_string(reinterpret_cast<uintptr_t>(record)));
}

// Only the address is compared and the record itself is not read, so a stale value in the holder
// does no harm here. The lock ends with the return: a caller must not use the record while another
// thread releases it.
void* Registry::published(DIZParamsHolder& holder) {
    void* record = holderAddress(holder, kContextKey);
    if (record == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(mutex_);
    if (records_.count(record) != 0) return record;
    DIZ_LOGE(ALGO_BOKEH, "vbokeh_struct %p is not a context of this path: ignored", record);
    return nullptr;
}

// Membership is not checked, so the record must come from publish or published and be released
// once.
void Registry::release(DIZParamsHolder& holder, void* record) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Forgotten before it is freed, because the allocator may hand out the same address again
        // and a leftover entry would then accept a foreign block.
        records_.erase(record);
    }
    DIZMemTrace::Native::free(record, dizBaseName(__FILE__), __LINE__);
    // "0" reads back as a null address, so the next lookup returns null without logging an error.
    holder.setValue(kContextKey, "0");
}

}  // namespace gallery
}  // namespace android
