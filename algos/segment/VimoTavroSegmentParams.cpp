// Portrait segmentation: the library's input records filled from the request (focus distance,
// f-number, zoom, preview faces, HAL objects) and the parameter dump.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "glue/DIZGlueCommon.h"
#include "hybridraw/HybridRawMeta.h"
#include "segment/VimoTavroSegment.h"

namespace android {

namespace {

constexpr const char* kBokehMetaTag = "com.tavro.InputMetadataBokehDIZ";
// Exact size, not a minimum: tavroSegGetFocusDistance reads at fixed offsets and rejects a value
// of another length.
constexpr size_t kBokehMetaBytes = 111192;
constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kObjectsTag = "com.tavro.diz.capture.HalInputMultiObjects";
// Room for ten entries: they start at byte 84 and take 1204 bytes each, so the tenth ends at
// 12124, inside this size. kTavroSegMaxObjects must not grow without this layout.
constexpr size_t kObjectsBytes = 12128;

hybridraw::TagValue slotTag(AlgoProcessData* data, int slot, const char* name) {
    return hybridraw::vendorTag(data, hybridraw::frameMeta(data, slot), name);
}

// Truncation toward zero that stays defined for any float.
int32_t truncInt(float v) {
    if (!(v == v)) return 0;
    // As a float this constant rounds up to 2147483648, so the test catches the first value that
    // no longer fits; the next smaller float converts without overflow.
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

// Brings v into 0..max. A negative max gives 0 rather than a negative bound, so the result is
// never below zero.
int32_t limit(int32_t v, int32_t max) { return v > max ? (max < 0 ? 0 : max) : (v < 0 ? 0 : v); }

// Rounds down through float: 101 becomes 50. Even the largest uint32 halves to a value that still
// fits, so the cast back stays defined.
uint32_t halved(uint32_t v) { return static_cast<uint32_t>(static_cast<float>(v) * 0.5f); }

}  // namespace

// Reads slot 0 whatever frame the run uses. A result of 0 also stands for a null request or for a
// record that is absent or of the wrong size, so callers cannot tell these from a true zero
// distance.
int VimoTavroSegment::tavroSegGetFocusDistance(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "param is null!");
        return 0;
    }
    const hybridraw::TagValue meta = slotTag(data, 0, kBokehMetaTag);
    if (data->logicMeta[0] != nullptr)
        DIZ_LOGI(ALGO_TAVRO_SEGMENT,
                 "get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:%zu, sizeof(InputMetadataBokehDIZ) / "
                 "sizeof(int8): %lu ",
                 meta.bytes, static_cast<unsigned long>(kBokehMetaBytes));
    if (!meta || meta.bytes != kBokehMetaBytes) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:%zu fail", meta.bytes);
        return 0;
    }
    // Two words of the record choose which block supplies the distance. When they are equal the
    // float is read at byte 196, otherwise at 13896 + 196 = 14092; both lie well inside the size
    // checked above.
    const bool master = meta.atByte<uint32_t>(20) == meta.atByte<uint32_t>(24);
    const size_t block = master ? 0 : 13896;
    const int32_t cm = truncInt(meta.atByte<float>(block + 196));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return cm;
}

