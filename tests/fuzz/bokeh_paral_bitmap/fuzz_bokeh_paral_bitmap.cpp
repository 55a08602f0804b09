// Colour-retention bitmaps of the parallel bokeh of any content and length: a file that opens
// loads, whatever its header says; the table holds the rows from byte 54 flipped, zeros past the
// file's end; no memory is left behind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"

using namespace android;

namespace {

constexpr const char* kPath = "/odm/etc/camera/aicolor/fuzz_paral_table.bmp";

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
    static std::vector<uint8_t> table(kBokehLutBytes);
    std::memset(table.data(), 0xA5, table.size());
    if (paral::loadBitmapParal(table.data(), kPath) != 0) abort();
    const size_t rowBytes = kBokehLutSide * 3;
    for (size_t r = 0; r < kBokehLutSide; ++r) {
        const size_t from = 54 + (kBokehLutSide - 1 - r) * rowBytes;
        for (size_t c = 0; c < rowBytes; ++c) {
            const uint8_t want = from + c < size ? data[from + c] : 0;
            if (table[r * rowBytes + c] != want) abort();
        }
    }
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) abort();
    return 0;
}
