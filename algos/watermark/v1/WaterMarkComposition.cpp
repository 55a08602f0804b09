// Watermarks the camera application composes itself: the request goes to it through the host,
// its answer (slogans, layout values, the finished picture) comes back on a future. And the
// pre-process that asks for slogans laid out for a new output size.
#include <system/camera_metadata_tags.h>

#include <chrono>
#include <cstring>
#include <future>

#include "DIZBufferAccess.h"
#include "DIZDataUtils.h"
#include "DIZFrameCopy.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "WaterMarkCommon.h"
#include "WaterMarkEdit.h"
#include "WaterMarkGainMapExchange.h"
#include "WaterMarkProcess.h"

namespace android {

namespace {

// The capMode value for which a composed watermark skips the edit step.
constexpr int kCapModeNoEdit = 21;

// The order matters: watermarkPreProcess stores the first four entries as int and the rest,
// addresses and sizes, as long. Insert new address or size keys after the fourth entry.
const char* const kAnswerNumbers[] = {
    "watermark_makeup_width", "watermark_makeup_height", "watermark_border_x",    "watermark_border_Y",
    "watermark.device.addr",  "watermark.device.size",   "watermark.params.addr", "watermark.params.size",
    "watermark.custominfo.addr", "watermark.custominfo.size", "watermark.filter.addr", "watermark.filter.size",
    "watermark.director.addr",   "watermark.director.size"};
const char* const kAnswerTexts[] = {"watermark_style_id", "watermark_background_color", "watermark_background_path",
                                    "watermark_video_display_rect", "watermark_image_display_rect"};
const char* const kExposureTexts[] = {"watermark_iso", "watermark_focalLength35Mm", "watermark_lens_aperture",
                                      "watermark_exposure_time"};

// The JPEG orientation of the base frame (the record's baseFrameIndex, not the host's
// metaIndex); 0 when absent.
int32_t baseFrameOrientation(const AlgoProcessData* data) {
    const int base = data->baseFrameIndex;
    // An index outside 0..kMaxBuffers - 1 must not reach logicMeta, so it counts as no
    // orientation.
    if (base < 0 || base >= AlgoProcessData::kMaxBuffers) return 0;
    void* value = nullptr;
    int32_t degrees = 0;
    if (DIZMetadata::getMetadata(data->logicMeta[base], ANDROID_JPEG_ORIENTATION, &value) == 0 && value != nullptr)
        std::memcpy(&degrees, value, sizeof(degrees));
    return degrees;
}

int stageOf(int callerType) {
    if (callerType == kWaterMarkCallerRefBitmap) return 1;
    if (callerType == kWaterMarkCallerRefJpeg) return 2;
    return 3;
}

// The answer, or nothing when it did not come in time or the promise was broken.
bool waitForAnswer(std::future<slogan_info_v>& future, int timeoutMs, slogan_info_v* answer) {
    // Waiting on a future without shared state is undefined, so validity is tested first. A
    // deferred future also counts as no answer, because its status is not ready.
    if (!future.valid() ||
        future.wait_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) !=
            std::future_status::ready)
        return false;
    // A promise destroyed without a value makes the future ready too, and get then throws
    // future_error. That is the one exception type handled here; others pass to the caller.
    try {
        *answer = future.get();
    } catch (const std::future_error& e) {
        DIZ_LOGE(ALGO_WATERMARK, "the application gave no watermark: %s", e.what());
        return false;
    }
    return true;
}

// Photo laid out as the library expects: a copy in a fresh buffer when the host says the
// layout differs. False when the copy cannot be made (the photo is kept).
bool relayoutPhoto(AlgoProcessData* data, const DizBufferDesc& desc) {
    void*& slot = data->dizInputBuff[0].imageBuffer;
    // Bit 0 of the host's result means the layout already fits, so the photo is used as it is.
    if ((camDizBufferCheckFormatSame(slot) & 1) != 0) return true;
    DIZ_LOGI(ALGO_WATERMARK, "format not same, reallocate buffer and copy");
    WmBuffer out, photo;
    // If either step fails, the destructors release the new buffer and drop any lock, and the slot
    // still holds the original photo.
    if (out.allocate(desc.width, desc.height, desc.format, 0x20003, "WMOut") != 0 || photo.lock(slot) != 0) return false;
    copyBufferPlanes(photo.planes(), out.planes());
    // The old photo is unlocked before its release, since the WmBuffer would otherwise unlock a
    // released handle on return. The slot then takes ownership of the copy.
    photo.reset();
    DIZMemTrace::HardwareBuff::release(slot, __FILE__, __LINE__);
    slot = out.handOver();
    return true;
}

// A final picture the request can take: a live buffer of the photo's format family and of the
// output size. Refused buffers that are live are released.
bool finalBufferFits(void* handle, uint32_t photoFormat, uint32_t outW, uint32_t outH) {
    DizBufferDesc d;
    // A handle that cannot be described is not released, as nothing shows that it refers to a live
    // buffer.
    if (camDizBufferDesc(handle, &d) != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "final_buffer %p is not a buffer, refused", handle);
        return false;
    }
    // The match is by family, not exact format: a photo in format 17 accepts a final picture in 17
    // or 35, and a P010 photo accepts either P010 code. The size must match exactly.
    const bool family = wmIsP010(photoFormat) ? wmIsP010(d.format) : wmIs8bit(d.format);
    if (!family || d.width != outW || d.height != outH) {
        DIZ_LOGE(ALGO_WATERMARK, "final_buffer %p is %ux%u format %u, the output is %ux%u format %u: refused", handle,
                 d.width, d.height, d.format, outW, outH, photoFormat);
        DIZMemTrace::HardwareBuff::release(handle, __FILE__, __LINE__);
        return false;
    }
    return true;
}