// Scales the face rectangles from the detector's dimensions to the pixel size of the frame's
// buffer and cuts them to the image. Only a null request returns 22; a frame without the face tag
// returns 0 and leaves the record as the caller passed it, which in a fresh one means no faces.
int VimoTavroSegment::tavroSegGetPreviewFaceInfo(AlgoProcessData* data, _FaceInfoParam& faces, int frameIndex) {
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "Input param is null!");
        return 22;
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "cameraID is %d, frameIndex: %d", data->cameraId, frameIndex);
    DizBufferDesc desc;
    params_list_t attrs(1);
    // The index is checked before it reaches the buffer array. Without a usable buffer, desc keeps
    // its initial values, and the scaling and limits below work from those.
    if (frameIndex >= 0 && frameIndex < AlgoProcessData::kMaxBuffers && data->dizInputBuff[frameIndex].imageBuffer != nullptr)
        camDizBufferDesc(data->dizInputBuff[frameIndex].imageBuffer, &desc, attrs);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT,
             "hardwareBuffer desc: usage %llu, format %u, width %u, height %u, rowStride %u, sizeNoPadding %u, allocSize %u",
             static_cast<unsigned long long>(desc.usage), desc.format, desc.width, desc.height, desc.rowStride,
             desc.sizeNoPadding, desc.allocSize);
    const int32_t W = static_cast<int32_t>(desc.width);
    const int32_t H = static_cast<int32_t>(desc.height);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "use tag %s", kFaceTag);
    const hybridraw::TagValue block = slotTag(data, frameIndex, kFaceTag);
    if (!block) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "%s is NULL!", kFaceTag);
        return 0;
    }
    const uint32_t count = block.atByte<uint32_t>(8);
    const int32_t orientation = block.atByte<int32_t>(11908);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "preview faceNum: %d, orientation: %d", static_cast<int>(count), orientation);
    // Compared as unsigned, so a huge count cannot turn negative and slip through. The limit of
    // ten protects the arrays in faces, and the angle tables in the tag also hold ten floats each:
    // yaw runs from 11912 to 11952, where roll begins.
    faces.faceNum = count < static_cast<uint32_t>(kTavroSegMaxFaces) ? static_cast<int32_t>(count) : kTavroSegMaxFaces;
    const int32_t fdW = block.atByte<int32_t>(11740);
    const int32_t fdH = block.atByte<int32_t>(11744);
    // Scales stay 0 when a detector dimension is below 1, which avoids a division by zero. The
    // faces are then still counted, but each rectangle collapses to 0, 0, 0, 0.
    float scaleW = 0.0f, scaleH = 0.0f;
    if (fdW >= 1 && fdH >= 1) {
        scaleW = static_cast<float>(W) / static_cast<float>(fdW);
        scaleH = static_cast<float>(H) / static_cast<float>(fdH);
        DIZ_LOGI(ALGO_TAVRO_SEGMENT,
                 "fdDimensionW: %d, fdDimensionH: %d, imageWidth: %d, imageHeight: %d, scaleW: %f, scaleH: %f", fdW, fdH,
                 W, H, scaleW, scaleH);
    }
    for (int i = 0; i < faces.faceNum; ++i) {
        const size_t rect = 11468 + 24 * static_cast<size_t>(i);
        const auto left = static_cast<float>(block.atByte<uint32_t>(rect));
        const auto top = static_cast<float>(block.atByte<uint32_t>(rect + 4));
        const auto width = static_cast<float>(block.atByte<uint32_t>(rect + 8));
        const auto height = static_cast<float>(block.atByte<uint32_t>(rect + 12));
        const int32_t x = truncInt(scaleW * left);
        const int32_t y = truncInt(scaleH * top);
        // x and y stay unlimited because the far edges are computed from them; only the stored
        // corner is cut to the image.
        faces.left[i] = limit(x, W);
        faces.top[i] = limit(y, H);
        // The far edge is limited by itself and the size taken as a difference, so a face over the
        // border loses only its outside part. With W 4000, scale 4, left 900 and width 200, x is
        // 3600, right is 4400 cut to 4000, and the stored width is 400. A face wholly past the
        // border gets width 0, never a negative one.
        const int32_t right = limit(truncInt(scaleW * width + static_cast<float>(x)), W);
        const int32_t bottom = limit(truncInt(scaleH * height + static_cast<float>(y)), H);
        faces.width[i] = right - faces.left[i];
        faces.height[i] = bottom - faces.top[i];
        // The tag carries one orientation for the frame, so every face gets the same value.
        faces.orientation[i] = orientation;
        faces.yaw[i] = block.atByte<float>(11912 + 4 * static_cast<size_t>(i));
        faces.roll[i] = block.atByte<float>(11952 + 4 * static_cast<size_t>(i));
        faces.pitch[i] = block.atByte<float>(11992 + 4 * static_cast<size_t>(i));
        DIZ_LOGI(ALGO_TAVRO_SEGMENT,
                 "PreviewFaceInfo: index: %d, faceNum: %d, faceRect(left, top, width, height)[%d, %d, %d, %d], yaw: %f, "
                 "roll: %f, pitch: %f",
                 i, faces.faceNum, faces.left[i], faces.top[i], faces.width[i], faces.height[i], faces.yaw[i],
                 faces.roll[i], faces.pitch[i]);
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return 0;
}

