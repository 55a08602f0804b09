#include "WaterMarkGainMapExchange.h"

#include <algorithm>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "WaterMarkCommon.h"

namespace android {

namespace {

constexpr uint32_t kRgb = 3;
constexpr uint32_t kY8 = 0x20203859;
// Largest side of a map the application may hand back.
constexpr uint32_t kMaxMapSide = 16384;

bool uhdrApplies(AlgoProcessData* data) {
    return data->pParamsHolder->get<bool>("ultra_hdr_enable", false) && wmGainMap(data) != nullptr;
}

bool localHdrApplies(AlgoProcessData* data) {
    const LocalHDRData* h = data->pLocalHDRMeta;
    return h != nullptr && h->valid != 0 && (h->hwBuffer64 != nullptr || h->hwBuffer56 != nullptr);
}

void*& maskSlot(LocalHDRData* h) { return h->hwBuffer64 != nullptr ? h->hwBuffer64 : h->hwBuffer56; }

void addPairs(std::vector<std::string>& list, uint32_t w, uint32_t h, void* handle, const char* format) {
    list.insert(list.end(), {"gain_map_width", std::to_string(w), "gain_map_height", std::to_string(h), "gain_map",
                             std::to_string(reinterpret_cast<intptr_t>(handle)), "gain_map_format", format});
}

// Copies the rows both images hold: min width x bytes, min rows, each at its own stride.
void copyRows(const uint8_t* src, uint64_t srcStride, uint64_t srcRows, uint8_t* dst, uint64_t dstStride,
              uint64_t dstRows, uint64_t rowBytes) {
    for (uint64_t r = 0; r < std::min(srcRows, dstRows); ++r)
        std::memcpy(dst + r * dstStride, src + r * srcStride, rowBytes);
}

// A buffer the application returned, when it is a live buffer of the format and a sane size.
bool returnedBuffer(void* handle, uint32_t format, DizBufferDesc* desc) {
    if (camDizBufferDesc(handle, desc) != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "gain map %p from the application is not a buffer, ignored", handle);
        return false;
    }
    if (desc->format != format || desc->width == 0 || desc->height == 0 || desc->width > kMaxMapSide ||
        desc->height > kMaxMapSide) {
        DIZ_LOGE(ALGO_WATERMARK, "gain map %p from the application is %ux%u format 0x%x, expected format 0x%x: ignored",
                 handle, desc->width, desc->height, desc->format, format);
        DIZMemTrace::HardwareBuff::release(handle, __FILE__, __LINE__);
        return false;
    }
    return true;
}

}  // namespace

