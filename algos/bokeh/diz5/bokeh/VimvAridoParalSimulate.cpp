/*
 * Feeds dumped captures back into the bokeh by filling a context, the request's buffer slots and
 * the raw platform parameter bytes from files. The debug mode picks which kind of bundle list is
 * scanned, and for two of the modes each bundle found is then replayed in turn. Within a bundle
 * the parameter file comes first, because its image records give the sizes by which the frame
 * files are read. A step that fails is logged and ends that bundle, leaving in place what was
 * already loaded. The after-denoise frame is kept in a buffer shared by all replays, so a later
 * one replaces it.
 */
#include "bokeh/diz5/bokeh/VimvAridoParalSimulate.h"

#include <cutils/properties.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/diz5/bokeh/VimvAridoParalInputDump.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoReplay.h"

namespace android {
namespace paral {
namespace {

constexpr long kCalibBytes = 3946;
// The file is the raw record followed by the calibration block, which makes the record 265090 -
// 3946 = 261144 bytes. A record type that grows makes files written with the smaller one too short
// to be accepted.
constexpr long kParamsFileBytes = static_cast<long>(sizeof(BokehInputParams)) + kCalibBytes;  // 265090

// Owned here and allocated through DIZMemTrace, so it must be freed through it as well. The byte
// count tells how much was read and can be smaller than the allocation.
uint8_t* gReplayDenoise = nullptr;
int64_t gReplayDenoiseBytes = 0;

using bokehreplay::allocList;
using bokehreplay::freeList;

// The name is passed as an argument of "%s", so a percent sign in a file name is not taken as a
// format.
bool bundlePath(char (&path)[bokehdump::kNameSize], const char* name) { return bokehdump::dumpName(path, "%s", name); }

// The bytes of a 4:2:0 frame or of its luma plane alone: 640 by 480 gives 460800 or 307200. A
// record without positive dimensions, such as one zeroed after a bad parameter file, gives 0, and
// then no frame data is asked for.
int64_t bytesOf(const image_data_t& image, bool luma) {
    if (image.stride <= 0 || image.scanline <= 0) return 0;
    const int64_t y = static_cast<int64_t>(image.stride) * image.scanline;
    return luma ? y : y * 3 / 2;
}

// The parameter file into record (zero when shorter than expected) and its calibration into the
// library; false when it cannot be opened.
bool loadParams(Vbokeh* ctx, const char* path, BokehInputParams* record) {
    long length = 0;
    FILE* file = bokehreplay::openParams(path, &length);
    if (file == nullptr) return false;
    // A longer file is accepted and its tail ignored. A short read of the record lands in the else
    // branch too, so no half-filled record is left. The calibration is read from where the record
    // ended, so the two reads cannot change places.
    if (length >= kParamsFileBytes && std::fread(record, 1, sizeof(*record), file) == sizeof(*record)) {
        calibData_t calib{};
        calib.data = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(kCalibBytes, dizBaseName(__FILE__), __LINE__));
        if (calib.data == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "malloc failed!!");
        } else {
            calib.size = static_cast<uint32_t>(std::fread(calib.data, 1, kCalibBytes, file));
            // The calibration goes to the library only when the library, its instance and the
            // entry point are all there; otherwise it is read and dropped. In both cases the
            // buffer is freed below, and a refusal by the library does not make the load fail.
            if (ctx->libHandle != nullptr && ctx->pAlgoHandle != nullptr && ctx->funcs.base.bokehSetCalibData != nullptr &&
                ctx->funcs.base.bokehSetCalibData(ctx->pAlgoHandle, &calib) != 0) {
                DIZ_LOGE(ALGO_BOKEH, "reset calibdata failed");
            }
            DIZ_LOGI(ALGO_BOKEH, "seted calibration data success");
            freeCalibdata(&calib);
        }
    } else {
        DIZ_LOGI(ALGO_BOKEH, "not expected parameters bin,file_length:%d sizeof(BokehInputParams):%lu",
                 static_cast<int>(length), static_cast<unsigned long>(sizeof(BokehInputParams)));
        std::memset(static_cast<void*>(record), 0, sizeof(*record));
    }
    std::fclose(file);
    // True also for a file of the wrong length: the replay then goes on with a zeroed record.
    return true;
}

// A frame of the bundle into a slot, at most the slot's bytes; the slot takes the geometry.
// With create a missing file is created empty (and reads nothing).
bool loadSlot(const char* name, const image_data_t& image, BokehBufferSlot& slot, bool luma, const char* what,
              bool create = false) {
    char path[bokehdump::kNameSize];
    // An empty name or a path that cannot be built counts as a failed open. Zero bytes read is not
    // a failure, which lets a newly created empty file pass.
    const long got = name[0] != '\0' && bundlePath(path, name)
                         ? bokehreplay::readInto(path, slot.addr, slot.size, bytesOf(image, luma), create)
                         : -1;
    if (got < 0) {
        DIZ_LOGE(ALGO_BOKEH, "read %s file, file_fd:%d, open failed!", what, -1);
        return false;
    }
    DIZ_LOGI(ALGO_BOKEH, "read %s readed_len:%d", what, static_cast<int>(got));
    // Set only after a successful read, so a slot whose file could not be opened keeps its former
    // geometry.
    slot.width = image.width;
    slot.height = image.height;
    slot.stride = image.stride;
    slot.scanline = image.scanline;
    return true;
}

// The platform block is plain bytes, so the values are copied in by offset and not through a typed
// pointer, which would need an aligned address. Each value takes exactly four bytes, at 64 and 68,
// so a wider one would run into its neighbour.
void putExposure(bokeh_platform_param_t* platform, const BokehInputParams& record) {
    uint8_t* b = platform->bytes;
    std::memcpy(b + kPlatformExposureOffset, &record.exposureTime, 4);
    std::memcpy(b + kPlatformIsoOffset, &record.iso, 4);
}

// The start of every replay: the context's group and switches, the parameter file into record
// and its refocus block into the context. False (logged) for a missing argument or file.
bool startReplay(Vbokeh* ctx, int32_t group, const char* paramsName, bool hdr, BokehInputParams* record) {
    // The callers also pass a null context to report their own missing arguments, so this one
    // check and log cover them all.
    if (ctx == nullptr || paramsName == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Invalid input");
        return false;
    }
    // The group number takes the place of the capture time, which ties the context to the bundle
    // being replayed.
    ctx->dumpTimeStamp = group;
    ctx->bokehParam.mdEnable = 0;
    ctx->bokehParam.hdrEnable = hdr ? 1 : 0;
    char path[bokehdump::kNameSize];
    if (paramsName[0] == '\0' || !bundlePath(path, paramsName)) {
        DIZ_LOGE(ALGO_BOKEH, "read params from file:open failed!");
        return false;
    }
    if (!loadParams(ctx, path, record)) return false;
    // Copies by the size of the record's block, so both refocus types must keep the same layout.
    // After a parameter file of the wrong length this writes zeros over the context's block.
    std::memcpy(static_cast<void*>(&ctx->bokehParam.refocusParam), &record->refocus, sizeof(record->refocus));
    return true;
}

// Replays one bundle. The denoise form differs in two ways: frames are read as luma only, and the
// slave goes to slot 4 instead of slot 1.
void replay(Vbokeh* ctx, p_buffer_construct_t* buffers, bokeh_platform_param_t* platform, BokehBundleInfo* bundle,
            bool denoise) {
    // A missing argument is turned into a null context, which startReplay reports. The arguments
    // of that call are evaluated before its check, so bundle needs its own null tests there.
    if (buffers == nullptr || platform == nullptr || bundle == nullptr) ctx = nullptr;
    // On the heap because the record is about 261 kB, a lot for a thread's stack. It starts out
    // zeroed.
    auto record = std::make_unique<BokehInputParams>();
    char path[bokehdump::kNameSize];
    if (!startReplay(ctx, bundle != nullptr ? bundle->group : 0, bundle != nullptr ? bundle->names[kBundleParams] : nullptr,
                     false, record.get()))
        return;
    const image_data_t& m = record->master;
    const image_data_t& s = record->slave;
    DIZ_LOGI(ALGO_BOKEH, "params.master.stride:%d, scanline:%d, buf:%s", m.stride, m.scanline, bundle->names[kBundleMaster]);
    putExposure(platform, *record);
    // A missing master file is created empty and the replay goes on, whereas a missing slave file
    // ends it.
    if (!loadSlot(bundle->names[kBundleMaster], m, buffers->slots[0], denoise, "master", true)) return;
    DIZ_LOGI(ALGO_BOKEH, "params.slave.stride:%d, scanline:%d, %s", s.stride, s.scanline, bundle->names[kBundleSlave]);
    if (!loadSlot(bundle->names[kBundleSlave], s, buffers->slots[denoise ? 4 : 1], denoise, "slave")) return;
    DIZ_LOGI(ALGO_BOKEH, "params.master.stride:%d, scanline:%d, %s", m.stride, m.scanline,
             bundle->names[kBundleAfterDenoise]);
    // Tested before the old frame is released, so a bundle without an after-denoise file leaves
    // the previous debug frame in place.
    if (bundle->names[kBundleAfterDenoise][0] == '\0' || !bundlePath(path, bundle->names[kBundleAfterDenoise]) ||
        dizfs::access(path, 0) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "read slave file, file_fd:%d, open failed!", -1);
        return;
    }
    // The read frame stays as the denoise debug output until the next replay.
    releaseReplayedDenoiseParal();
    const int64_t bytes = bytesOf(m, denoise);
    if (bytes > 0) {
        gReplayDenoise = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(bytes), dizBaseName(__FILE__), __LINE__));
        // A failed allocation passes a capacity of 0, so nothing is written through the null
        // pointer. A failed read returns a negative count, which is stored as 0 bytes.
        const long got = bokehreplay::readInto(path, gReplayDenoise, gReplayDenoise != nullptr ? bytes : 0, bytes);
        gReplayDenoiseBytes = gReplayDenoise != nullptr ? std::max<long>(got, 0) : 0;
        DIZ_LOGI(ALGO_BOKEH, "read after denoise readed_len:%d", static_cast<int>(got));
    }
    // Comes last, so a bundle that ended early leaves the face list of the platform block
    // unchanged.
    bokehreplay::putFaceList(platform, m.meta);
}

