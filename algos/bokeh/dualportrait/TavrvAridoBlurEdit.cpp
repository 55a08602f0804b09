// Dual-portrait capture bokeh: the request's blur-edit record, filled after beauty for a later
// gallery blur edit: the refocus and metering values, the faces and their landmarks, and the
// library's own blur-edit data.
#include <cstring>
#include <type_traits>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/dualportrait/TavrvAridoBlur.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

namespace android {
namespace tavrv {

namespace {

constexpr int kBlurListSize = 32;
constexpr uint32_t kQueryBlurEditSize = 5;
constexpr uint32_t kQueryBlurEditData = 6;

// Writes by byte offset into the request's record, never past its end.
class RearDepthBlock {
public:
    explicit RearDepthBlock(paral::BokehRearDepthInfo* record) : mBytes(reinterpret_cast<uint8_t*>(record)) {}

    template <typename T>
    void put(size_t at, const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "plain values only");
        if (at + sizeof(T) <= sizeof(paral::BokehRearDepthInfo)) std::memcpy(mBytes + at, &value, sizeof(T));
    }
    void putBytes(size_t at, const void* src, size_t size) {
        if (at + size <= sizeof(paral::BokehRearDepthInfo)) std::memcpy(mBytes + at, src, size);
    }
    void getBytes(size_t at, void* dst, size_t size) const {
        if (at + size <= sizeof(paral::BokehRearDepthInfo)) std::memcpy(dst, mBytes + at, size);
    }

private:
    uint8_t* mBytes;
};

// A float list of the holder over the record's 32 values; entries it does not give stay.
void putBlurList(RearDepthBlock& block, size_t at, DIZParamsHolder& holder, const char* key, float (&values)[kBlurListSize]) {
    block.getBytes(at, values, sizeof(values));
    holder.getArray<float>(key, values, kBlurListSize);
}

}  // namespace

void fillRearDepthData(AlgoProcessData* data, Tavrvarido* context) {
    paral::BokehRearDepthInfo* record = data->pRearDepthInfo;
    if (record == nullptr || data->pParamsHolder == nullptr) return;
    RearDepthBlock b(record);
    const BokehParam& p = context->param;
    const RefocusParam& f = p.refocus_param;
    const image_metadata_t& m = context->masterImage.mData;
    b.put(32, 4.0f);
    b.put(36, uint32_t{900});
    b.put(40, uint32_t{1200});
    b.put(44, f.focus_rect[0] + f.focus_rect[2] / 2);
    b.put(48, f.focus_rect[1] + f.focus_rect[3] / 2);
    float apertures[kBlurListSize], blur[kBlurListSize];
    putBlurList(b, 52, *data->pParamsHolder, "blur_apertures_list", apertures);
    putBlurList(b, 180, *data->pParamsHolder, "blur_value_list", blur);
    // The first value is converted whatever it is; the others only when above 0.
    for (int i = 0; i < kBlurListSize; ++i)
        if (i == 0 || blur[i] > 0)
            blur[i] = static_cast<float>(bokehGetBlurStrengthParalV2(static_cast<int>(blur[i]), context));
    b.putBytes(52, apertures, sizeof(apertures));
    b.putBytes(180, blur, sizeof(blur));
    b.put(308, f.blur_intensity);
    b.put(312, p.cameraRoll);
    b.put(324, p.f_num);
    b.put(328, m.object_distance);
    b.put(332, static_cast<uint8_t>(p.isTeleMaster != 0));
    b.put(336, p.refIndexEV);
    b.put(340, p.minEV);
    b.put(344, f.scene);
    b.putBytes(348, f.focus_rect, sizeof(f.focus_rect));
    b.put(364, f.focus_rect_valid);
    b.put(372, f.refocus_mode);
    b.put(376, f.light_spot_strength);
    b.put(380, f.trigger_light_spot_bright);
    b.put(384, f.curve_val);
    b.put(388, f.shine_thres);
    b.put(392, f.shine_level);
    b.put(396, f.spotSharpenAmount);
    b.put(400, f.spotSharpenRadius);
    b.put(404, f.foregroundBlurScale);
    b.put(424, uint32_t{1});
    b.put(428, p.metaIso);
    b.put(432, p.focusLength);
    b.put(436, p.focusRoiType);
    b.put(440, p.shutter);
    b.put(444, context->meta.aecLux);
    b.putBytes(452, m.faceRect, sizeof(m.faceRect));
    b.putBytes(612, m.faceAngle, sizeof(m.faceAngle));
    const auto* landmarks = static_cast<const face_landmarks_t*>(f.faceLandmarks);
    if (landmarks != nullptr) {
        const int count = landmarks->count < 0 ? 0 : (landmarks->count > kLandmarkFaces ? kLandmarkFaces : landmarks->count);
        for (int i = 0; i < count; ++i) {
            const FaceLandmarkBlock& face = landmarks->faces[i];
            b.putBytes(652 + 1184 * static_cast<size_t>(i), face.keyPoints, sizeof(face.keyPoints));
            b.putBytes(12492 + 1184 * static_cast<size_t>(i), face.inter, sizeof(face.inter));
            b.putBytes(24332 + 296 * static_cast<size_t>(i), face.values, sizeof(face.values));
        }
    }
    b.put(448, m.face_num);
}

int takeBlurEditData(AlgoProcessData* data, VimoTavrvArido* adapter) {
    paral::BokehRearDepthInfo* record = data->pRearDepthInfo;
    if (record == nullptr || adapter == nullptr) return 0;
    DualPortraitParamQuery query{};
    query.id = kQueryBlurEditSize;
    adapter->getParameters(&query);
    const int size = query.size;
    void* buffer = size >= 1 ? DIZMemTrace::Native::malloc(static_cast<size_t>(size), __FILE__, __LINE__) : nullptr;
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "spotBufCompressBuf DIZ_MEM_MALLOC failed");
        return 0;
    }
    DualPortraitParamQuery fetch{};
    fetch.id = kQueryBlurEditData;
    fetch.buffer = buffer;
    const int rc = adapter->getParameters(&fetch);
    // The library never claims more than the buffer it was given.
    const int written = fetch.written < 0 ? 0 : (fetch.written > size ? size : fetch.written);
    DIZ_LOGI(ALGO_BOKEH, "spotBufCompressLen:%d", written);
    constexpr const char* kNoCopy = "pParam->pRearDepthInfo->rearDepth.pData DIZ_MEM_MALLOC fail!";
    paral::bokehFreeTracked(record->rearDepth.pData);
    record->rearDepth.pData = written >= 1 ? paral::bokehTrackedCopy(buffer, static_cast<size_t>(written), kNoCopy)
                                           : nullptr;
    if (written < 1) DIZ_LOGE(ALGO_BOKEH, "%s", kNoCopy);
    // No block, no length: a reader never finds a size without its data.
    record->rearDepth.size = record->rearDepth.pData != nullptr ? written : 0;
    DIZ_LOGI(ALGO_BOKEH, "rearDepth pData:%p, iSize:%d", static_cast<void*>(record->rearDepth.pData),
             record->rearDepth.size);
    DIZMemTrace::Native::free(buffer, __FILE__, __LINE__);
    return rc;
}

}  // namespace tavrv
}  // namespace android
