// Gallery edit on the dual-portrait library: the refocus block, faces and key points from the
// holder's texts, and the parameter and key-point dumps.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DIZDataUtils.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/ipu/VimvAridoGallery.h"
#include "bokeh/ipu/VimvAridoGalleryKeys.h"
#include "bokeh/ipu/tavrvarido/VimoTavrvAridoIPU.h"

namespace android {
namespace ipudual {

namespace {

using Rows = std::vector<std::vector<int>>;

bool evenRows(const Rows& rows) {
    for (const auto& row : rows)
        if (row.size() != rows.front().size()) return false;
    return true;
}

// value x scale truncated toward zero; a product outside the int range (or not a number) is cut.
int32_t scaled(int value, float scale) {
    const float v = static_cast<float>(value) * scale;
    if (!(v == v)) return 0;
    if (v >= 2147483520.f) return INT32_MAX;
    if (v <= -2147483648.f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void storeFaces(DIZParamsHolder& holder, image_metadata_t& meta) {
    const float scale = gallery::param<float>(holder, gallery::Key::ScaleSizeOfFaces);
    const int count = gallery::param<int>(holder, gallery::Key::FaceCount);
    const std::string angles = holder.getValue("face_angles");
    const std::string rects = holder.getValue("face_rects");
    DIZ_LOGI(ALGO_BOKEH, "scaleSize: %f, faceRects:%s", static_cast<double>(scale), rects.c_str());
    if (angles.empty() || rects.empty()) return;
    const Rows rows = DIZDataUtils::splitStringToMatrix(rects);
    const bool rectsUsable = count >= 1 && !rows.empty() && evenRows(rows) && rows.front().size() == 4;
    const int faces = rectsUsable ? count : 0;
    const std::vector<int> angleList = DIZDataUtils::splitStringToArray(angles);
    const size_t stored =
        std::min<size_t>({static_cast<size_t>(faces), angleList.size(), rows.size(), static_cast<size_t>(kMaxFaces)});
    meta.face_num = static_cast<int32_t>(stored);
    for (size_t i = 0; i < stored; ++i) {
        for (int c = 0; c < 4; ++c) meta.faces[i][c] = scaled(rows[i][c], scale);
        meta.faceAngles[i] = angleList[i];
        DIZ_LOGD(ALGO_BOKEH, "imgMetaDate face[%d] --> angle:%d rect:[%d, %d, %d, %d]", static_cast<int>(i),
                 meta.faceAngles[i], meta.faces[i][0], meta.faces[i][1], meta.faces[i][2], meta.faces[i][3]);
    }
}

void storeKeyPoints(DIZParamsHolder& holder, face_landmarks_t& marks) {
    const std::string xs = holder.getValue("key_points_x");
    const std::string ys = holder.getValue("key_points_Y");
    const std::string inter = holder.getValue("key_inter");
    DIZ_LOGD(ALGO_BOKEH, "keyPointX:%s, keyPointY:%s, keyInter:%s", xs.c_str(), ys.c_str(), inter.c_str());
    if (xs.empty() || ys.empty() || inter.empty()) return;
    const Rows x = DIZDataUtils::splitStringToMatrix(xs);
    DIZ_LOGD(ALGO_BOKEH, "keyPointX");
    const Rows y = DIZDataUtils::splitStringToMatrix(ys);
    DIZ_LOGD(ALGO_BOKEH, "keyPointy");
    const Rows in = DIZDataUtils::splitStringToMatrix(inter);
    DIZ_LOGD(ALGO_BOKEH, "keyInter");
    const int count = gallery::param<int>(holder, gallery::Key::FaceCount);
    const bool usable = count >= 1 && !x.empty() && x.size() == y.size() && x.size() == in.size() && evenRows(x) &&
                        evenRows(y) && evenRows(in) && x.front().size() == y.front().size() &&
                        x.front().size() == in.front().size();
    const size_t stored = std::min<size_t>(
        {usable ? static_cast<size_t>(count) : 0, x.size(), y.size(), in.size(), static_cast<size_t>(kMaxFaces)});
    marks.faceNum = static_cast<uint32_t>(stored);
    for (size_t i = 0; i < stored; ++i) {
        face_landmarks_t::Face& f = marks.faces[i];
        for (size_t k = 0; k < x[i].size() && k < kKeyPoints; ++k) f.x[k] = x[i][k];
        for (size_t k = 0; k < y[i].size() && k < kKeyPoints; ++k) f.y[k] = y[i][k];
        for (size_t k = 0; k < in[i].size() && k < kKeyPoints; ++k) f.inter[k] = static_cast<uint8_t>(in[i][k]);
    }
}

}  // namespace

void updInputImgFaceParams(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh) {
    std::memset(&bokeh->meta, 0, sizeof(bokeh->meta));
    bokeh->meta.object_distance = gallery::param<int>(holder, gallery::Key::ObjectDistance);
    storeFaces(holder, bokeh->meta);
    std::memset(&bokeh->landmarks, 0, sizeof(bokeh->landmarks));
    storeKeyPoints(holder, bokeh->landmarks);
    if (gallery::param<int>(holder, gallery::Key::DumpType) == 1) dumpIpuFaceKeyPoints(holder, &bokeh->landmarks);
}

void updInputImageParams(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh) {
    const gallery::RefocusValues v = gallery::readRefocus(holder);
    RefocusBlock& r = bokeh->refocus;
    gallery::applyRefocus(v, r);
    DIZ_LOGD(ALGO_BOKEH, "foucusRect:[%d, %d, %d, %d]", v.focusRect[0], v.focusRect[1], v.focusRect[2], v.focusRect[3]);
    r.landmarks = &bokeh->landmarks;
    updInputImgFaceParams(holder, bokeh);
}

void dumpIpuFaceKeyPoints(DIZParamsHolder& holder, const face_landmarks_t* landmarks) {
    if (landmarks == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    const std::string prefix = gallery::dumpPrefix(holder);
    if (prefix.empty()) return;
    std::string text = "PARAMS: start\n--FaceNum: " + std::to_string(landmarks->faceNum) + "\n--FaceKeypoints:\n";
    for (uint32_t i = 0; i < landmarks->faceNum && i < static_cast<uint32_t>(kMaxFaces); ++i) {
        const face_landmarks_t::Face& f = landmarks->faces[i];
        text += "    Face[" + std::to_string(i) + "]keypoint:";
        for (int k = 0; k < kKeyPoints; ++k) {
            if (k != 0) text += ",";
            text += "(" + std::to_string(f.x[k]) + "," + std::to_string(f.y[k]) +
                    ",inter:" + std::to_string(f.inter[k]) + ")";
        }
        text += "\n";
    }
    text += "PARAMS: end\n";
    const std::string name = gallery::dumpName("%sfaceKeypoints_%s.txt", prefix.c_str(), gallery::timeText().c_str());
    FILE* f = dizfs::fopen(name.c_str(), "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", name.c_str());
        return;
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

namespace {

std::string imageText(const char* tag, const char* which, const image_metadata_t& meta, const Image& image) {
    char text[2048];
    snprintf(text, sizeof(text),
             "[%s][%s]: object_distance:%d, imageFormat:%d, width:%d, height:%d, stride:%d, scanline:%d, YAddr:%p\n",
             tag, which, meta.object_distance, image.format, image.imageWidth, image.imageHeight,
             image.planes[0].stride, image.planes[0].scanline, static_cast<void*>(image.planes[0].data));
    return text;
}

}  // namespace

void debugVBokehParams(DIZParamsHolder& holder, DualPortraitIpuContext* bokeh, const char* tag) {
    if (bokeh == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pBokeh is nullptr");
        return;
    }
    char text[2048];
    std::vector<std::string> parts;
    snprintf(text, sizeof(text), "[%s]vendor:%s, buildData:%s, version:%s\n", tag, bokeh->vendor, bokeh->buildDate,
             bokeh->version);
    parts.emplace_back(text);
    parts.push_back(gallery::bokehParamsText(
        tag, bokeh->effectMask, gallery::SpotLight{bokeh->spotWidth, bokeh->spotHeight, 0, bokeh->spotImage},
        bokeh->depth, bokeh->refocus));
    parts.push_back(imageText(tag, "InputImage", bokeh->meta, bokeh->input));
    parts.push_back(imageText(tag, "OutImage", bokeh->meta, bokeh->output));
    std::string all;
    for (const std::string& part : parts) {
        DIZ_LOGI(ALGO_BOKEH, "%s", part.c_str());
        all += part;
    }
    gallery::writeParamsDump(holder, bokeh->output.planes[0].stride, bokeh->output.planes[0].scanline, all);
}

}  // namespace ipudual
}  // namespace android
