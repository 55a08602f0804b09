// The in-bokeh HDR replay of one dumped group, shared by both generations: the parameter file
// into a record (its calibration to the library), the record's block into the context, the four
// frames into slots 0 to 3 and the record's faces into the platform parameters.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>

#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoReplay.h"

namespace android {
namespace bokehreplay {

// 0, or -1 when the parameter file or a frame file cannot be opened (what was read stays).
template <typename Record>
int replayHdrGroup(const bokeh_hdr_simulate_info& group, p_buffer_construct_t* buffers,
                   bokeh_platform_param_t* platform, bool create, const std::function<int(calibData_t*)>& setCalib,
                   const std::function<void(const Record&)>& apply) {
    auto record = std::make_unique<Record>();
    char path[bokehdump::kNameSize];
    if (!bokehdump::dumpName(path, "%s", group.names[kHdrParams]) ||
        !loadBundleParams(path, record.get(), sizeof(Record), setCalib)) {
        return -1;
    }
    apply(*record);
    const auto& m = record->master;
    const auto& s = record->slave;
    struct Frame {
        int role;
        int slot;
        SlotGeometry geometry;
        const char* before;
        const char* after;
    };
    const Frame frames[] = {
        {kHdrMasterBright, 0, {m.width, m.height, m.stride, m.scanline}, "params.master.stride:%d, scanline:%d, buf:%s",
         "read master bright readed_len:%d"},
        {kHdrMasterDark, 1, {m.width, m.height, m.stride, m.scanline}, "params.master.stride:%d, scanline:%d, %s",
         "read master dark readed_len:%d"},
        {kHdrSlaveBright, 2, {s.width, s.height, s.stride, s.scanline}, "params.slave.stride:%d, scanline:%d, %s",
         "read slave bright readed_len:%d"},
        {kHdrSlaveDark, 3, {s.width, s.height, s.stride, s.scanline}, "params.slave.stride:%d, scanline:%d, %s",
         "read slave dark readed_len:%d"},
    };
    for (const Frame& f : frames) {
        char line[2 * bokehdump::kNameSize];
        std::snprintf(line, sizeof(line), f.before, f.geometry.stride, f.geometry.scanline, group.names[f.role]);
        DIZ_LOGI(ALGO_BOKEH, "%s", line);
        const long got = loadSlot(group.names[f.role], f.geometry, &buffers->slots[f.slot], create, false);
        if (got < 0) {
            DIZ_LOGE(ALGO_BOKEH, "read params from file, file_fd:%d, open failed!", -1);
            return -1;
        }
        std::snprintf(line, sizeof(line), f.after, static_cast<int>(got));
        DIZ_LOGI(ALGO_BOKEH, "%s", line);
    }
    const int32_t two = 2;
    std::memcpy(platform->bytes + kPlatformModeOffset, &two, sizeof(two));
    putFaceList(platform, m.meta);
    return 0;
}

}  // namespace bokehreplay
}  // namespace android