// Unpacks the HAL object list into the library's record. Returns -1 without frame metadata, but 0
// when just the tag is absent; in both cases objects is left untouched, so the caller should pass
// a fresh record.
int segmentSetMultiObjects(AlgoProcessData* data, TavroMultiObjects& objects, int frameIndex) {
    camera_metadata* meta = hybridraw::frameMeta(data, frameIndex);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "metaAddr: %p  meta is NULL, return", static_cast<void*>(meta));
        return -1;
    }
    // Rectangles are halved when the request needs quad-to-binning, except for rear bokeh, which
    // keeps the coordinates as delivered.
    const bool halve = DIZCropUtils::isNeedQuadToBinning(data) && data->capMode != DIZ_CAPMODE_REAR_BOKEH;
    const hybridraw::TagValue tag = hybridraw::vendorTag(data, meta, kObjectsTag);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "com.tavro.diz.capture.HalInputMultiObjects %p %d ", static_cast<const void*>(tag.data),
             static_cast<int>(kObjectsBytes));
    if (!tag) return 0;
    // A shorter value reads as zeros past its end.
    uint8_t bytes[kObjectsBytes] = {};
    // The copy takes at most the buffer's size, so a longer value is cut and the fixed offsets
    // below always stay inside bytes.
    std::memcpy(bytes, tag.data, tag.bytes < kObjectsBytes ? tag.bytes : kObjectsBytes);
    const hybridraw::TagValue copy{bytes, kObjectsBytes, kObjectsBytes};
    objects.requestId = copy.atByte<uint32_t>(0);
    objects.word4 = copy.atByte<uint32_t>(4);
    objects.count = copy.atByte<uint8_t>(8);
    std::memcpy(objects.focusIndexArray, bytes + 32, sizeof(objects.focusIndexArray));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "com.tavro.diz.capture.HalInputMultiObjects count %d ", objects.count);
    // The count is one byte from the metadata and may reach 255. It must be cut before the loop,
    // which uses it to index both the ten-element objects array and the entries in bytes.
    if (objects.count > kTavroSegMaxObjects) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "object count %d past %d, the first %d taken", objects.count, kTavroSegMaxObjects,
                 kTavroSegMaxObjects);
        objects.count = kTavroSegMaxObjects;
    }
    int faceCount = 0, objectCount = 0;
    for (int i = 0; i < objects.count; ++i) {
        TavroObject& o = objects.objects[i];
        // Types sit in their own table at byte 44, ahead of the entries. For i = 2 the type is at
        // 52 and the entry at 84 + 2408 = 2492.
        const size_t e = 84 + 1204 * static_cast<size_t>(i);
        o.type = copy.atByte<uint32_t>(44 + 4 * static_cast<size_t>(i));
        // Type 4 selects the face part of the entry, with id, confidence and rectangle from e + 24
        // on; other types use the part at its start. For i = 2 a face rectangle begins at 2524,
        // another object's at 2504.
        const bool face = o.type == 4;
        const size_t rect = face ? e + 32 : e + 12;
        // Faces have no score read here, so theirs keeps the value it came in with, 0 in a fresh
        // record.
        if (!face) o.evaluationScore = copy.atByte<uint32_t>(e);
        o.id = copy.atByte<uint32_t>(face ? e + 24 : e + 4);
        o.confidence = copy.atByte<uint32_t>(face ? e + 28 : e + 8);
        o.left = copy.atByte<uint32_t>(rect);
        o.top = copy.atByte<uint32_t>(rect + 4);
        o.width = copy.atByte<uint32_t>(rect + 8);
        o.height = copy.atByte<uint32_t>(rect + 12);
        if (face)
            DIZ_LOGI(ALGO_TAVRO_SEGMENT, "id: %u, type: %u, confidence: %u, face roi(ltwh): %u, %u, %u, %u", o.id, o.type,
                     o.confidence, o.left, o.top, o.width, o.height);
        else
            DIZ_LOGI(ALGO_TAVRO_SEGMENT, "id: %u, type: %u, confidence: %u, object roi(ltwh): %u, %u, %u, %u", o.id,
                     o.type, o.confidence, o.left, o.top, o.width, o.height);
        (face ? faceCount : objectCount)++;
        // Done after the first log line, so the log shows the rectangle both as delivered and as
        // passed to the library. Unlike the preview faces, these rectangles are not limited to the
        // image.
        if (halve) {
            o.left = halved(o.left);
            o.top = halved(o.top);
            o.width = halved(o.width);
            o.height = halved(o.height);
            DIZ_LOGI(ALGO_TAVRO_SEGMENT, "After scale, id: %u, type: %u, confidence: %u, roi(ltwh): %u, %u, %u, %u", o.id,
                     o.type, o.confidence, o.left, o.top, o.width, o.height);
        }
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "faceCount: %d, objectCount: %d", faceCount, objectCount);
    return 0;
}

// Fills the record in place and fails only on a null request. Absent metadata is no error: the
// focus distance becomes 0, and faces and objects keep what the caller passed, so params should be
// freshly constructed.
int VimoTavroSegment::tavroSegPrepareInputParam(AlgoProcessData* data, RearPortraitParams& params, int frameIndex) {
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "param is null!");
        return -1;
    }
    params.focus_dist = tavroSegGetFocusDistance(data);
    // The parameters are read as double and narrowed here, falling back to f-number 16 and zoom 1
    // when they are not set.
    params.fNumber = static_cast<float>(glue::param<double>(data, "blur_show", 16.0));
    // The library takes a whole number, so the fraction is lost: zoom 2.7 becomes 2 and 0.6
    // becomes 0.
    params.zoomRatio = truncInt(static_cast<float>(glue::param<double>(data, "zoom_ratio", 1.0)));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "focus_dist: %d, fNumber: %f, zoomRatio: %d", params.focus_dist, params.fNumber,
             params.zoomRatio);
    // The results of these two steps are ignored on purpose of the return value above: a frame
    // without faces or objects can still be segmented. Both use frameIndex, while the focus
    // distance came from slot 0.
    tavroSegGetPreviewFaceInfo(data, params.faces, frameIndex);
    segmentSetMultiObjects(data, params.objects, frameIndex);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return 0;
}

