// Blocks given to the validation: raw bytes, or a block built by operations and then damaged
// word by word. A block the validation accepts must stay valid through the operations that follow.
#include <system/camera_metadata.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "MetadataOps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool raw = in.flag();
    camera_metadata_t* m = nullptr;
    size_t bytes = 0;
    if (raw) {
        // The first bytes of the rest are the block, exactly that long in memory.
        bytes = in.take<uint16_t>() % 4096;
        if (bytes > in.remaining()) bytes = in.remaining();
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        for (size_t i = 0; i < bytes; ++i) static_cast<uint8_t*>(block)[i] = in.byte();
        m = static_cast<camera_metadata_t*>(block);
    } else {
        camera_metadata_t* built = allocate_camera_metadata(in.byte() % 16, in.byte() * 2);
        if (built == nullptr) return 0;
        bytes = get_camera_metadata_size(built);
        // A few operations, then damage: words of the block set from the input.
        const int count = in.byte() % 8;
        for (int k = 0; k < count; ++k) {
            const uint32_t tag = fuzz::kMetaTags[in.byte() % (sizeof(fuzz::kMetaTags) / sizeof(fuzz::kMetaTags[0]))];
            const size_t n = in.byte() % 8;
            const std::vector<uint8_t> v = fuzz::values(in, tag, n);
            add_camera_metadata_entry(built, tag, v.empty() ? nullptr : v.data(), n);
        }
        const int pokes = in.byte() % 4;
        for (int k = 0; k < pokes && bytes >= 4; ++k) {
            const size_t word = in.take<uint16_t>() % (bytes / 4);
            const uint32_t value = in.take<uint32_t>();
            std::memcpy(reinterpret_cast<uint8_t*>(built) + word * 4, &value, 4);
        }
        m = built;
    }
    if (validate_camera_metadata_structure(m, &bytes) == OK) {
        camera_metadata_t* copy = allocate_copy_camera_metadata_checked(m, bytes);
        if (copy == nullptr) std::abort();
        free_camera_metadata(copy);
        fuzz::runOps(m, bytes, in);
    }
    std::free(m);
    return 0;
}
