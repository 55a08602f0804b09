// Behaviour of the 3D photo and portrait segmentation stand-ins.
#include <cstdio>
#include <cstring>

#include "standin_photo3d.h"
#include "standin_rt.h"

namespace {

// Serves two independent interfaces. The create call checks its parameters, builds a mesh and
// returns the header inside it, which the destroy call turns back into the whole mesh and frees; a
// live counter tracks the pair. The segmentation calls create a handle and threshold luma into a
// person mask, working on local copies of the caller's image records.
struct SegImage {
    int32_t rows, cols;
    uint8_t reserved8[8];
    uint32_t chromaOrder;  // 0 NV21, 1 NV12
    uint32_t reserved20;
    uint8_t* data;
    uint64_t size;
    uint8_t reserved40[32];
};
// Records are copied by raw size from untyped pointers, so a change of layout here would misread
// the caller's memory.
static_assert(sizeof(SegImage) == 72, "segmentation image");

}  // namespace

void* behave_v3dphoto_create(void* params, int* error) {
    if (params == nullptr || error == nullptr) return nullptr;
    StandinV3dParams p;
    std::memcpy(&p, params, sizeof(p));
    standin_journal(standin_self(), "create kind %d, %d x %d, size %d, depth %s, inpaint %s, direction %d", p.kind,
                    p.width, p.height, p.imageSize, standin_str(p.depthNetwork), standin_str(p.inpaintNetwork),
                    p.direction);
    // A nonzero control value forces a failure with that code, ahead of the checks on the input.
    const long long fail = standin_control_int(standin_self(), "create_error", 0);
    if (fail != 0) {
        *error = int(fail);
        return nullptr;
    }
    // The product is widened to 64 bits before comparing, since two large 32-bit dimensions could
    // overflow.
    if (p.image == nullptr || p.mask == nullptr || p.width <= 0 || p.height <= 0 ||
        (long long)p.width * p.height > p.imageSize) {
        *error = -2;
        return nullptr;
    }
    // The header points into the mesh's own vectors, so the whole object must live until the
    // destroy call.
    auto* mesh = new standin_photo3d::Mesh;
    standin_photo3d::build(p.image, p.mask, p.width, p.height, mesh);
    standin_counter_add(standin_counter_ref(standin_self(), "live_models"), 1);
    return &mesh->header;  // first member
}

// Accepts only pointers obtained from the create call: the cast relies on the header being the
// mesh's first member. Null is ignored and leaves the counter alone.
void behave_v3dphoto_destroy(void* model) {
    if (model == nullptr) return;
    delete reinterpret_cast<standin_photo3d::Mesh*>(model);
    standin_counter_add(standin_counter_ref(standin_self(), "live_models"), -1);
}

int behave_segbaseCreate(void* config, void** instance) {
    if (config == nullptr || instance == nullptr) return -1;
    const char* paths[3];
    // Three consecutive pointers are read, starting 16 bytes into the config.
    std::memcpy(paths, static_cast<const char*>(config) + 16, sizeof(paths));
    standin_journal(standin_self(), "config model %s, cache %s, libs %s", standin_str(paths[0]),
                    standin_str(paths[1]), standin_str(paths[2]));
    *instance = standin_handle_new(standin_self(), 0);
    return *instance != nullptr ? 0 : -1;
}

int behave_segbaseSegment(void* instance, void* input, const int* faces, int count, void* output, int mode) {
    (void)instance;
    if (input == nullptr || output == nullptr) return -1;
    SegImage in, out;
    std::memcpy(&in, input, sizeof(in));
    std::memcpy(&out, output, sizeof(out));
    standin_journal(standin_self(), "segment %d x %d, size %llu, faces %d%s, mode %d", in.cols, in.rows,
                    (unsigned long long)in.size, count, faces == nullptr ? " (none)" : "", mode);
    standin_journal(standin_self(), "chroma order %u", in.chromaOrder);
    // Journals what the caller left in the output buffer, so it must come before the memset; four
    // bytes are needed.
    if (out.data != nullptr && out.size >= 4)
        standin_journal(standin_self(), "output head %u %u %u %u", out.data[0], out.data[1], out.data[2], out.data[3]);
    // Each face takes four consecutive ints, so face 2 starts at index 8.
    for (int i = 0; faces != nullptr && i < count; ++i)
        standin_journal(standin_self(), "face %d: %d %d %d %d", i, faces[4 * i], faces[4 * i + 1], faces[4 * i + 2],
                        faces[4 * i + 3]);
    // The mask must fit the output and the output must not exceed the input, which together bound
    // the loop's reads too: 640 x 480 needs 307200 bytes in both.
    if (in.data == nullptr || out.data == nullptr || in.rows <= 0 || in.cols <= 0 ||
        (unsigned long long)in.rows * (unsigned long long)in.cols > out.size || out.size > in.size)
        return -1;
    // Clears the full output size, so bytes after the rows x cols mask end up 0.
    std::memset(out.data, 0, out.size);
    long long person = 0;
    for (size_t i = 0; i < size_t(in.rows) * size_t(in.cols); ++i) {
        out.data[i] = in.data[i] >= standin_photo3d::kPersonLuma ? 255 : 0;
        person += out.data[i] != 0;
    }
    standin_journal(standin_self(), "person %lld", person);
    return 0;
}