// Scans with roles; the summary line per entry by the caller.
template <typename List, typename Entry>
int scan(List* list, const bokehreplay::Role* roles, size_t roleCount, uint32_t required, bool secondPassSkipsDots,
         size_t anchor = 0) {
    if (list == nullptr) return -1;
    // The shared scanner sees the entries as raw bytes and steps by sizeof(Entry), so Entry must
    // be the element type of list->entries; the cast hides a mismatch from the compiler.
    const int n = bokehreplay::scanBundles(reinterpret_cast<uint8_t*>(list->entries), sizeof(Entry), roleCount, roles,
                                           required, secondPassSkipsDots, anchor);
    if (n < 0) return -1;
    list->count = n;
    return 0;
}

void relightOverride(Vbokeh* ctx, bokeh_platform_param_t* platform) {
    char value[PROPERTY_VALUE_MAX] = {};
    // property_get returns the length of the value, so an unset or empty property changes nothing.
    // A value of -1 also keeps the current type, while text that is not a number reads as 0 and is
    // applied as type 0.
    if (!g_PropEnableFlag || property_get("persist.camera.relight.type", value, "") <= 0) return;
    const int type = std::atoi(value);
    if (type == -1) return;
    ctx->bokehParam.relightType = type;
    if (platform != nullptr) std::memcpy(platform->bytes + kBokehPlatformRelightOffset, &type, sizeof(type));
}

}  // namespace