void* reserveHandle(const params_list_t& reserves, const char* key) {
    return wmListAddress(reserves, key);
}

}  // namespace

int doWatermarkProcessInAPP(AlgoProcessData* data, int callerType) {
    DIZTraceScope trace("doWatermarkProcessInAPP");
    DIZ_LOGI(ALGO_WATERMARK, "doWatermarkProcessInAPP start! callerType=%d", callerType);
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    DIZParamsHolder* h = data->pParamsHolder;
    if (dizrec::readAddress(h, "jni_custom_data_callback_ptr") == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "dataCallback is null, so return");
        return -1;
    }
    DizBufferDesc desc;
    if (camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc) != 0) return -1;
    // The output is never smaller than the photo: an output_width of 0 with a photo 4096 wide
    // gives 4096. Width and height are decided independently.
    const uint32_t outW = std::max(static_cast<uint32_t>(h->get<int>("output_width", 0)), desc.width);
    const uint32_t outH = std::max(static_cast<uint32_t>(h->get<int>("output_height", 0)), desc.height);
    // This must come before the list is built, because origin_image carries the address held in
    // the slot and a new layout replaces that buffer.
    if (!relayoutPhoto(data, desc)) {
        DIZ_LOGE(ALGO_WATERMARK, "photo could not be laid out again, no composition");
        return -1;
    }
    // The list alternates key and value, so entries have to be added in pairs.
    std::vector<std::string> list = {"jpeg_width", std::to_string(outW), "jpeg_height", std::to_string(outH),
                                     "identity", std::to_string(data->identity)};
    for (const char* key : kExposureTexts) list.insert(list.end(), {key, h->getValue(key)});
    list.insert(list.end(), {"image_stage_type", std::to_string(stageOf(callerType)), "origin_image",
                             std::to_string(reinterpret_cast<intptr_t>(data->dizInputBuff[0].imageBuffer)),
                             "origin_image_format", std::to_string(desc.format)});
    // Stays default-constructed for the two reference callers. Once the hand-over has run, each
    // failing exit below passes it to dropGainMapHandOver.
    GainMapHandOver handed;
    if (callerType == kWaterMarkCallerCapture) handed = handGainMapToApp(data, list);
    std::future<slogan_info_v> future = DIZDataUtils::getWaterMarkFromApp(data, list, true);
    slogan_info_v answer;
    if (!waitForAnswer(future, kAppAnswerTimeoutMs, &answer)) {
        DIZ_LOGE(ALGO_WATERMARK, "retrieve WaterMark Param From App time out, above %d ms", kAppAnswerTimeoutMs);
        dropGainMapHandOver(handed);
        return -1;
    }
    DIZ_LOGI(ALGO_WATERMARK, "retrieve WaterMark Param From App successfully");
    void* finalBuffer = reserveHandle(answer.reserves, "final_buffer");
    // A final picture equal to the photo needs neither check nor swap. The check runs before the
    // request's slogans are replaced, so a refusal leaves them in place.
    if (finalBuffer != nullptr && finalBuffer != data->dizInputBuff[0].imageBuffer &&
        !finalBufferFits(finalBuffer, desc.format, outW, outH)) {
        DIZDataUtils::releaseSloganParam(answer);
        void* map = reserveHandle(answer.reserves, "gain_map");
        DizBufferDesc mapDesc;
        // Released here only when it describes as a live buffer and is not the map this request
        // handed over, which dropGainMapHandOver deals with below.
        if (map != nullptr && map != handed.handed && camDizBufferDesc(map, &mapDesc) == 0)
            DIZMemTrace::HardwareBuff::release(map, __FILE__, __LINE__);
        dropGainMapHandOver(handed);
        return -1;
    }
    // The old slogans are released while the record still refers to them; the move on the next
    // line overwrites it.
    DIZDataUtils::releaseSloganParam(data->sloganInfo);
    data->sloganInfo = std::move(answer);
    const params_list_t& reserves = data->sloganInfo.reserves;
    // Each key is written even when the answer lacks it, as 0 for numbers and "" for texts, so no
    // value from before the answer survives.
    for (const char* key : kAnswerNumbers) h->set<long>(key, static_cast<long>(wmListInt(reserves, key)));
    for (const char* key : kAnswerTexts) {
        const std::string* text = wmFind(reserves, key);
        h->setValue(key, text != nullptr ? *text : "");
    }
    const int pngBypass = wmDebugProperty("persist.vendor.camera.png.bypass");
    const int debugLevel = wmDebugLevel();
    // Editing is skipped for the bitmap reference caller, when the debug property is non-zero, and
    // for kCapModeNoEdit. In those cases watermark_edit_enable is left as it was.
    if (callerType != kWaterMarkCallerRefBitmap && pngBypass == 0 && data->capMode != kCapModeNoEdit) {
        h->setValue("watermark_edit_enable", "1");
        const int32_t orientation = baseFrameOrientation(data);
        // Confined to this block so that the photo is unlocked before it may be released and
        // replaced below. The edit step therefore sees the photo, not the final picture.
        WmBuffer photo;
        if (photo.lock(data->dizInputBuff[0].imageBuffer) == 0) {
            waterMarkAIMasterExtender(data, photo.planes(), debugLevel, orientation);
            waterMarkBorderColorExtender(data, h->get<bool>("watermark_color_use_black_background", false));
        }
    }
    DIZ_LOGI(ALGO_WATERMARK, "%s, output %ux%u, image %p, final %p", data->sloganInfo.toStr().c_str(), outW, outH,
             data->dizInputBuff[0].imageBuffer, finalBuffer);
    if (finalBuffer != nullptr && finalBuffer != data->dizInputBuff[0].imageBuffer) {
        // The slot owns its buffer, so the photo is released before the final picture takes its
        // place; from then on the request holds the final picture.
        DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
        data->dizInputBuff[0].imageBuffer = finalBuffer;
    }
    if (callerType == kWaterMarkCallerCapture) takeGainMapFromApp(data, handed, data->sloganInfo.reserves);
    DIZ_LOGI(ALGO_WATERMARK, "doWatermarkProcessInAPP finish!");
    return 0;
}

