/*
 * Turns a request's segmentation results into JSON for the report, reading the request without
 * changing it. The three whole-picture masks and every image of the staged blocks go through one
 * helper, so they have the same fields. The object returned belongs to the caller, and the nested
 * objects belong to it.
 */
#include "SegmentReport.h"

#include <json-c/json.h>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAttachedRecords.h"

namespace {

json_object* maskReport(const void* data, uint32_t stride, uint32_t scanline, uint32_t width, uint32_t height) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "present", json_object_new_boolean(data != nullptr));
    json_object_object_add(o, "width", json_object_new_int(static_cast<int>(width)));
    json_object_object_add(o, "height", json_object_new_int(static_cast<int>(height)));
    json_object_object_add(o, "stride", json_object_new_int(static_cast<int>(stride)));
    json_object_object_add(o, "scanline", json_object_new_int(static_cast<int>(scanline)));
    // The centre byte is read only when its row and column lie within the buffer's scanline and
    // stride. A 100x50 mask with stride 128 and scanline 64 is read at 25 * 128 + 50 = 3250. A
    // result of -1 means no byte was read, as real values are 0 to 255.
    const bool inside = data != nullptr && height / 2 < scanline && width / 2 < stride;
    json_object_object_add(
        o, "centre",
        json_object_new_int(inside ? static_cast<const uint8_t*>(data)[(height / 2) * stride + width / 2] : -1));
    return o;
}

}  // namespace

json_object* segResultReport(const android::AlgoProcessData* request) {
    const android::SegResultInfo* seg = request != nullptr ? request->pSegResult : nullptr;
    if (seg == nullptr) return nullptr;
    json_object* o = json_object_new_object();
    const android::SegMask* masks[3] = {&seg->portraitSeg, &seg->hairSeg, &seg->petSeg};
    const char* names[3] = {"portrait", "hair", "pet"};
    for (int i = 0; i < 3; ++i)
        json_object_object_add(o, names[i],
                               maskReport(masks[i]->data, masks[i]->stride, masks[i]->scanline, masks[i]->width,
                                          masks[i]->height));
    json_object* stages = json_object_new_array();
    for (const android::bokehSegInfo& block : seg->bokehSeg) {
        json_object* b = json_object_new_object();
        json_object_object_add(b, "count", json_object_new_int(block.count));
        json_object_object_add(b, "do_crop", json_object_new_int(block.doCrop));
        json_object* crop = json_object_new_array();
        for (int32_t v : block.crop) json_object_array_add(crop, json_object_new_int(v));
        json_object_object_add(b, "crop", crop);
        json_object* images = json_object_new_array();
        // Every entry of the block is listed, whatever its count says; "present" tells which ones
        // have data.
        for (const android::bokehSegEntry& e : block.entries)
            json_object_array_add(images, maskReport(e.block0, e.stride, e.scanline, e.width, e.height));
        json_object_object_add(b, "images", images);
        json_object_array_add(stages, b);
    }
    json_object_object_add(o, "stages", stages);
    return o;
}
