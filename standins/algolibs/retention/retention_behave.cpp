// Colour-retention stand-ins: the default config is filled with 0x5a bytes; create checks and
// journals the config; the look-up images are journalled; process greys the chroma outside the
// drawn person (standin_retention::inPerson) of the packed image.
#include <cstring>

#include "standin_retention.h"
#include "standin_rt.h"

int behave__ixo_human_effects_init_default_config(void* config, int size, int major, int minor, int patch) {
    if (config == nullptr || size <= 0) return -1;
    std::memset(config, 0x5a, size_t(size));
    standin_journal(standin_self(), "default config size=%d version=%d.%d.%d", size, major, minor, patch);
    return 0;
}

int behave_retain_create(void** handle, void* config) {
    standin_lib* lib = standin_self();
    auto* c = static_cast<StandinRetentionConfig*>(config);
    // The model is checked before the journal call, so a refused config leaves no config record.
    if (handle == nullptr || c == nullptr || c->model == nullptr || c->modelSize == 0) return 3;
    // The tail value is byte 8 of the config, the first of reserved8. It shows 0x5a when the
    // caller kept the default fill there.
    standin_journal(lib, "config mode=%d flag=%d model=%llu cache=%s lib=%s tail=0x%x", c->mode, c->flag,
                    static_cast<unsigned long long>(c->modelSize), standin_str(c->cacheDir),
                    standin_str(c->libraryDir), static_cast<const uint8_t*>(config)[8]);
    *handle = standin_handle_new(lib, 16);
    return 0;
}

// The look-up image only reaches the journal; process gives the same result with or without it.
int behave_retain_set_lut(void* handle, int key, void* record) {
    (void)handle;
    auto* value = static_cast<StandinRetentionLut*>(record);
    if (value == nullptr) return -1;
    standin_journal(standin_self(), "lut key=0x%x kind=%d path=%s length=%llu", key, value->kind,
                    standin_str(value->path), static_cast<unsigned long long>(value->length));
    return 0;
}

int behave_retain_set_param(void* handle, int key, const void* value, int size) {
    (void)handle;
    if (value == nullptr) return -1;
    // The key decides how value is read: key 0 as an int32_t, any other as a null-terminated
    // string. The size is only logged.
    if (key == 0)
        standin_journal(standin_self(), "param key=0x0 value=%d size=%d", *static_cast<const int32_t*>(value), size);
    else
        standin_journal(standin_self(), "param key=0x%x path=%s size=%d", key, static_cast<const char*>(value), size);
    return 0;
}

int behave_retain_process(void* handle, void* inRecord, void* outRecord) {
    (void)handle;
    auto* in = static_cast<StandinRetentionImage*>(inRecord);
    auto* out = static_cast<StandinRetentionImage*>(outRecord);
    // The size must match a packed 4:2:0 frame exactly, 460800 bytes for 640 x 480, because the
    // chroma position below is computed from the width without a stride.
    if (in == nullptr || out == nullptr || in->image == nullptr || in->width < 2 || in->height < 2 ||
        in->size != uint64_t(in->width) * in->height * 3 / 2)
        return 4;
    standin_journal(standin_self(), "process codes=%d,%d/%d,%d %dx%d orientation=%d same=%d", in->code0, in->code1,
                    out->code0, out->code1, in->width, in->height, in->orientation, in->image == out->image);
    // Only chroma bytes of the output are written and no input pixels are copied, so the output
    // image must already hold the frame, as it does when both records share one image.
    uint8_t* chroma = out->image + size_t(in->width) * in->height;
    // Steps over the top-left luma pixel of each 2 x 2 block and tests that one against the
    // ellipse. In a frame 8 wide, (6, 4) lands on chroma row 2, bytes 6 and 7; 128 in both is
    // neutral grey. An odd last row or column is skipped.
    for (int y = 0; y + 1 < in->height; y += 2)
        for (int x = 0; x + 1 < in->width; x += 2)
            if (!standin_retention::inPerson(x, y, in->width, in->height))
                std::memset(chroma + size_t(y / 2) * in->width + x, 128, 2);
    return 0;
}