int watermarkPreProcess(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    DIZParamsHolder* h = data->pParamsHolder;
    if (dizrec::readAddress(h, "jni_custom_data_callback_ptr") == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "dataCallback is null, so return");
        return -1;
    }
    const int feature = h->get<int>("capture_feature_type", 0);
    const bool highDefinition = h->get<bool>("full_bining_qbc_open", false) && (feature == 73 || feature == 75);
    const bool resolutionEnhanced = h->get<bool>("turboraw_resolution_enhance", false);
    // New slogans are needed just for features 73 and 75 with full_bining_qbc_open set and no
    // resolution enhancement. Otherwise the request stays unchanged and the result is 0.
    if (!highDefinition || resolutionEnhanced) {
        DIZ_LOGI(ALGO_WATERMARK, "isHighDefinitionMode:%d, bIsDoRE:%d, need not update", int(highDefinition),
                 int(resolutionEnhanced));
        return 0;
    }
    const int prefW = h->get<int>("pref_output_width", 0), prefH = h->get<int>("pref_output_height", 0);
    const int newW = h->get<int>("output_width", 0), newH = h->get<int>("output_height", 0);
    // Zero sizes are refused before the division below; a zero preferred size would make the scale
    // infinite or NaN.
    if (prefW == 0 || prefH == 0 || newW == 0 || newH == 0) {
        DIZ_LOGE(ALGO_WATERMARK,
                 "data error, originalOutputWidth:%d, originalOutputHeight:%d, newOutputWidth:%d, newOutputHeight:%d",
                 prefW, prefH, newW, newH);
        return -1;
    }
    if (prefW == newW && prefH == newH) {
        DIZ_LOGI(ALGO_WATERMARK, "same size, need not update");
        return 0;
    }
    const float sx = static_cast<float>(newW) / static_cast<float>(prefW);
    const float sy = static_cast<float>(newH) / static_cast<float>(prefH);
    // Adding 0.5 before truncation rounds non-negative values to nearest. Going from 4000 to 6000
    // wide gives a scale of 1.5, so a border of 101 becomes 151.5 and is stored as 152.
    auto scaled = [](int v, float s) { return static_cast<int>(static_cast<double>(static_cast<float>(v) * s) + 0.5); };
    const int makeupW = scaled(h->get<int>("watermark_makeup_width", 0), sx);
    const int makeupH = scaled(h->get<int>("watermark_makeup_height", 0), sy);
    const int borderX = scaled(h->get<int>("watermark_border_x", 0), sx);
    const int borderY = scaled(h->get<int>("watermark_border_Y", 0), sy);
    // Unlike the full composition, this request carries no image address, format or stage: it asks
    // for a layout at the new size.
    std::vector<std::string> list = {"jpeg_width", std::to_string(newW), "jpeg_height", std::to_string(newH),
                                     "identity", std::to_string(data->identity)};
    for (const char* key : kExposureTexts) list.insert(list.end(), {key, h->getValue(key)});
    std::future<slogan_info_v> future = DIZDataUtils::getWaterMarkFromApp(data, list, true);
    slogan_info_v answer;
    if (!waitForAnswer(future, kPreProcessTimeoutMs, &answer)) {
        DIZ_LOGE(LOGIC, "retrieve WaterMark Param From App time out, above %dms, still use old watermark",
                 kPreProcessTimeoutMs);
        // Without an answer the old slogans stay and the scaled layout values fit them to the new
        // size. The result is still -1, although the holder has been updated.
        h->set<int>("watermark_makeup_width", makeupW);
        h->set<int>("watermark_makeup_height", makeupH);
        h->set<int>("watermark_border_x", borderX);
        h->set<int>("watermark_border_Y", borderY);
        return -1;
    }
    DIZ_LOGI(LOGIC, "retrieve WaterMark Param From App successfully");
    // On success the scaled values computed above are not used; the layout comes from the answer,
    // with 0 for a key it lacks.
    DIZDataUtils::releaseSloganParam(data->sloganInfo);
    data->sloganInfo = std::move(answer);
    const params_list_t& reserves = data->sloganInfo.reserves;
    for (size_t i = 0; i < 4; ++i)
        h->set<int>(kAnswerNumbers[i], static_cast<int>(wmListInt(reserves, kAnswerNumbers[i])));
    // These entries include addresses, which do not fit an int on a 64-bit platform, so they are
    // stored as long.
    for (size_t i = 4; i < sizeof(kAnswerNumbers) / sizeof(kAnswerNumbers[0]); ++i)
        h->set<long>(kAnswerNumbers[i], static_cast<long>(wmListInt(reserves, kAnswerNumbers[i])));
    DIZ_LOGI(LOGIC, "%s, new size %dx%d", data->sloganInfo.toStr().c_str(), newW, newH);
    return 0;
}

}  // namespace android
