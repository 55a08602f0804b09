// In-house beauty library stand-in (second-generation table): journals the init record, each mask
// (type, sizes, checksum) and the run parameters with their arrays (the region ratios of the first
// four faces); per face below face_num it
// box-blurs the luma of the landmark box with radius ceil(SkinSoften / 20), then raises it by
// SkinWhiten / 5; face_num 0 works on the whole frame with record 0; with a depth-of-field map only
// the pixels whose map value is below 128 change. Control key "pixels": 0 leaves the frame alone.
// Given a face mesh, it writes the face count as the mesh's first float (control key "mesh": 0
// leaves the mesh as it came).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fb_pixels.h"
#include "standin_algobase.h"
#include "standin_image_journal.h"
#include "standin_rt.h"

namespace {

constexpr int kLevels = 27;
constexpr int kPoints = 296;

unsigned long long pointSum(const Standin3DPoint* p, int faces) {
    unsigned long long s = 0;
    for (int i = 0; p != nullptr && i < faces * kPoints; ++i)
        s += static_cast<unsigned long long>(p[i].x) * 3 + static_cast<unsigned long long>(p[i].y) * 7 +
             static_cast<unsigned long long>(p[i].occluded);
    return s;
}

// Pixels the map keeps (value 128 or more) get their old bytes back.
void keepMapped(const standin_fb::Plane& pl, const std::vector<uint8_t>& before, const StandinTzBokeh* map) {
    if (map == nullptr || map->ImgData == nullptr || map->width <= 0 || map->height <= 0) return;
    for (int y = 0; y < pl.height; ++y)
        for (int x = 0; x < pl.width; ++x) {
            const int mx = static_cast<int>(static_cast<long long>(x) * map->width / pl.width);
            const int my = static_cast<int>(static_cast<long long>(y) * map->height / pl.height);
            if (map->ImgData[static_cast<size_t>(my) * map->width + mx] >= 128)
                pl.data[static_cast<size_t>(y) * pl.stride + x] = before[static_cast<size_t>(y) * pl.stride + x];
        }
}

}  // namespace

int behave_rive_init(void** handle, void* param) {
    standin_lib* L = standin_self();
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* p = static_cast<const Standin3DInit*>(param);
    const auto* words = static_cast<const int32_t*>(param);
    standin_journal(L,
                    "init width=%d height=%d stride=%d scanline=%d versionId=%d region=%d path=%s featureFlag=0x%X "
                    "soften=%d whiten=%d shaderPath=%s format=%d aiDeblemish=%d morph=%d tenBit=%d morphRefine=%d",
                    p->width, p->height, p->stride, p->scanline, p->versionId, p->region, standin_str(p->path),
                    p->featureFlag, p->skinsoftenType, p->skinwhitenType, standin_str(p->shaderPath), p->format,
                    words[21], words[22], words[23], words[24]);
    *handle = standin_handle_new(L, 16);
    return *handle != nullptr ? 0 : -1;
}

