// AI-colour table bitmaps of any content and length: a file that opens loads, the table holds
// the file's rows flipped and zeros past its end, and no memory is left behind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"

using namespace android;

namespace {

constexpr const char* kPath = "/odm/etc/camera/aicolor/fuzz_table.bmp";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool folder = [] {
        std::system(("mkdir -p \"$(dirname '" + dizfs::devicePath(kPath) + "')\"").c_str());
        return true;
    }();
    (void)folder;
    FILE* f = dizfs::fopen(kPath, "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    static std::vector<unsigned char> table(kBokehLutBytes);
    std::memset(table.data(), 0xA5, table.size());
    if (loadBitmap(table.data(), kPath) != 0) abort();
    const size_t rowBytes = kBokehLutSide * 3;
    for (size_t r = 0; r < kBokehLutSide; ++r) {
        const size_t from = 54 + (kBokehLutSide - 1 - r) * rowBytes;
        for (size_t c = 0; c < rowBytes; ++c) {
            const unsigned char want = from + c < size ? data[from + c] : 0;
            if (table[r * rowBytes + c] != want) abort();
        }
    }
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) abort();
    return 0;
}
