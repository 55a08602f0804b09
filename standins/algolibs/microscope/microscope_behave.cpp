// Behaviour of the Ixo filter stand-in: the instance keeps the filter index the configuration
// gave it (at create and at every set).
#include <cstring>

#include "standin_microscope.h"
#include "standin_rt.h"

namespace {

// Dereferences both path fields for the journal, so it is meant for a configuration the caller has
// filled in; behave_mic_create avoids it for that reason.
void journalConfig(const char* what, const void* config) {
    StandinMicConfig c;
    std::memcpy(&c, config, sizeof(c));
    standin_journal(standin_self(), "%s index=%d word40=%d curve=%s %dx%d colour=%s %dx%d word112=%d", what, c.index,
                    c.word40, standin_str(c.curve), c.curveW, c.curveH, standin_str(c.colour), c.colourW, c.colourH,
                    c.word112);
}

}  // namespace

int behave__ixo_filter_init_default_config(void* config, int size, int major, int minor, int patch) {
    if (config == nullptr || size <= 0) return -1;
    // Every byte gets the same pattern, so a 32-bit field the caller never sets reads 0x3c3c3c3c,
    // or 1010580540, in the journal.
    std::memset(config, 0x3c, size_t(size));
    standin_journal(standin_self(), "default config size=%d version=%d.%d.%d", size, major, minor, patch);
    return 0;
}

// The handle's block is a single int32 holding the filter index. It starts at 0 whatever index the
// configuration carries; behave_mic_set_config is what stores the caller's index.
int behave_mic_create(void** handle, void* config) {
    if (handle == nullptr || config == nullptr) return -1;
    // The image fields are not written yet (library defaults): only the word set before create.
    StandinMicConfig c;
    std::memcpy(&c, config, sizeof(c));
    standin_journal(standin_self(), "create word112=%d", c.word112);
    *handle = standin_handle_new(standin_self(), sizeof(int32_t));
    if (*handle == nullptr) return -1;
    const int32_t index = 0;
    std::memcpy(*handle, &index, sizeof(index));
    return 0;
}

// Only the index is kept; the curve and colour fields are journalled and dropped. The handle must
// come from behave_mic_create, as four bytes are written into it unchecked.
int behave_mic_set_config(void* handle, void* config) {
    if (config == nullptr) return -1;
    journalConfig("set", config);
    StandinMicConfig c;
    std::memcpy(&c, config, sizeof(c));
    std::memcpy(handle, &c.index, sizeof(c.index));
    return 0;
}

// Edits the caller's luma in place using the index from the last set. The record is journalled
// before the checks, so a refused image is still recorded. With index 3 each sample rises by 30,
// and 240 is clamped to 255.
int behave_mic_process(void* handle, void* record) {
    if (record == nullptr) return -1;
    StandinMicImage in;
    std::memcpy(&in, record, sizeof(in));
    int32_t index = 0;
    std::memcpy(&index, handle, sizeof(index));
    standin_journal(standin_self(), "image %dx%d stride=%d scanline=%d size=%lld rotation=%d index=%d", in.width,
                    in.height, in.stride, in.scanline, static_cast<long long>(in.size), in.rotation, index);
    if (in.image == nullptr || in.width <= 0 || in.height <= 0 || in.stride < in.width) return -1;
    standin_microscope::apply(in.image, in.width, in.height, in.stride, index);
    return 0;
}
