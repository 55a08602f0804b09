// Behaviour of the face-rectify and morph-warp stand-ins on a gray mask: the warp moves the
// plane by the mesh's first point (two floats, rounded to whole pixels), edges held, in place.
// The init and process records are journalled with their addresses zeroed.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fdc_v3_behave.h"
#include "MaskWarpRecords.h"
#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

using maskwarp::FdcInit;
using maskwarp::FdcProcess;
using maskwarp::MorphInit;
using maskwarp::MorphProcess;
using maskwarp::NamedParam;

// Each pixel takes its value from (x + dx, y + dy), so a positive offset moves the picture left
// and up. With dx = 1 a row 10 20 30 40 becomes 20 30 40 40, the last value repeating because the
// source index is clamped. Only plane 0 changes.
int shiftByMesh(Image* img, const void* mesh) {
    if (img == nullptr || mesh == nullptr || img->planes[0].data == nullptr || img->imageWidth < 1 ||
        img->imageHeight < 1 || img->planes[0].stride < img->imageWidth)
        return STANDIN_ALGO_BAD_PARAM;
    float d[2];
    std::memcpy(d, mesh, sizeof(d));
    // lround takes halves away from zero: 0.5 gives 1 and -0.5 gives -1, while 0.4 leaves the
    // plane where it is.
    const int dx = static_cast<int>(std::lround(d[0])), dy = static_cast<int>(std::lround(d[1]));
    const int w = img->imageWidth, h = img->imageHeight, stride = img->planes[0].stride;
    uint8_t* p = img->planes[0].data;
    // The loop writes over the plane it reads, so it needs this snapshot: without it, dx = -1
    // would smear 10 20 30 into 10 10 10 instead of 10 10 20. Whole strides are copied, so the
    // buffer must hold stride * h bytes.
    std::vector<uint8_t> src(p, p + static_cast<size_t>(stride) * h);
    auto clampTo = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y) * stride + x] =
                src[static_cast<size_t>(clampTo(y + dy, h - 1)) * stride + clampTo(x + dx, w - 1)];
    return 0;
}

int newHandle(void** handle) {
    if (handle == nullptr) return -1;
    *handle = standin_handle_new(standin_self(), 16);
    return *handle != nullptr ? 0 : -1;
}

}  // namespace

int behave_fdcInit(void** handle, void* param) {
    if (param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    // Decided before the FdcInit copy, so that a record of the other generation is not read
    // through that layout.
    if (isFdcV3Init(param)) {
        const int32_t* words = static_cast<const int32_t*>(param);
        const int32_t seen[2] = {words[0], words[1]};
        standin_journal_record(standin_self(), "FdcV3Init", seen, sizeof(seen));
        // The mark can be written only once the handle exists; behave_fdcProcessImage later reads
        // this first word to choose its path.
        if (newHandle(handle) != 0) return -1;
        *static_cast<uint32_t*>(*handle) = kFdcV3HandleMark;
        return 0;
    }
    FdcInit init;
    std::memcpy(&init, param, sizeof(init));
    // Zero-filled and copied one byte short, so the name stays terminated: a 20-character name is
    // journalled as its first 15.
    char name[16] = {};
    int32_t value = 0, size = 0;
    if (init.named != nullptr && init.namedCount > 0) {
        if (init.named[0].name != nullptr) std::strncpy(name, init.named[0].name, sizeof(name) - 1);
        if (init.named[0].value != nullptr) std::memcpy(&value, init.named[0].value, sizeof(value));
        size = init.named[0].size;
    }
    const int32_t words[4] = {init.one, init.namedCount, value, size};
    standin_journal_record(standin_self(), "FdcInit", words, sizeof(words));
    // The first entry's name labels this record and the path is its payload, without the
    // terminator; a null path gives length 0.
    standin_journal_record(standin_self(), name, init.configPath, init.configPath != nullptr ? std::strlen(init.configPath) : 0);
    return newHandle(handle);
}

int behave_fdcProcessImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)extra2;
    // Must precede the checks and the FdcProcess copy, since for a marked handle extra1 goes to
    // fdcV3Process as it came.
    if (h != nullptr && *static_cast<const uint32_t*>(h) == kFdcV3HandleMark) return fdcV3Process(in, out, extra1);
    if (in == nullptr || in->image == nullptr || in->imageNum != 1 || out == nullptr || extra1 == nullptr)
        return STANDIN_ALGO_BAD_PARAM;
    FdcProcess proc;
    std::memcpy(&proc, extra1, sizeof(proc));
    // Addresses are cleared in a copy; proc keeps its pointers for the names and the mesh used
    // below.
    FdcProcess seen = proc;
    for (NamedParam& e : seen.entries) e.name = nullptr, e.value = nullptr;
    standin_journal_record(standin_self(), "FdcProcess", &seen, sizeof(seen));
    // The named entries by slot: "slot:name:size" for each one that carries a name.
    std::string named = "fdc entries";
    // An entry in slot 1 named grid with size 8 adds " 1:grid:8"; unnamed slots leave gaps in the
    // numbering.
    for (int i = 0; i < maskwarp::kFdcEntries; ++i)
        if (proc.entries[i].name != nullptr)
            named += " " + std::to_string(i) + ":" + proc.entries[i].name + ":" + std::to_string(proc.entries[i].size);
    standin_journal(standin_self(), "%s", named.c_str());
    const Image& img = *in->image;
    standin_journal(standin_self(), "fdc image %dx%d orientation %d plane0 %d/%d plane1 %d/%d planes %d", img.imageWidth,
                    img.imageHeight, img.orientation, img.planes[0].stride, img.planes[0].scanline, img.planes[1].stride,
                    img.planes[1].scanline, img.numPlane);
    // The slot holding the mesh depends on procType: 1 for type 2, 7 for any other. An empty
    // slot's null value is refused by shiftByMesh.
    const NamedParam& mesh = proc.procType == 2 ? proc.entries[1] : proc.entries[7];
    // Input and output must share plane 0, because the warp reads its source pixels from out. The
    // check follows the journalling, so a refused call still leaves its records.
    if (in->image->planes[0].data != out->planes[0].data) return STANDIN_ALGO_BAD_PARAM;
    return shiftByMesh(out, mesh.value);
}

int behave_morphInit(void** handle, void* param) {
    if (param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_journal_record(standin_self(), "MorphInit", param, sizeof(MorphInit));
    return newHandle(handle);
}

int behave_morphProcessImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra2;
    if (in == nullptr || in->image == nullptr || in->imageNum != 1 || out == nullptr || extra1 == nullptr)
        return STANDIN_ALGO_BAD_PARAM;
    MorphProcess proc;
    std::memcpy(&proc, extra1, sizeof(proc));
    MorphProcess seen = proc;
    seen.mesh = nullptr;
    standin_journal_record(standin_self(), "MorphProcess", &seen, sizeof(seen));
    // The list's count read as the 64-bit word some libraries take it for.
    standin_journal(standin_self(), "morph input count %llu",
                    static_cast<unsigned long long>(in->imageNum) | static_cast<unsigned long long>(in->reserved12) << 32);
    // Where plane 1 starts, from plane 0 (none: -1).
    const Image& img = *in->image;
    // A plane 1 directly after a plane 0 of stride 64 and 48 rows is journalled as +3072.
    standin_journal(standin_self(), "morph image %dx%d planes %d plane1 +%td", img.imageWidth, img.imageHeight,
                    img.numPlane, img.planes[1].data != nullptr ? img.planes[1].data - img.planes[0].data : -1);
    // The pixels come from out itself; in supplies only the checks and the journal.
    return shiftByMesh(out, proc.mesh);
}
