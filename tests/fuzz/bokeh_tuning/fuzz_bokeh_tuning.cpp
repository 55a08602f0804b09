// The JSON readers of the bokeh parameter steps on any values: blur rows, blur levels, the
// light-spot table, text lists and the denoise table. Rows beyond those given stay as they were,
// counts stay within their tables, texts stay terminated, and no float conversion overflows.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoDenoise.h"
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t which = in.byte();
    const std::string rest = in.rest();
    const size_t words = rest.size() / 4;
    std::vector<int32_t> ints(words + 1, 0);
    std::memcpy(ints.data(), rest.data(), words * 4);
    std::vector<float> floats(words + 1, 0.0f);
    std::memcpy(floats.data(), rest.data(), words * 4);

    switch (which % 5) {
        case 0: {
            BokehBlurParam table;
            std::memset(&table, 0x7B, sizeof(table));
            bokehParseBlurRows(ints.data(), words, table);
            const size_t rows = std::min<size_t>(words, 13 * 28) / 28;
            for (size_t r = rows; r < 13; ++r) {
                if (table[r].param[8].blurIntensity != 0x7B7B7B7B) abort();
            }
            if (rows > 0 && table[0].sceneType != ints[0]) abort();
            break;
        }
        case 1: {
            BokehBlurLevel table[kBokehBlurLevels];
            const size_t pairs = bokehParseBlurLevels(floats.data(), words, table);
            if (pairs != std::min(words / 2, kBokehBlurLevels)) abort();
            for (size_t i = pairs; i < kBokehBlurLevels; ++i) {
                if (table[i].level != 0 || table[i].ratio != 0.0f) abort();
            }
            break;
        }
        case 2: {
            int32_t out = -12345;
            const float lux = words > 0 ? floats[0] : 0.0f;
            const bool read = bokehLightSpotFromTable(lux, words > 1 ? floats.data() + 1 : nullptr,
                                                      words > 1 ? words - 1 : 0, &out);
            if (read != (words >= 9)) abort();
            if (!read && out != -12345) abort();
            break;
        }
        case 3: {
            // A host text list is at least 4100 bytes; shorter input is padded with zeros.
            std::vector<char> list(4100, 0);
            std::memcpy(list.data(), rest.data(), std::min<size_t>(rest.size(), list.size()));
            char out[128];
            std::memset(out, 0x7F, sizeof(out));
            uint32_t entries = 0;
            std::memcpy(&entries, list.data(), 4);
            const bool found = bokehLastListEntry(list.data(), 1, out);
            if (found != (entries >= 1)) abort();
            if (found && std::memchr(out, '\0', sizeof(out)) == nullptr) abort();
            break;
        }
        default: {
            // Either generation's rule: any value, or only a complete one.
            const size_t minCount = (which & 0x80) != 0 ? kBlurlessValues : 1;
            blurlessParams out;
            std::memset(&out, 0x5A, sizeof(out));
            const bool read = bokehBlurlessFromJson(floats.data(), words, minCount, &out);
            if (read != (words > 0 && words >= minCount)) abort();
            if (!read) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(&out);
                for (size_t i = 0; i < sizeof(out); ++i) {
                    if (bytes[i] != 0x5A) abort();
                }
                break;
            }
            for (const BlurlessBlock& b : out.full) {
                const int row = bokehDenoiseRowIndex(b, ints[0]);
                if (row < 0 || row >= kBlurlessRows) abort();
            }
            break;
        }
    }
    return 0;
}