// Writes the master image and a readable text of the library's inputs into the segmentdump
// directory. The two files are independent: missing pixel data skips only the image, and a text
// file that cannot be opened is logged after the image was written.
void segmentDumpParameters(const Image& image, const TavroSegProcess_InputParams& params, const char* name) {
    const std::string dir = DIZDump::getDumpPath() + "segmentdump/";
    const Image::Plane& p = image.planes[0];
    // snprintf cuts the image's file name to 511 characters; the text file's name is built as a
    // std::string and has no such limit.
    char file[512];
    std::snprintf(file, sizeof(file), "%s_wh=%ux%u_ss=%ux%u_idx0_master_depth_input.%s", name, image.imageWidth,
                  image.imageHeight, p.stride, p.scanline, image.format == 9 ? "P010" : "yuv");
    const std::string path = dir + file;
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "dump input: %s", path.c_str());
    // One run of bytes is written from the first plane's pointer: luma plus half as much for
    // chroma. A stride of 4096 and scanline of 3072 give 18874368 bytes, so the chroma must follow
    // the luma directly in memory.
    if (p.data != nullptr)
        DIZDump::dumpImage(path.c_str(), p.data, static_cast<uint32_t>(p.stride) * static_cast<uint32_t>(p.scanline) * 3 / 2);
    const std::string txt = dir + name + "_idx_w0_t0_params.txt";
    FILE* f = dizfs::fopen(txt.c_str(), "w");
    if (f == nullptr) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "txtPath:%s open failed!", txt.c_str());
        return;
    }
    // Stands in when no portrait parameters are attached, so the dump still has its full layout,
    // with zeros and no faces or objects.
    RearPortraitParams empty;
    const RearPortraitParams& r = params.pPortraitParams != nullptr ? *params.pPortraitParams : empty;
    std::fprintf(f, "PARAMS: start\n");
    std::fprintf(f, "metaData==>\n");
    std::fprintf(f, "--master:\n");
    std::fprintf(f, "    image_metadata_t: size(%ux%u), padding(%ux%u), imageFormat = %d\n", image.imageWidth,
                 image.imageHeight, p.stride, p.scanline, image.format);
    std::fprintf(f, "                crop_width: %u, crop_height: %u\n", p.stride, p.scanline);
    std::fprintf(f, "               face: face_num = %d lens_shift_mm:%f\n", r.faces.faceNum, 0.0);
    // The count is checked against the array size again, because this function takes any record,
    // not just one filled by the functions above.
    for (int i = 0; i < r.faces.faceNum && i < kTavroSegMaxFaces; ++i)
        std::fprintf(f, "               face[%d]  coordinate(%d,%d,%d,%d),angles(%d)\n", i, r.faces.left[i],
                     r.faces.top[i], r.faces.width[i], r.faces.height[i], r.faces.orientation[i]);
    int written = std::fprintf(f, "--objectInfo:  requestId=%u, count=%u\n", r.objects.requestId, r.objects.count);
    for (int j = 0; j < r.objects.count && j < kTavroSegMaxObjects; ++j) {
        const TavroObject& o = r.objects.objects[j];
        const uint8_t* after = &r.objects.count + 1;  // the bytes that follow the count
        written += std::fprintf(f, "           objectInfo[%d]:focusIndexArray=%d\n", j, after[j]);
        written += std::fprintf(f,
                                "                          id=%u, type=%u, confidence=%u, evaluationScore=%u, rect: (%u, "
                                "%u, %u, %u)\n",
                                o.id, o.type, o.confidence, o.evaluationScore, o.left, o.top, o.width, o.height);
    }
    written += std::fprintf(f, "--cameraRoll\n");
    written += std::fprintf(f, "    cameraRoll:%d\n", image.orientation);
    written += std::fprintf(f, "PARAMS: end\n");
    // The stream position covers the whole text, including the lines before the object list, and
    // must be read before the file is closed.
    written = static_cast<int>(std::ftell(f));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "dumped file: %s size: %d", txt.c_str(), written);
    std::fclose(f);
}

}  // namespace android