int simulateReadAllYuvFileParal(BokehYuvFile* list, bool needDenoise) { return simulateReadAllYuvFile(list, needDenoise); }
int simulateReadAllDenoiseYuvFilesParal(DenoiseYuvFile* list) { return simulateReadAllDenoiseYuvFiles(list); }

int readAllHdrYuvFileParal(HdrYuvFile* list) {
    // By BokehHdrRole; the master-bright name is the anchor.
    static constexpr bokehreplay::Role kRoles[] = {
        {"HdrMasterdark", "HdrMasterdark:%s,group_id:%d"}, {"HdrMasterBright", "HdrMasterBright:%s, group_id:%d"},
        {"HdrSlaveDark", "HdrSlaveDark:%s, group_id:%d"},  {"HdrSlaveBright", "HdrSlaveBright:%s, group_id:%d"},
        {"_params.bin", "params_name:%s,group_id:%d"},
    };
    // The mask 0x1F has five bits set, as many as there are roles, so a role added to the table
    // needs a change of both the mask and the count.
    if (scan<HdrYuvFile, HdrBundleInfo>(list, kRoles, 5, 0x1Fu, true, kHdrMasterBright) != 0) return -1;
    for (int i = 0; i < list->count; ++i) {
        const HdrBundleInfo& b = list->entries[i];
        DIZ_LOGI(ALGO_BOKEH,
                 "searched result: bundle_num:%d  i:%d group_id:%d isVaild:%d master_dark_yuv_name:%s,master_bright_yuv_name:%s "
                 "slave_bright_yuv_name:%s slave_dark_yuv_name:%s params_name:%s",
                 list->count, i, b.group, b.complete, b.names[kHdrMasterDark], b.names[kHdrMasterBright],
                 b.names[kHdrSlaveBright], b.names[kHdrSlaveDark], b.names[kHdrParams]);
    }
    return 0;
}

