// libImplicitWatermark.so: addTextWatermarkColorImage writes the record's text (at most 255
// bytes) and flag into the luma bits of standin_implicit_watermark.h, copying src to dst first
// when they differ. It journals the record (size, text, flag, whether it works in place) and
// refuses a frame too small for the mark.
#include <cstring>

#include "standin_implicit_watermark.h"
#include "standin_rt.h"

int behave_addTextWatermarkColorImage(void* record, void* instance) {
    (void)instance;
    standin_lib* lib = standin_self();
    auto* r = static_cast<StandinImplicitImage*>(record);
    if (r == nullptr || r->src == nullptr || r->dst == nullptr) return -1;
    standin_journal(lib, "mark image=%ux%u text=\"%s\" flag=%d inplace=%d", r->width, r->height, r->text.c_str(),
                    r->aigcFlag, r->src == r->dst ? 1 : 0);
    const uint64_t pixels = static_cast<uint64_t>(r->width) * r->height;
    const size_t length = r->text.size() > 255 ? 255 : r->text.size();
    if ((1 + length + 4) * 8 > pixels) return -2;
    if (r->src != r->dst) std::memcpy(r->dst, r->src, pixels);
    uint64_t at = 0;
    auto put = [&](uint8_t v) {
        for (int b = 7; b >= 0; --b, ++at) r->dst[at] = static_cast<uint8_t>((r->dst[at] & 0xFEu) | ((v >> b) & 1u));
    };
    put(static_cast<uint8_t>(length));
    for (size_t i = 0; i < length; ++i) put(static_cast<uint8_t>(r->text[i]));
    const uint32_t flag = static_cast<uint32_t>(r->aigcFlag);
    for (int i = 0; i < 4; ++i) put(static_cast<uint8_t>(flag >> (8 * i)));
    return 0;
}