GainMapHandOver handGainMapToApp(AlgoProcessData* data, std::vector<std::string>& list) {
    GainMapHandOver out;
    const bool uhdr = uhdrApplies(data);
    const bool textStyle = data->pParamsHolder->getValue("watermark_style_id").find("text_style") != std::string::npos;
    const bool localHdr = !uhdr && !textStyle && localHdrApplies(data);
    DIZ_LOGI(ALGO_WATERMARK, "set gainmap, isUhdr: %d, isLocalHdr: %d", int(uhdr), int(localHdr));
    if (uhdr) {
        const buffer_info_t* map = wmGainMap(data);
        WmBuffer copy;
        // Copied row by row at the copy's own stride; a map whose rows are shorter than its
        // width says is not handed over.
        if (map->stride < uint64_t{map->width} * 3 ||
            copy.allocate(map->width, map->height, kRgb, 0x20003, "gainmap") != 0)
            return out;
        const DizBufferPlane& p = copy.planes().planes[0];
        copyRows(static_cast<const uint8_t*>(map->data), map->stride, map->height, static_cast<uint8_t*>(p.data),
                 p.rowStride, p.scanline, uint64_t{map->width} * 3);
        out.handed = copy.handOver();
        out.isCopy = true;
        addPairs(list, map->width, map->height, out.handed, "3");
        return out;
    }
    if (!localHdr) return out;
    LocalHDRData* hdr = data->pLocalHDRMeta;
    void*& slot = maskSlot(hdr);
    DizBufferDesc desc;
    if (camDizBufferDesc(slot, &desc) != 0) return out;
    const uint32_t w = uint32_t(std::max(hdr->maskWidth, 0)), h = uint32_t(std::max(hdr->maskHeight, 0));
    if ((desc.width != w || desc.height != h) && w > 0 && h > 0) {
        WmBuffer old, temp;
        if (old.lock(slot) != 0 || temp.allocate(w, h, kY8, 0x20003, "tempgainmap") != 0) return out;
        DIZ_LOGI(ALGO_WATERMARK, "change gain map size, buffer: %p, %p", slot, temp.handle());
        const DizBufferPlane& s = old.planes().planes[0];
        const DizBufferPlane& d = temp.planes().planes[0];
        // What the old mask does not cover stays 0.
        std::memset(d.data, 0, uint64_t{d.rowStride} * d.scanline);
        // Row by row at each buffer's own pitch, not one run of w x h bytes: the two masks differ in size.
        copyRows(static_cast<const uint8_t*>(s.data), s.rowStride, std::min(desc.height, h), static_cast<uint8_t*>(d.data),
                 d.rowStride, h, std::min(desc.width, w));
        old.reset();
        DIZMemTrace::HardwareBuff::release(slot, __FILE__, __LINE__);
        slot = temp.handOver();
    }
    out.handed = slot;
    addPairs(list, w, h, slot, "538982489");
    return out;
}

void dropGainMapHandOver(const GainMapHandOver& handed) {
    if (handed.isCopy && handed.handed != nullptr) DIZMemTrace::HardwareBuff::release(handed.handed, __FILE__, __LINE__);
}

void takeGainMapFromApp(AlgoProcessData* data, const GainMapHandOver& handed, const params_list_t& reserves) {
    void* answer = wmListAddress(reserves, "gain_map");
    if (uhdrApplies(data)) {
        if (handed.handed != nullptr && handed.handed != answer) dropGainMapHandOver(handed);
        DizBufferDesc desc;
        // The handed copy itself may come back marked: it is taken like any other answer, then released.
        if (answer == nullptr || !returnedBuffer(answer, kRgb, &desc)) return;
        buffer_info_t* map = wmGainMap(data);
        WmBuffer g;
        if (g.lock(answer) == 0) {
            // The new block is taken before the old one goes: without memory the request keeps its map.
            if (map->width != desc.width || map->height != desc.height) {
                void* pixels = DIZMemTrace::Native::malloc(size_t(desc.width) * 3 * desc.height, __FILE__, __LINE__);
                if (pixels != nullptr) {
                    DIZMemTrace::Native::free(map->data, __FILE__, __LINE__);
                    map->data = pixels;
                    map->width = desc.width;
                    map->height = desc.height;
                    map->stride = desc.width * 3;
                }
            }
            const DizBufferPlane& p = g.planes().planes[0];
            if (map->width == desc.width && map->height == desc.height)
                copyRows(static_cast<const uint8_t*>(p.data), p.rowStride, desc.height, static_cast<uint8_t*>(map->data),
                         map->stride, map->height, uint64_t{map->width} * 3);
        }
        g.reset();
        DIZMemTrace::HardwareBuff::release(answer, __FILE__, __LINE__);
        return;
    }
    if (!localHdrApplies(data) || answer == nullptr || handed.handed == nullptr || answer == handed.handed) return;
    DizBufferDesc desc;
    if (!returnedBuffer(answer, kY8, &desc)) return;
    LocalHDRData* hdr = data->pLocalHDRMeta;
    void*& slot = maskSlot(hdr);  // the handed mask
    DIZMemTrace::HardwareBuff::release(slot, __FILE__, __LINE__);
    slot = answer;
    hdr->maskWidth = int32_t(desc.width);
    hdr->maskHeight = int32_t(desc.height);
}

}  // namespace android
