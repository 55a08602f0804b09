// Behaviour of the correction stand-in for the staged face-rectify generation, chosen by the
// record's procType: 0 resamples image 0 into the two working images, 1 adds two line entries,
// 2 writes image 0 narrowed horizontally inside each face box (and fills the mesh and
// crop-sensor blocks of slots 1 and 2), 3 fills the difference buffer of slot 10, 4 and 5 move
// the input by the first point of slot 11's mesh (5 also writes the bokeh-crop region of slot
// 2). The record is journalled with its addresses zeroed, with the scene and the slots in use.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "FaceRectifyV3Records.h"
#include "fdc_v3_behave.h"
#include "standin_algobase.h"
#include "standin_image_journal.h"
#include "standin_rt.h"

namespace {

using android::FDCProcessParams;
using android::FDCSceneInfo;

// Simulates a staged correction in which each call runs the one stage named in its record. Nothing
// is kept between calls: results travel through the caller's images, the scene's line list and the
// tagged slots of the record. The line stage adds to the scene what the narrowing stage later
// counts. The record and image 0 are journalled before a stage checks its own arguments, so calls
// refused by a stage are visible too.
constexpr int32_t kP010 = 9;

int sampleBytes(const Image& img) { return img.format == kP010 ? 2 : 1; }

// The width counts samples and the stride bytes, so a 16-bit plane needs a stride of at least
// twice its width.
bool planeUsable(const Image& img, int plane) {
    const auto& p = img.planes[plane];
    return p.data != nullptr && p.width > 0 && p.height > 0 && p.stride >= p.width * sampleBytes(img);
}

// 8-bit value of a sample (the high byte of a 16-bit one).
uint8_t sample(const Image& img, int plane, int x, int y) {
    const auto& p = img.planes[plane];
    const uint8_t* row = p.data + static_cast<size_t>(y) * p.stride;
    // The high byte comes second in little-endian order. P010 keeps its ten bits at the top, so
    // code 512 is stored as 0x8000 and read as 128.
    return sampleBytes(img) == 2 ? row[2 * x + 1] : row[x];
}

// Nearest-neighbour resampling of the two planes of src into the 8-bit NV21 image dst.
bool resample(const Image& src, Image& dst) {
    if (!planeUsable(src, 0) || !planeUsable(src, 1) || !planeUsable(dst, 0) || !planeUsable(dst, 1)) return false;
    for (int plane = 0; plane < 2; ++plane) {
        const auto& d = dst.planes[plane];
        const auto& s = src.planes[plane];
        for (int y = 0; y < d.height; ++y) {
            // Rounds down, which keeps the source row below s.height. The product is formed as
            // long before the division.
            const int sy = static_cast<int>(static_cast<long>(y) * s.height / d.height);
            uint8_t* row = d.data + static_cast<size_t>(y) * d.stride;
            for (int x = 0; x < d.width; ++x) {
                int sx = static_cast<int>(static_cast<long>(x) * s.width / d.width);
                // Takes the pair from sx and the component from x. At half size, x = 1 maps to
                // sample 2, the wrong component, and is corrected to 3. The source width must be
                // even for the odd sample to exist.
                if (plane == 1) sx = (sx & ~1) | (x & 1);  // keep the chroma pair's order
                row[x] = sample(src, plane, sx, sy);
            }
        }
    }
    return true;
}

// Reading stops at the first token that is not an integer: "10 20 x 5" gives 10 and 20. Empty text
// gives an empty list.
std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    int v = 0;
    while (in >> v) out.push_back(v);
    return out;
}

// Same size and sample size (an NV21 input may be written as NV12).
bool sameGeometry(const Image& a, const Image& b) {
    // Compares the sample size and not the format number, which is what lets the two 8-bit chroma
    // orders pass as equal.
    return a.imageWidth == b.imageWidth && a.imageHeight == b.imageHeight && sampleBytes(a) == sampleBytes(b);
}

void copyPlanes(const Image& src, Image& dst) {
    for (int plane = 0; plane < 2; ++plane) {
        const auto& s = src.planes[plane];
        const auto& d = dst.planes[plane];
        // Rows are copied one by one since the strides may differ. Only the row count is limited
        // by the destination, so its rows must have room for a full source row.
        const size_t bytes = static_cast<size_t>(s.width) * sampleBytes(src);
        for (int y = 0; y < s.height && y < d.height; ++y)
            std::memcpy(d.data + static_cast<size_t>(y) * d.stride, s.data + static_cast<size_t>(y) * s.stride, bytes);
    }
}

