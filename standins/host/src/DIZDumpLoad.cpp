// Loading a host buffer from a raw image file.
#include <cstdio>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "HostCoreLog.h"

namespace android {
namespace DIZDump {

// Fills a host buffer, plane by plane and row by row, from a file that holds the rows packed with
// no stride padding. The layout gives each plane's row length and row count, and planeRow gives
// the address each row goes to. A file that ends early gives -1, yet the rows already read stay in
// the buffer. Bytes beyond the last plane are not looked at.
int loadDataFromFile(void* buffer, const char* path) {
    DizHostBufferLayout lay;
    if (!DizHostBuffers::layout(buffer, &lay)) {
        HOST_LOGE("loadDataFromFile: unknown buffer %p", buffer);
        return -1;
    }
    const std::string file = path != nullptr ? std::string(path) : getDumpPath() + "preview_input.yuv";
    FILE* f = dizfs::fopen(file.c_str(), "rb");
    if (f == nullptr) {
        HOST_LOGE("loadDataFromFile: cannot open %s", file.c_str());
        return -1;
    }
    bool whole = true;
    std::vector<uint8_t> row;
    for (uint32_t p = 0; p < lay.planeCount && whole; ++p) {
        const DizHostPlaneLayout& pl = lay.planes[p];
        row.resize(pl.rowBytes);
        for (uint32_t r = 0; r < pl.rows; ++r) {
            const size_t got = std::fread(row.data(), 1, row.size(), f);
            uint8_t* dst = DizHostBuffers::planeRow(buffer, static_cast<int>(p), r);
            // A row without an address is still consumed from the file, so the rows after it keep
            // their place.
            if (dst != nullptr) std::copy(row.begin(), row.begin() + static_cast<long>(got), dst);
            if (got < row.size()) {
                whole = false;
                break;
            }
        }
    }
    std::fclose(f);
    if (!whole) HOST_LOGE("loadDataFromFile: %s is shorter than the image of buffer %p", file.c_str(), buffer);
    return whole ? 0 : -1;
}

}  // namespace DIZDump
}  // namespace android
