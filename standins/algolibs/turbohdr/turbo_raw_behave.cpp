// Behaviour of libarcsoft_turbo_raw.so. Every Init form makes a runtime handle (control key
// "init_no_handle" non-zero: answers 0 and writes no handle); the version entries answer a
// record whose fifth pointer-sized field is the version text (control key "null_version"
// non-zero: null); SetParam journals the id and the value block's first words when the id is
// one whose value is a block (control key "block_ids", an array of ids); id 27 answers the
// bokeh status words 1, 0, 0 (control key "status_unanswered" non-zero: -1, nothing written); id 67 journals the face list; ids 34 and 46 their int32.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "standin_rt.h"
#include "standin_turbo_raw.h"

namespace {

struct VersionRecord {
    const void* fields[4];
    const char* text;
    const void* more[3];
};

int create(void** handle) {
    standin_lib* lib = standin_self();
    if (handle == nullptr) return -1;
    if (standin_control_int(lib, "init_no_handle", 0) != 0) return 0;
    void* h = standin_handle_new(lib, 16);
    if (h == nullptr) return -1;
    *handle = h;
    return 0;
}

const void* version(const char* text) {
    static thread_local VersionRecord record;
    standin_lib* lib = standin_self();
    if (standin_control_int(lib, "null_version", 0) != 0) return nullptr;
    record = VersionRecord{};
    record.text = text;
    return &record;
}

bool isBlockId(standin_lib* lib, int id) {
    const int n = standin_control_array_len(lib, "block_ids");
    for (int i = 0; i < n; ++i) {
        if (static_cast<int>(standin_control_item_double(lib, "block_ids", i, nullptr, -1)) == id) return true;
    }
    return false;
}

}  // namespace

int behave_ARC_Turbo_RAW_Init(void** handle, int, int, int, int, int, int) { return create(handle); }
int behave_ARC_Turbo_RAW_InitV2(void** handle, int, int, int, int, int, int) { return create(handle); }
int behave_ARC_Turbo_RAW_Init_V3(void** handle, int, int, int, int, int, int, int) { return create(handle); }
int behave_ARC_Turbo_RAW_Init_V4(void** handle, int, int, int, int, int, int, int, int) { return create(handle); }
int behave_ARC_Turbo_RAW_Bokeh_Init(void** handle, int, int, int, int, int, int, int) { return create(handle); }

const void* behave_ARC_Turbo_RAW_GetVersion(void) { return version(standin_version(standin_self())); }
const void* behave_ARC_Turbo_RAW_GetAlgVersion(void*) { return version("TurboRAW alg stand-in 3.2.0"); }
const void* behave_ARC_Turbo_RAW_GetBokehVersion(void) { return version("TurboRAW bokeh stand-in 1.0.0"); }

int behave_ARC_Turbo_RAW_SetParam(void* handle, int id, void* value) {
    standin_lib* lib = standin_self();
    if (!standin_handle_valid(lib, handle)) return -1;
    if (id == 27 && value != nullptr) {
        if (standin_control_int(lib, "status_unanswered", 0) != 0) return -1;  // nothing written
        // The bokeh status query: matting done, no big face, no pet hair.
        const int32_t status[3] = {1, 0, 0};
        std::memcpy(value, status, sizeof(status));
        standin_journal(lib, "param 27 status 1 0 0");
        return 0;
    }
    if (id == 67 && value != nullptr) {
        // The DCIR face list: a count, ten rectangles (left, top, right, bottom), ten orientations.
        int32_t list[1 + 40 + 10];
        std::memcpy(list, value, sizeof(list));
        char line[512];
        int n = std::snprintf(line, sizeof(line), "param 67 faces %d", list[0]);
        for (int i = 0; i < list[0] && i < 10 && n > 0 && n < static_cast<int>(sizeof(line)); ++i) {
            n += std::snprintf(line + n, sizeof(line) - static_cast<size_t>(n), " (%d %d %d %d o%d)", list[1 + 4 * i],
                               list[2 + 4 * i], list[3 + 4 * i], list[4 + 4 * i], list[41 + i]);
        }
        standin_journal(lib, "%s", line);
        return 0;
    }
    if ((id == 34 || id == 46) && value != nullptr) {
        // The DCIR scene mode and the device id: one int32 each.
        int32_t word;
        std::memcpy(&word, value, sizeof(word));
        standin_journal(lib, "param %d int %d", id, word);
        return 0;
    }
    if ((id == 15 || id == 24) && value != nullptr) {
        // The bokeh-effect and resolution-enhance switches: one int64 each.
        int64_t word;
        std::memcpy(&word, value, sizeof(word));
        standin_journal(lib, "param %d int64 %lld", id, static_cast<long long>(word));
        return 0;
    }
    if (value != nullptr && isBlockId(lib, id)) {
        int32_t words[4];
        std::memcpy(words, value, sizeof(words));
        standin_journal(lib, "param %d block %d %d %d %d", id, words[0], words[1], words[2], words[3]);
    } else {
        standin_journal(lib, "param %d value %lld", id, static_cast<long long>(reinterpret_cast<intptr_t>(value)));
    }
    return 0;
}