int simulateReadPortraitFileNameParal(ParalPortraitYuvFile* list) {
    // Left as is: the shared scan has one dot switch for all companions, so a dotted "_depthmap" of group 0 is taken too.
    static constexpr bokehreplay::Role kRoles[] = {
        {"_relightin.yuv", "portraitInput:%s, groupid:%d"},
        {"_depthmap", "depthmap:%s, groupid:%d"},
        {"relight_param", "params_name:%s,groupid:%d"},
    };
    // No anchor is given, so it defaults to 0, the "_relightin.yuv" role.
    if (scan<ParalPortraitYuvFile, PortraitBundleInfo>(list, kRoles, 3, 0x7u, false) != 0) return -1;
    for (int i = 0; i < list->count; ++i) {
        const PortraitBundleInfo& b = list->entries[i];
        DIZ_LOGI(ALGO_BOKEH,
                 "searched result: bundle_num:%d i:%d group_id:%d isVaild:%d portraitInput:%s, depthmap:%s, paramsName:%s",
                 list->count, i, b.group, b.complete, b.names[0], b.names[1], b.names[2]);
    }
    return 0;
}

void readInputParamsAndYuvFormDumpFileParal(Vbokeh* ctx, p_buffer_construct_t* buffers, bokeh_platform_param_t* platform,
                                            BokehBundleInfo* bundle) {
    replay(ctx, buffers, platform, bundle, false);
}

void readDenoiseInputParamsAndYuvFormDumpFileParal(Vbokeh* ctx, p_buffer_construct_t* buffers,
                                                   bokeh_platform_param_t* platform, BokehBundleInfo* bundle) {
    replay(ctx, buffers, platform, bundle, true);
}

// Works like replay but for four frames, with the HDR switch on and no after-denoise frame. The
// sizes come from the two records of the parameter file, so the bright and dark frame of one
// camera share one geometry.
void bokehReadHdrParamAndYuvFromDumpFileParal(Vbokeh* ctx, p_buffer_construct_t* buffers, bokeh_platform_param_t* platform,
                                              HdrBundleInfo* bundle) {
    if (buffers == nullptr || platform == nullptr || bundle == nullptr) ctx = nullptr;
    auto record = std::make_unique<BokehInputParams>();
    char path[bokehdump::kNameSize];
    if (!startReplay(ctx, bundle != nullptr ? bundle->group : 0, bundle != nullptr ? bundle->names[kHdrParams] : nullptr, true,
                     record.get()))
        return;
    const image_data_t& m = record->master;
    const image_data_t& s = record->slave;
    struct Frame {
        int name;
        const image_data_t* image;
        bool luma;
        const char* what;
    };
    // The position in this table is the slot number, while the first field indexes the bundle's
    // names. The two orders differ: slot 0 takes the master bright frame although master dark
    // comes first among the roles.
    const Frame frames[4] = {{kHdrMasterBright, &m, false, "master bright"}, {kHdrMasterDark, &m, true, "master dark"},
                             {kHdrSlaveBright, &s, false, "slave bright"}, {kHdrSlaveDark, &s, false, "slave dark"}};
    for (int i = 0; i < 4; ++i) {
        const Frame& f = frames[i];
        if (i == 0) {
            DIZ_LOGI(ALGO_BOKEH, "params.master.stride:%d, scanline:%d, buf:%s", f.image->stride, f.image->scanline,
                     bundle->names[f.name]);
        } else {
            DIZ_LOGI(ALGO_BOKEH, "params.master.stride:%d, scanline:%d, %s", f.image->stride, f.image->scanline,
                     bundle->names[f.name]);
        }
        BokehBufferSlot& slot = buffers->slots[i];
        // Missing files are created empty here for all four frames, so an absent frame reads 0
        // bytes and the loop goes on. Only a name or path that cannot be used, or a file that
        // cannot be opened, stops it.
        const long got = bundle->names[f.name][0] != '\0' && bundlePath(path, bundle->names[f.name])
                             ? bokehreplay::readInto(path, slot.addr, slot.size, bytesOf(*f.image, f.luma), true)
                             : -1;
        if (got < 0) {
            DIZ_LOGI(ALGO_BOKEH, "read params from file, file_fd:%d, open failed!", -1);
            return;
        }
        DIZ_LOGI(ALGO_BOKEH, "read %s readed_len:%d", f.what, static_cast<int>(got));
    }
    // Reached only when all four frames went through, so an aborted bundle changes neither the
    // mode word nor the faces.
    const int32_t two = 2;
    std::memcpy(platform->bytes + kPlatformModeOffset, &two, 4);
    bokehreplay::putFaceList(platform, m.meta);
}