// Luma inside each box (working-image coordinates) taken from 5/4 farther from the box centre.
void narrowFaces(const Image& src, Image& dst, const std::vector<int>& boxes) {
    const int w = src.imageWidth, h = src.imageHeight, bytes = sampleBytes(src);
    // Four numbers make a box: left, top, width, height. An incomplete group at the end is
    // ignored.
    for (size_t i = 0; i + 3 < boxes.size(); i += 4) {
        // Boxes are given on a 1280 x 960 image. At width 4000, left 320 and width 160 become
        // columns 1000 to 1500 with centre 1250, and column 1000 is then taken from column 938.
        const int left = boxes[i] * w / 1280, top = boxes[i + 1] * h / 960;
        const int right = (boxes[i] + boxes[i + 2]) * w / 1280, bottom = (boxes[i + 1] + boxes[i + 3]) * h / 960;
        const int centre = (left + right) / 2;
        for (int y = top < 0 ? 0 : top; y < bottom && y < h; ++y) {
            // Reading from src and writing to dst needs no saved row, and overlapping boxes do not
            // warp each other's output.
            const uint8_t* s = src.planes[0].data + static_cast<size_t>(y) * src.planes[0].stride;
            uint8_t* d = dst.planes[0].data + static_cast<size_t>(y) * dst.planes[0].stride;
            for (int x = left < 0 ? 0 : left; x < right && x < w; ++x) {
                int sx = centre + (x - centre) * 5 / 4;
                sx = sx < 0 ? 0 : sx >= w ? w - 1 : sx;
                std::memcpy(d + static_cast<size_t>(x) * bytes, s + static_cast<size_t>(sx) * bytes, bytes);
            }
        }
    }
}

// dst = src moved by (dx, dy), edges held.
void shifted(const Image& src, Image& dst, int dx, int dy) {
    const int bytes = sampleBytes(src);
    for (int plane = 0; plane < 2; ++plane) {
        const auto& s = src.planes[plane];
        const auto& d = dst.planes[plane];
        // A chroma pair covers two luma columns with two samples, so the horizontal shift keeps
        // its size but is cut to an even number, while the vertical one is halved. A shift of (5,
        // 5) moves chroma by 4 samples and 2 rows.
        const int ddx = plane == 0 ? dx : (dx / 2) * 2, ddy = plane == 0 ? dy : dy / 2;
        for (int y = 0; y < d.height && y < s.height; ++y) {
            int sy = y + ddy;
            sy = sy < 0 ? 0 : sy >= s.height ? s.height - 1 : sy;
            for (int x = 0; x < d.width && x < s.width; ++x) {
                int sx = x + ddx;
                sx = sx < 0 ? 0 : sx >= s.width ? s.width - 1 : sx;
                // Restores the component after the clamp as well: at width 1280, an even x held at
                // sample 1279 goes back to 1278.
                if (plane == 1) sx = (sx & ~1) | (x & 1);
                std::memcpy(d.data + static_cast<size_t>(y) * d.stride + static_cast<size_t>(x) * bytes,
                            s.data + static_cast<size_t>(sy) * s.stride + static_cast<size_t>(sx) * bytes, bytes);
            }
        }
    }
}

void journalRecord(const FDCProcessParams& p) {
    FDCProcessParams seen;
    std::memcpy(static_cast<void*>(&seen), &p, sizeof(seen));
    seen.pSceneInfo = nullptr;
    // Addresses change from run to run and would make equal records differ. The slot sizes stay in
    // the journalled record.
    for (int i = 0; i < android::kFDCReservedSlots; ++i) seen.reseverdDataTag[i] = nullptr, seen.reseverdData[i] = nullptr;
    standin_journal_record(standin_self(), "FdcV3Process", &seen, sizeof(seen));
    // A slot counts as used when either its tag or its data is set, so half-filled slots are
    // listed too.
    for (int i = 0; i < android::kFDCReservedSlots; ++i)
        if (p.reseverdDataTag[i] != nullptr || p.reseverdData[i] != nullptr)
            standin_journal(standin_self(), "slot %d %s %d %s", i, standin_str(p.reseverdDataTag[i]),
                            p.reseverdDataSize[i], standin_ptr(p.reseverdData[i]));
    const FDCSceneInfo* s = p.pSceneInfo;
    if (s == nullptr) {
        standin_journal(standin_self(), "scene null");
        return;
    }
    standin_journal(standin_self(), "scene boxes=[%s] confidences=[%s] landmarks=%zu lines=%zu mask=%s",
                    s->headBoxStr.c_str(), s->confidencesStr.c_str(), s->landmarksStr.size(), s->lineData.size(),
                    standin_ptr(s->maskData));
}

// The null test on the tag must precede strcmp. The slot's size is not examined, so the buffer
// behind a matching tag must be large enough for what the stage copies.
bool slotIs(const FDCProcessParams& p, int slot, const char* tag) {
    return p.reseverdDataTag[slot] != nullptr && std::strcmp(p.reseverdDataTag[slot], tag) == 0 &&
           p.reseverdData[slot] != nullptr;
}

}  // namespace