int behave_rive_setMask(void* h, void* params) {
    (void)h;
    standin_lib* L = standin_self();
    const auto* m = static_cast<const Standin3DMask*>(params);
    if (m == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_journal(L, "mask type=%d flag=%d width=%d height=%d stride=%d scanline=%d sum=%llu", m->maskType, m->one,
                    m->maskWidth, m->maskHeight, m->maskStride, m->maskScanline,
                    m->pBuffer != nullptr
                        ? standin_fb::checksum(m->pBuffer, static_cast<long long>(m->maskStride) * m->maskScanline)
                        : 0ULL);
    return 0;
}

int behave_rive_process(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)out;
    (void)extra2;
    standin_lib* L = standin_self();
    const auto* p = static_cast<const StandinTzParam*>(extra1);
    if (in == nullptr || in->image == nullptr || in->imageNum < 1 || p == nullptr || p->param == nullptr)
        return STANDIN_ALGO_BAD_PARAM;
    // "fail_with_bokeh": the status of a call handed a depth map (the main run keeps going).
    const long long bokehFail = standin_control_int(L, "fail_with_bokeh", 0);
    if (bokehFail != 0 && (p->bokehDOFData != nullptr || p->bokehSEGData != nullptr)) return static_cast<int>(bokehFail);
    const Image& img = in->image[0];
    // The 27 levels of each face as words; the landmarks read as the 3D engine's points (same 12 bytes).
    const auto* levels = reinterpret_cast<const int32_t*>(p->param);
    const auto* points = reinterpret_cast<const Standin3DPoint*>(p->ffd_points);
    standin_journal_image(L, "process", &img);
    const int faces = p->face_num;
    standin_journal(L,
                    "param region=%d face_num=%d hdr=%d cct=%d iso=%d video=%d contour=%d makeup=%d featureFlag=0x%X "
                    "group=%d beautyType=%d points=%llu dof=%s seg=%s softenMask=%s faceWarp=%s withoutSoften=%d",
                    p->countryRegion, faces, p->hdr_flag, p->cct_value, p->iso_value, p->video_flag, p->contourOptiFlag,
                    p->AIMakeUpType, p->featureFlag, p->isGroupPhoto, p->beautyType, pointSum(points, faces),
                    standin_ptr(p->bokehDOFData), standin_ptr(p->bokehSEGData), standin_ptr(p->AIsoftenMask),
                    standin_ptr(p->AIfaceWarpData), p->withoutSoftenFlag);
    standin_journal(L, "param modelPath=%s", p->modelPath != nullptr ? p->modelPath : "(null)");
    for (int i = 0; i < (faces > 0 ? faces : 1); ++i) {
        const int32_t* lv = levels + i * kLevels;
        standin_journal(L, "face %d levels=%d,%d,%d,%d,%d gender=%d race=%d age=%d", i, lv[0], lv[1], lv[2], lv[13],
                        lv[24], p->gender != nullptr ? p->gender[i] : -1, p->race != nullptr ? p->race[i] : -1,
                        p->faceAttr != nullptr && p->faceAttr->age != nullptr ? p->faceAttr->age[i] : -1);
    }
    if (p->regionRatio != nullptr) {
        unsigned long long s = 0;
        for (int i = 0; i < 4 * 32; ++i) s += p->regionRatio[i / 32].bytes[i % 32];  // the smallest table (4 faces)
        standin_journal(L, "regionRatio sum=%llu", s);
    }
    if (p->bokehDOFData != nullptr)
        standin_journal(L, "bokeh width=%d height=%d stride=%d scanline=%d type=%d", p->bokehDOFData->width,
                        p->bokehDOFData->height, p->bokehDOFData->stride, p->bokehDOFData->scanline,
                        p->bokehDOFData->type);
    if (p->shapeParams != nullptr && p->shapeParams->rgbaInfo != nullptr)
        standin_journal(L, "rgba=%s", standin_ptr(*static_cast<void* const*>(p->shapeParams->rgbaInfo)));
    if (p->triangles != nullptr) {
        standin_journal(L, "triangles=%s", standin_ptr(p->triangles));
        if (standin_control_int(L, "mesh", 1) != 0) {
            const float count = static_cast<float>(faces);
            std::memcpy(p->triangles, &count, sizeof(count));
        }
    }
    if (standin_control_int(L, "pixels", 1) == 0) return 0;
    standin_fb::Plane pl{img.planes[0].data, img.imageWidth, img.imageHeight, img.planes[0].stride};
    if (pl.data == nullptr || pl.width <= 0 || pl.height <= 0) return STANDIN_ALGO_BAD_PARAM;
    std::vector<uint8_t> before(pl.data, pl.data + static_cast<size_t>(pl.stride) * pl.height);
    if (faces <= 0) {
        standin_fb::soften(pl, standin_fb::wholeImage(pl), levels[0]);
        standin_fb::brighten(pl, standin_fb::wholeImage(pl), levels[1]);
    }
    for (int i = 0; i < faces && points != nullptr; ++i) {
        const standin_fb::Rect r = standin_fb::pointBox3D(pl, points + i * kPoints, 0, kPoints - 1);
        standin_fb::soften(pl, r, levels[i * kLevels]);
        standin_fb::brighten(pl, r, levels[i * kLevels + 1]);
    }
    keepMapped(pl, before, p->bokehDOFData);
    return 0;
}