// The pointer is borrowed: it is valid until the next replay that has an after-denoise file, or
// until the release call. It is null when nothing is held, and bytes may be null.
const uint8_t* replayedDenoiseParal(int64_t* bytes) {
    if (bytes != nullptr) *bytes = gReplayDenoiseBytes;
    return gReplayDenoise;
}

// Resets pointer and count together, so calling it again does nothing and the getter never returns
// a freed frame.
void releaseReplayedDenoiseParal() {
    if (gReplayDenoise != nullptr) DIZMemTrace::Native::free(gReplayDenoise, dizBaseName(__FILE__), __LINE__);
    gReplayDenoise = nullptr;
    gReplayDenoiseBytes = 0;
}

}  // namespace paral

// Mode 4 counts as a simulate mode, although bokehSimulateParal has no branch for it and just
// returns 0.
bool isSimulateModeParal(int mode) { return mode == 3 || mode == 4 || mode == 6 || mode == 9 || mode == 11; }

uint32_t bokehSimulateParal(paral::Vbokeh* ctx, p_buffer_construct_t* buffers, bokeh_platform_param_t* platform) {
    using namespace paral;
    if (ctx == nullptr) return static_cast<uint32_t>(-1);
    const int mode = ctx->bokehParam.debugMode;
    if (mode == 3 || mode == 6) {
        auto* list = allocList<BokehYuvFile>();
        if (list == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "pBokehYuvFile malloc failed!!");
            return static_cast<uint32_t>(-1);
        }
        simulateReadAllYuvFileParal(list, false);
        // Bounded by the capacity of the entry array, so the loop cannot run past it whatever the
        // scan reported.
        const int count = std::min(list->count, kBokehReplayBundles);
        // Applied once for all bundles, since replaying a bundle does not touch the context's
        // relight type. The platform may still be null here, as replay checks it only later.
        if (count >= 1) relightOverride(ctx, platform);
        // Every bundle is written to the same slots and platform bytes, so the state left after
        // the loop is that of the last ones loaded. A bundle that fails does not stop those after
        // it.
        for (int i = 0; i < count; ++i) replay(ctx, buffers, platform, &list->entries[i], mode == 6);
        freeList(list);
    } else if (mode == 9) {
        auto* list = allocList<HdrYuvFile>();
        if (list == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "pHdrYuvFiles malloc failed!!");
            return static_cast<uint32_t>(-1);
        }
        readAllHdrYuvFileParal(list);
        freeList(list);
    } else if (mode == 11) {
        auto* list = allocList<ParalPortraitYuvFile>();
        if (list == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "pRelightYuvFiles malloc failed!!");
            return static_cast<uint32_t>(-1);
        }
        simulateReadPortraitFileNameParal(list);
        freeList(list);
    }
    // Also the result when no bundle was found or some could not be loaded; those cases show only
    // in the log.
    return 0;
}

}  // namespace android