int fdcV3Process(InputImage* in, Image* out, void* record) {
    if (in == nullptr || in->image == nullptr || in->imageNum < 1 || record == nullptr) return STANDIN_ALGO_BAD_PARAM;
    auto* p = static_cast<FDCProcessParams*>(record);
    journalRecord(*p);
    Image& src = in->image[0];
    standin_journal_image(standin_self(), "process", &src);
    standin_journal(standin_self(), "process input fd %d", src.planes[0].fd);
    switch (p->procType) {
        case 0:
            if (in->imageNum != 3 || out != nullptr) return STANDIN_ALGO_BAD_PARAM;
            // The second working image is attempted only if the first succeeded.
            return resample(src, in->image[1]) && resample(src, in->image[2]) ? 0 : STANDIN_ALGO_BAD_PARAM;
        case 1:
            // The size is fixed because the lines below use its last column, 1279, and last row,
            // 959.
            if (in->imageNum != 1 || p->pSceneInfo == nullptr || src.imageWidth != 1280 || src.imageHeight != 960)
                return STANDIN_ALGO_BAD_PARAM;
            // Lines are appended, so running this stage twice on one scene leaves four of them.
            p->pSceneInfo->lineData.push_back({0, 100, 1279, 100, 1, 0, 0});
            p->pSceneInfo->lineData.push_back({200, 0, 200, 959, 1, 0, 0});
            return 0;
        case 2: {
            if (out == nullptr || p->pSceneInfo == nullptr || !sameGeometry(src, *out) || !planeUsable(src, 0) ||
                !planeUsable(*out, 0) || !planeUsable(src, 1) || !planeUsable(*out, 1))
                return STANDIN_ALGO_BAD_PARAM;
            // The full copy comes first because narrowFaces writes only luma inside the boxes;
            // chroma and background come from here.
            copyPlanes(src, *out);
            const std::vector<int> boxes = numbers(p->pSceneInfo->headBoxStr);
            narrowFaces(src, *out, boxes);
            if (slotIs(*p, 1, "getFDCResultMesh")) {
                // Starts the mesh block with the number of boxes and the number of lines as
                // floats: eight box numbers and two lines give 2.0 and 2.0.
                const float head[2] = {static_cast<float>(boxes.size() / 4),
                                       static_cast<float>(p->pSceneInfo->lineData.size())};
                std::memcpy(p->reseverdData[1], head, sizeof(head));
            }
            if (slotIs(*p, 2, "getFDCropSensor")) {
                const int32_t crop[4] = {0, 0, src.imageWidth, src.imageHeight};
                std::memcpy(p->reseverdData[2], crop, sizeof(crop));
            }
            return 0;
        }
        case 3: {
            if (!slotIs(*p, 10, "fdc_diff_buffer") || p->pSceneInfo == nullptr) return STANDIN_ALGO_BAD_PARAM;
            // Encodes the number of boxes in the fill value, so two boxes give 2.5.
            const float value = static_cast<float>(numbers(p->pSceneInfo->headBoxStr).size() / 4) + 0.5f;
            auto* diff = static_cast<float*>(p->reseverdData[10]);
            // The size of this slot counts floats, not bytes.
            for (int i = 0; i < p->reseverdDataSize[10]; ++i) diff[i] = value;
            return 0;
        }
        case 4:
        case 5: {
            // Without an output luma plane the move is skipped and the call still succeeds, so
            // stage 5 can be used for its crop region alone.
            if (out != nullptr && out->planes[0].data != nullptr) {
                if (!sameGeometry(src, *out) || !planeUsable(src, 0) || !planeUsable(src, 1)) return STANDIN_ALGO_BAD_PARAM;
                // Without the mesh slot the shift stays zero and the image is copied unmoved.
                float d[2] = {0, 0};
                if (slotIs(*p, 11, "fb_diff_buffer")) std::memcpy(d, p->reseverdData[11], sizeof(d));
                // Fractions are cut towards zero. A positive x shift reads from farther right, so
                // the picture moves left.
                shifted(src, *out, static_cast<int>(d[0]), static_cast<int>(d[1]));
            }
            // Slot 2 also serves stage 2 under a different tag, and the tag decides which block is
            // written.
            if (p->procType == 5 && slotIs(*p, 2, "getFDCBokehCrop")) {
                const int32_t region[4] = {
                    static_cast<int32_t>(standin_control_int(standin_self(), "bokeh_left", 100)),
                    static_cast<int32_t>(standin_control_int(standin_self(), "bokeh_top", 50)),
                    static_cast<int32_t>(standin_control_int(standin_self(), "bokeh_width", 800)),
                    static_cast<int32_t>(standin_control_int(standin_self(), "bokeh_height", 600))};
                std::memcpy(p->reseverdData[2], region, sizeof(region));
            }
            return 0;
        }
        default:
            return STANDIN_ALGO_BAD_PARAM;
    }
}
