// Behaviour of the stand-in beauty body-detection libraries ("SkinDetect"), for both adapter
// tables: init journals the init record (model path and size, configuration path, version id);
// process writes the 640 x 480 one-byte mask of the input by the scene rule of standin_face.h
// (nearest-neighbour luma sample: 1 on the face marker, 2 on the body luma, else 0) and journals
// the input and output records and the caller's thread name.
#include <cstdio>
#include <cstring>

#include "standin_algobase.h"
#include "standin_face.h"
#include "standin_rt.h"

using namespace standin_face;

namespace {

// The records the callers hand to init (64 and 40 bytes).
struct BodyModel {
    const char* modelPath;
    const void* modelData;
    uint64_t modelSize;
    const char* libDir;
    const char* cachePath;
};
struct BodyInit {
    const BodyModel* model;
    uint64_t reserved8;
    const char* configPath;
    int32_t versionId;
    uint8_t reserved28[36];
};
// The callers lay these records out, so the build stops if a size drifts: five 8-byte members make
// 40, and 8 + 8 + 8 + 4 + 36 make 64. This holds for 8-byte pointers only.
static_assert(sizeof(BodyModel) == 40 && sizeof(BodyInit) == 64 && offsetof(BodyInit, versionId) == 24,
              "init records");

// A template because the two adapter tables hand over different image types; it needs the same
// member names in both. fn is just the name used in the journal.
template <class Img>
int mask(const char* fn, const Img* in, Img* out) {
    standin_lib* L = standin_self();
    char thread[32];
    threadName(thread, sizeof(thread));
    if (in == nullptr || out == nullptr) {
        standin_journal(L, "%s: null record, thread %s", fn, thread);
        return STANDIN_ALGO_BAD_PARAM;
    }
    const auto& p = in->planes[0];
    const auto& o = out->planes[0];
    // Journaled ahead of the plane checks, so a call refused below still leaves its full records
    // behind.
    standin_journal(L,
                    "%s: input %dx%d format %d orientation %d planes %d stride %d scanline %d uv %s; output %dx%d "
                    "format %d stride %d scanline %d size %d planes %d plane size %d; thread %s",
                    fn, in->imageWidth, in->imageHeight, in->format, in->orientation, in->numPlane, p.stride,
                    p.scanline, standin_ptr(in->planes[1].data), out->imageWidth, out->imageHeight, out->format,
                    o.stride, o.scanline, out->imageSize, out->numPlane, o.plane_size, thread);
    // An output stride below the width would make each row run into the next one, so it is refused
    // along with empty images and missing planes.
    if (p.data == nullptr || o.data == nullptr || in->imageWidth <= 0 || in->imageHeight <= 0 || o.width <= 0 ||
        o.height <= 0 || o.stride < o.width)
        return STANDIN_ALGO_BAD_PARAM;
    // Format 9 has two bytes per sample, of which LumaPlane::at() takes the high one; other
    // formats are read as 8-bit.
    const int bps = in->format == 9 ? 2 : 1;
    const LumaPlane luma{p.data, in->imageWidth, in->imageHeight, p.stride, bps};
    for (int y = 0; y < o.height; ++y) {
        // The product is widened before dividing. For 1080 input rows and 480 mask rows, row 479
        // samples 479 * 1080 / 480 = 1077; as y stays below o.height, the result stays below the
        // input height.
        const int sy = static_cast<int>(static_cast<long long>(y) * in->imageHeight / o.height);
        // Rows advance by the output stride, and bytes between the width and the stride keep their
        // old content.
        uint8_t* row = o.data + static_cast<ptrdiff_t>(y) * o.stride;
        for (int x = 0; x < o.width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * in->imageWidth / o.width);
            const uint8_t v = luma.at(sx, sy);
            // The match is exact, with no tolerance: a luma of 200 or 202 gives 0, and so does the
            // occluder luma.
            row[x] = v == kMarkerLuma ? 1 : (v == kBodyLuma ? 2 : 0);
        }
    }
    return 0;
}

}  // namespace

int behave_bodyInit(void** handle, void* param) {
    standin_lib* L = standin_self();
    char thread[32];
    threadName(thread, sizeof(thread));
    const BodyInit* init = static_cast<const BodyInit*>(param);
    // Both levels are tested because the model record is read right after this.
    if (init == nullptr || init->model == nullptr) {
        standin_journal(L, "algoInitHandle: null init record, thread %s", thread);
        return STANDIN_ALGO_BAD_PARAM;
    }
    const BodyModel* m = init->model;
    // The first byte is read only from a non-empty model; otherwise 0 stands in the journal.
    const unsigned char first = m->modelData != nullptr && m->modelSize > 0
                                    ? *static_cast<const unsigned char*>(m->modelData)
                                    : 0;
    // Adding up every byte touches the whole model, so modelData must be readable over modelSize
    // bytes during this call. Bytes 1, 2 and 255 give 258; large models wrap modulo 2^32, which is
    // harmless for comparing sums.
    unsigned sum = 0;
    for (uint64_t i = 0; m->modelData != nullptr && i < m->modelSize; ++i)
        sum += static_cast<const unsigned char*>(m->modelData)[i];
    standin_journal(L,
                    "algoInitHandle: model %s size %llu first 0x%02x libDir %s cache %s config %s versionId %d thread "
                    "%s sum %u",
                    standin_str(m->modelPath), static_cast<unsigned long long>(m->modelSize), first,
                    standin_str(m->libDir), standin_str(m->cachePath), standin_str(init->configPath),
                    init->versionId, thread, sum);
    // Checked after the journal call, so an init without a place for the handle is still recorded.
    if (handle == nullptr) return STANDIN_ALGO_BAD_PARAM;
    *handle = standin_handle_new(L, 16);
    // A failed allocation has already stored null in *handle, so the caller sees both the null and
    // the status.
    return *handle != nullptr ? 0 : STANDIN_ALGO_BAD_PARAM;
}

// This table hands the image records over directly; both tables journal under the same function
// name.
int behave_bodyProcessV1(void* h, algov1::Image* in, algov1::Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra1;
    (void)extra2;
    return mask("processImage", in, out);
}

// This table wraps the input in a list. Once the list is known to hold one image, that image takes
// the same path as in the other table, and mask() does the remaining null tests.
int behave_bodyProcessV2(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra1;
    (void)extra2;
    // The count is journaled as 0 for a null list, so the message can be written in either case of
    // refusal.
    if (in == nullptr || in->imageNum != 1) {
        standin_journal(standin_self(), "processImage: input list %s count %u", standin_ptr(in),
                        in != nullptr ? in->imageNum : 0u);
        return STANDIN_ALGO_BAD_PARAM;
    }
    return mask("processImage", in->image, out);
}
