/*
 * Turns bokeh captures dumped as files back into live inputs: a scan groups the files of the dump
 * folder by the number that starts their names, and loaders then read one group into a context,
 * buffer slots or images. The scans share one two-pass routine that works on raw table entries, so
 * the table structs have to match its byte layout. Loading goes parameters first, because the
 * record in the parameter file holds the frame geometry that sizes or checks the image reads. The
 * calibration that follows the record goes to the vendor library through a callback, which keeps
 * the shared readers independent of the context type. A scan has to fill a table before an index
 * into it can be loaded; without a table, some readers fall back to fixed file names.
 */
#include "bokeh/v0/bokeh/VimvAridoReplay.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoHdrReplay.h"

namespace android {

namespace bokehreplay {

namespace {

// Owns one directory stream for a scope, so an early break or return still closes it. Copying is
// deleted because two copies would close the same stream twice. A failed open leaves dir null,
// which users have to test before reading.
struct Folder {
    DIR* dir = nullptr;
    explicit Folder(const std::string& path) : dir(dizfs::opendir(path.c_str())) {}
    ~Folder() {
        if (dir != nullptr) closedir(dir);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// An entry is a 4-byte group followed by fixed-size names in role order, so with 256-byte names
// role 2 starts at byte 4 + 2 * 256 = 516. Adding a field before the names in a table struct would
// break this arithmetic.
char* nameAt(uint8_t* entry, size_t role) { return reinterpret_cast<char*>(entry + 4 + role * kBokehReplayName); }

// A name too long for its field is cut and still ends in a zero byte, so it cannot run into the
// next role's name.
void copyName(char* to, const char* from) { std::snprintf(to, kBokehReplayName, "%s", from); }

// The role's log text is used as the format itself, so it has to consume a string and then an int,
// in that order.
void logRole(const Role& role, const char* name, int32_t group) {
    char line[2 * kBokehReplayName];
    std::snprintf(line, sizeof(line), role.log, name, group);
    DIZ_LOGI(ALGO_BOKEH, "%s", line);
}

}  // namespace

// Works on untyped entries so that tables with different numbers of roles can share it. The caller
// provides room for kBokehReplayBundles entries and should pass them zeroed: names and the
// complete flag are written only when something is found, and nothing here clears them. Roles are
// tracked as bits of a 32-bit mask, which limits roleCount to 32.
int scanBundles(uint8_t* entries, size_t entrySize, size_t roleCount, const Role* roles, uint32_t required,
                bool secondPassSkipsDots, size_t anchor) {
    const std::string folder = DIZDump::getDumpPath() + "bokehdump/";
    int count = 0;
    {
        Folder f(folder);
        if (f.dir == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "error opendir %s!!\n", folder.c_str());
            return -1;
        }
        DIZ_LOGI(ALGO_BOKEH, "open path:%s successful\n", folder.c_str());
        // The limit is tested before the next name is read, so a full table ends the pass and
        // further anchor files get no entry.
        while (count < kBokehReplayBundles) {
            const dirent* e = readdir(f.dir);
            if (e == nullptr) break;
            if (e->d_name[0] == '.' || std::strstr(e->d_name, roles[anchor].text) == nullptr) continue;
            uint8_t* entry = entries + static_cast<size_t>(count) * entrySize;
            // The name is copied at once because the next readdir on this stream may overwrite the
            // record e points to.
            copyName(nameAt(entry, anchor), e->d_name);
            // The group is the number at the start of the name: "12_master.yuv" gives 12. A name
            // without leading digits gives 0, so all such names fall into group 0.
            const int32_t group = std::atoi(e->d_name);
            std::memcpy(entry, &group, sizeof(group));
            logRole(roles[anchor], e->d_name, group);
            ++count;
        }
    }
    // The second pass opens the folder anew for each entry and reads it from the start, since a
    // group's files can come in any order, also before their anchor.
    for (int i = 0; i < count; ++i) {
        uint8_t* entry = entries + static_cast<size_t>(i) * entrySize;
        int32_t group = 0;
        std::memcpy(&group, entry, sizeof(group));
        Folder f(folder);
        // If the folder can no longer be opened, this entry and the later ones keep just their
        // anchor name and stay incomplete, yet they still count in the result.
        if (f.dir == nullptr) break;
        const uint32_t anchorBit = 1u << anchor;
        // The first pass already found the anchor, and the role loop skips it, so its bit has to
        // be set from the start or a mask that requires it could never be met.
        uint32_t found = anchorBit;
        while (const dirent* e = readdir(f.dir)) {
            if (secondPassSkipsDots && e->d_name[0] == '.') continue;
            if (std::atoi(e->d_name) != group) continue;
            // There is no break after a match: a name that contains the texts of two roles fills
            // both. If two files of a group match the same role, the one read later replaces the
            // earlier.
            for (size_t r = 0; r < roleCount; ++r) {
                if (r == anchor || std::strstr(e->d_name, roles[r].text) == nullptr) continue;
                copyName(nameAt(entry, r), e->d_name);
                logRole(roles[r], e->d_name, group);
                found |= 1u << r;
            }
            // With required 0x7 and anchor 0, found starts at 1, becomes 3 with role 1 and 7 with
            // role 2, which marks the entry complete. The mask then starts over, but the flag
            // stays set and the pass goes on, so later matches can still replace names.
            if ((found & required) == required) {
                entry[4 + roleCount * kBokehReplayName] = 1;  // the complete flag after the names
                found = anchorBit;
            }
        }
    }
    return count;
}

// A null dst still opens the file and answers 0, so callers can tell a file that is absent (-1)
// from one that gave no bytes.
long readInto(const char* path, uint8_t* dst, int64_t capacity, int64_t want, bool create) {
    // The mode argument counts only together with O_CREAT, hence the two forms of the call; the
    // process umask can narrow 0666.
    const int fd = create ? dizfs::open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0666) : dizfs::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // The smaller of the two bounds wins, and a zero or negative result skips the loop, so the
    // answer is then 0 and not an error.
    const int64_t n = std::min(want, capacity);
    long total = 0;
    // A single read may return fewer bytes than asked, so it is repeated until n bytes are there.
    while (dst != nullptr && total < n) {
        const ssize_t got = ::read(fd, dst + total, static_cast<size_t>(n - total));
        // End of file and a read error both end the loop, and the bytes read up to then are
        // answered.
        if (got <= 0) break;
        total += got;
    }
    close(fd);
    return total;
}

// The caller owns the returned stream and closes it. On failure *length is left as it was.
FILE* openParams(const char* path, long* length) {
    FILE* file = dizfs::fopen(path, "rb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "read params from file:open failed!");
        return nullptr;
    }
    std::fseek(file, 0, SEEK_END);
    *length = std::ftell(file);
    // Measuring the length moved the position to the end; without this the caller's first fread
    // would get nothing.
    std::fseek(file, 0, SEEK_SET);
    return file;
}

// The zeroes matter to the scans: an empty name means a file that was not found, and a zero
// complete flag means a group still lacking files. Release the block with freeList, which returns
// it to the same allocator.
void* allocZeroed(size_t bytes) {
    void* list = DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__);
    if (list != nullptr) std::memset(list, 0, bytes);
    return list;
}

long fileLength(const char* path) {
    FILE* file = dizfs::fopen(path, "rb");
    if (file == nullptr) return -1;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    return length;
}

// For example, a stride of 4096 and 3072 scanlines give 12582912 pixels and 18874368 bytes.
int64_t frameBytes(int32_t stride, int32_t scanline) {
    if (stride <= 0 || scanline <= 0) return 0;
    // One factor is widened before the multiplication, so the product of two large 32-bit values
    // cannot overflow.
    const int64_t pixels = static_cast<int64_t>(stride) * scanline;
    // The bound is 0xFFFFFFFF / 3, so below it pixels * 3 still fits in 32 unsigned bits.
    return pixels < 0x55555555 ? pixels * 3 / 2 : 0;  // a frame past 32 bits is read as none
}

void freeList(void* list) { DIZMemTrace::Native::free(list, dizBaseName(__FILE__), __LINE__); }

void restoreParams(const BokehInputParams& record, BokehParam* param) {
    // The block copied next also covers calibCopy, so the live value has to be saved before the
    // copy and put back after it.
    const calibData_t live = param->calibCopy;
    std::memcpy(&param->refocusParam, record.param, kBokehParamBlockUsed);
    param->calibCopy = live;
}

// True means only that the file could be opened. A short file or a refused calibration is logged
// and still answers true; in the short case the cleared record has zero geometry, so loadSlot
// later reads no pixels for its images.
bool loadBundleParams(const char* path, void* record, size_t bytes, const std::function<int(calibData_t*)>& setCalib) {
    long length = 0;
    FILE* file = openParams(path, &length);
    if (file == nullptr) return false;
    // Bytes after the calibration are accepted here, whereas readParamsFile insists on the exact
    // length.
    if (length >= static_cast<long>(bytes + kBokehCalibFileBytes) && std::fread(record, 1, bytes, file) == bytes) {
        calibData_t calib{};
        calib.data =
            static_cast<uint8_t*>(DIZMemTrace::Native::malloc(kBokehCalibFileBytes, dizBaseName(__FILE__), __LINE__));
        if (calib.data == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "malloc failed!!");
        } else {
            // The size handed on is the number of bytes actually read, not the size of the buffer.
            calib.size = static_cast<uint32_t>(std::fread(calib.data, 1, kBokehCalibFileBytes, file));
            // Success is logged only when the library took the calibration.
            if (setCalib(&calib) != 0) {
                DIZ_LOGE(ALGO_BOKEH, "reset calibdata failed");
            } else {
                DIZ_LOGI(ALGO_BOKEH, "seted calibration data success");
            }
            // Reached whether or not setCalib accepted the data, so the temporary buffer is
            // released on both paths.
            freeCalibdata(&calib);
        }
    } else {
        DIZ_LOGI(ALGO_BOKEH, "not expected parameters bin,file_length:%d sizeof(BokehInputParams):%d",
                 static_cast<int>(length), static_cast<int>(bytes));
        // The fread may have filled part of the record before it came up short; clearing it keeps
        // half a record from being used as geometry or parameters.
        std::memset(record, 0, bytes);
    }
    std::fclose(file);
    return true;
}

// A null or empty name, or one that gives no path, answers the same -1 as a file that cannot be
// opened.
long loadSlot(const char* name, const SlotGeometry& g, BokehBufferSlot* slot, bool create, bool setGeometry) {
    char path[bokehdump::kNameSize];
    if (name == nullptr || name[0] == '\0' || !bokehdump::dumpName(path, "%s", name)) return -1;
    // Two limits apply, the slot's capacity and the frame's size, so a frame larger than the slot
    // is cut to the slot.
    const long got = readInto(path, slot->addr, slot->size, frameBytes(g.stride, g.scanline), create);
    // The geometry is stored once the file was opened, even if no bytes were read; on failure the
    // slot keeps its former geometry.
    if (got >= 0 && setGeometry) {
        slot->stride = g.stride;
        slot->scanline = g.scanline;
        slot->width = g.width;
        slot->height = g.height;
    }
    return got;
}

}  // namespace bokehreplay

namespace {

using bokehreplay::frameBytes;

// The name goes in as an argument and not as the format, so a percent sign in a file name is taken
// literally.
bool bundlePath(char (&path)[bokehdump::kNameSize], const char* name) { return bokehdump::dumpName(path, "%s", name); }

// The parameter file of a bundle into record and its calibration into the library.
bool loadBundleParams(Vbokeh* ctx, const char* path, BokehInputParams* record) {
    // Without a loaded library, algorithm handle or entry point the callback answers 1, which is
    // logged as a refused calibration but does not stop the images from loading.
    return bokehreplay::loadBundleParams(path, record, sizeof(*record), [ctx](calibData_t* calib) {
        return ctx->libHandle != nullptr && ctx->algoHandle != nullptr && ctx->bokehFuncs.bokehSetCalibData != nullptr
                   ? ctx->bokehFuncs.bokehSetCalibData(ctx->algoHandle, calib)
                   : 1;
    });
}

// An image file of the bundle into a slot, which takes the image's geometry.
bool loadSlot(const char* name, const image_data_t& image, BokehBufferSlot* slot, const char* what) {
    const long got = bokehreplay::loadSlot(name, {image.width, image.height, image.stride, image.scanline}, slot,
                                           false, true);
    if (got < 0) {
        DIZ_LOGE(ALGO_BOKEH, "read %s file, file_fd:%d, open failed!", what, -1);
        return false;
    }
    DIZ_LOGI(ALGO_BOKEH, "read %s readed_len:%d", what, static_cast<int>(got));
    return true;
}

// Shared body of the normal and the denoise load, which differ in the slave's slot and in the log
// level for a missing denoise result. The steps depend on each other: the record supplies the
// geometry of both images and the size of the denoise result. A failure on the way returns -1
// without undoing what was already written to the context and the slots.
int loadBundle(Vbokeh* ctx, p_buffer_construct_t* buffers, bokeh_platform_param_t* platform, BokehBundleInfo* bundle,
               int slaveSlot, bool denoise) {
    if (ctx == nullptr || buffers == nullptr || platform == nullptr || bundle == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Invalid input");
        return -1;
    }
    ctx->captureId = static_cast<uint64_t>(static_cast<int64_t>(bundle->group));
    ctx->param.isMultiFrame = 0;
    auto record = std::make_unique<BokehInputParams>();
    char path[bokehdump::kNameSize];
    if (!bundlePath(path, bundle->names[kBundleParams]) || !loadBundleParams(ctx, path, record.get())) return -1;
    bokehreplay::restoreParams(*record, &ctx->param);
    const image_data_t& m = record->master;
    DIZ_LOGI(ALGO_BOKEH, "params.master.stride:%d, scanline:%d, buf:%s", m.stride, m.scanline,
             bundle->names[kBundleMaster]);
    if (!loadSlot(bundle->names[kBundleMaster], m, &buffers->slots[0], "master")) return -1;
    const image_data_t& s = record->slave;
    DIZ_LOGI(ALGO_BOKEH, "params.slave.stride:%d, scanline:%d, %s", s.stride, s.scanline, bundle->names[kBundleSlave]);
    if (!loadSlot(bundle->names[kBundleSlave], s, &buffers->slots[slaveSlot], "slave")) return -1;
    bokehreplay::putFaceList(platform, m.meta);

    DIZ_LOGI(ALGO_BOKEH, "params.master.stride:%d, scanline:%d, %s", m.stride, m.scanline,
             bundle->names[kBundleAfterDenoise]);
    // A result from an earlier load is released first and the pointer cleared, so a bundle without
    // a denoise file cannot show the previous bundle's image.
    if (ctx->replayDenoise != nullptr) DIZMemTrace::Native::free(ctx->replayDenoise, dizBaseName(__FILE__), __LINE__);
    ctx->replayDenoise = nullptr;
    const int64_t bytes = frameBytes(m.stride, m.scanline);
    long got = -1;
    if (bundle->names[kBundleAfterDenoise][0] != '\0' && bundlePath(path, bundle->names[kBundleAfterDenoise])) {
        // A file shorter than the frame its record names holds no result (nor asks its memory).
        if (bytes > 0 && bokehreplay::fileLength(path) >= bytes) {
            ctx->replayDenoise = static_cast<uint8_t*>(
                DIZMemTrace::Native::malloc(static_cast<size_t>(bytes), dizBaseName(__FILE__), __LINE__));
        }
        // If the file was too short or the allocation failed, the destination is null: the call
        // still opens the file and answers 0, so the load goes on with no result and a recorded
        // size of 0.
        got = bokehreplay::readInto(path, ctx->replayDenoise, bytes, bytes);
        ctx->replayDenoiseBytes = ctx->replayDenoise != nullptr ? bytes : 0;
    }
    // Reached with -1 when the bundle names no denoise file, its path cannot be built or the file
    // cannot be opened.
    if (got < 0) {
        if (ctx->replayDenoise != nullptr)
            DIZMemTrace::Native::free(ctx->replayDenoise, dizBaseName(__FILE__), __LINE__);
        ctx->replayDenoise = nullptr;
        if (denoise) {
            DIZ_LOGI(ALGO_BOKEH, "read after denoise file open failed!");
        } else {
            DIZ_LOGE(ALGO_BOKEH, "read after denoise file open failed!");
        }
        return 0;  // the bundle's images are loaded
    }
    DIZ_LOGI(ALGO_BOKEH, "read after denoise readed_len:%d", static_cast<int>(got));
    return 0;
}

}  // namespace

int readInputParamsAndYuvFormDumpFile(Vbokeh* context, p_buffer_construct_t* buffers, bokeh_platform_param_t* platform,
                                      BokehBundleInfo* bundle) {
    return loadBundle(context, buffers, platform, bundle, 1, false);
}

int readDenoiseInputParamsAndYuvFormDumpFile(Vbokeh* context, p_buffer_construct_t* buffers,
                                             bokeh_platform_param_t* platform, BokehBundleInfo* bundle) {
    return loadBundle(context, buffers, platform, bundle, 4, true);
}

namespace bokehreplay {

// PortraitBundleInfo has to begin with the 32-bit group, the three names and the complete flag,
// since scanBundles fills it as raw bytes.
int scanPortraitBundles(PortraitYuvFile* table) {
    if (table == nullptr) return -1;
    // A role's position here is also its index in names and its bit in the mask: _depthmap is role
    // 1, so it lands in names[1] and sets bit 0x2. Reordering the list changes what readers of the
    // table find.
    static constexpr Role kRoles[] = {
        {"_relightin.yuv", "portraitInput:%s,groupid:%d"},
        {"_depthmap", "depthmap:%s,groupid:%d"},
        {"relight_param", "params_name:%s,groupid:%d"},
    };
    // The second pass of the relight scan keeps names beginning with ".".
    const int count = scanBundles(reinterpret_cast<uint8_t*>(table->entries), sizeof(PortraitBundleInfo), 3, kRoles,
                                  0x7u, false);
    if (count < 0) return -1;
    // The count is stored only after a successful scan; on failure the table keeps its former one.
    table->count = count;
    for (int i = 0; i < count; ++i) {
        const PortraitBundleInfo& b = table->entries[i];
        DIZ_LOGI(ALGO_BOKEH,
                 "searched result: bundle_num:%d  i:%d group_id:%d isVaild:%d portraitInput:%s, depthmap:%s, "
                 "params_name:%s",
                 count, i, b.group, b.complete, b.names[0], b.names[1], b.names[2]);
    }
    return 0;
}

int scanBokehBundles(BokehYuvFile* table, bool needDenoise, bool skipDots) {
    if (table == nullptr) return -1;
    static constexpr Role kRoles[] = {
        {"_master.yuv", "master_yuv_name:%s, groupid:%d"},
        {"_slave.yuv", "slave_yuv_name:%s, groupid:%d"},
        {"_params.bin", "params_name:%s, groupid:%d"},
        {"_after_denoise.yuv", "denoise_yuv_name:%s, groupid:%d"},
    };
    // The denoise file is recorded whenever the scan finds it; needDenoise only decides whether a
    // group lacking it can become complete.
    const uint32_t required =
        (1u << kBundleSlave) | (1u << kBundleParams) | (needDenoise ? 1u << kBundleAfterDenoise : 0u);
    const int count = scanBundles(reinterpret_cast<uint8_t*>(table->entries), sizeof(BokehBundleInfo), 4, kRoles,
                                  required | 1u, skipDots);
    if (count < 0) return -1;
    table->count = count;
    for (int i = 0; i < count; ++i) {
        const BokehBundleInfo& b = table->entries[i];
        DIZ_LOGI(ALGO_BOKEH,
                 "searched result: bundle_num:%d  i:%d group_id:%d isVaild:%d master_name:%s,slave_name:%s "
                 "denoise_yuv_name:%s params_name:%s",
                 count, i, b.group, b.complete, b.names[kBundleMaster], b.names[kBundleSlave],
                 b.names[kBundleAfterDenoise], b.names[kBundleParams]);
    }
    return 0;
}

int scanDenoiseBursts(DenoiseYuvFile* table, bool skipDots) {
    if (table == nullptr) return -1;
    // The first role is the anchor by default, so a group without an id0 file gets no entry at
    // all, even if its other three files exist.
    static constexpr Role kRoles[] = {
        {"_other_before_denoise_id0.yuv", "vd0_yuv_name:%s,groupid:%d"},
        {"_other_before_denoise_id1.yuv", "vd1_yuv_name:%s,groupid:%d"},
        {"_other_before_denoise_id2.yuv", "vd2_yuv_name:%s,groupid:%d"},
        {"_other_before_denoise_id3.yuv", "vd3_yuv_name:%s,groupid:%d"},
    };
    // The mask 0xF has one bit for each of the four frames, so one missing frame leaves the burst
    // incomplete.
    const int count =
        scanBundles(reinterpret_cast<uint8_t*>(table->entries), sizeof(DenoiseBundleInfo), 4, kRoles, 0xFu, skipDots);
    if (count < 0) return -1;
    table->count = count;
    for (int i = 0; i < count; ++i) {
        const DenoiseBundleInfo& b = table->entries[i];
        DIZ_LOGI(ALGO_BOKEH,
                 "searched result: bundle_num:%d  i:%d group_id:%d isVaild:%d vd0_name:%s,vd1_name:%s vd2_name:%s "
                 "vd3_name:%s",
                 count, i, b.group, b.complete, b.names[0], b.names[1], b.names[2], b.names[3]);
    }
    return 0;
}

// Frames count from the front without gaps: if VD2 cannot be opened, the result is 2 and VD3 is
// not tried. A file shorter than size still counts as a frame.
int readBurst(unsigned char** buffers, int count, unsigned size, DenoiseYuvFile* table, int index, bool create) {
    // The index is checked against the count and also against the table's capacity, so a count
    // that is too large cannot lead past the entries.
    if (buffers == nullptr || table == nullptr || index < 0 || index >= std::min(table->count, kBokehReplayBundles)) {
        DIZ_LOGE(ALGO_BOKEH, "Invalid input");
        return -1;
    }
    const DenoiseBundleInfo& b = table->entries[index];
    int frames = 0;
    // An entry holds four names, so a larger count is cut to 4; a zero or negative count reads
    // nothing and answers 0.
    for (; frames < std::min(count, 4); ++frames) {
        // Starts out empty because the failure message prints the path even when none was built.
        char path[bokehdump::kNameSize] = {};
        // A frame the scan did not find is missing too (the bare folder is no frame).
        const bool named = bundlePath(path, b.names[frames]) && b.names[frames][0] != '\0';
        const long got = named ? readInto(path, buffers[frames], size, size, create) : -1;
        char line[2 * bokehdump::kNameSize];
        if (got < 0) {
            std::snprintf(line, sizeof(line), "read VD%d from file file %s open failed", frames, path);
            DIZ_LOGE(ALGO_BOKEH, "%s", line);
            break;
        }
        std::snprintf(line, sizeof(line), "read VD%d from file:%s, size:%d", frames, path, static_cast<int>(got));
        DIZ_LOGI(ALGO_BOKEH, "%s", line);
    }
    return frames;
}

// On -1 and -2 the record is untouched; on -3 or a status from setCalib it has already been read
// into, so the caller has to go by the result and not by the record's content.
int readParamsFile(const char* path, void* record, size_t recordBytes,
                   const std::function<int(calibData_t*)>& setCalib) {
    FILE* file = dizfs::fopen(path, "rb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "read params from file:%s open failed!", path);
        return -1;
    }
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // The exact length is required, so a file written with a record of another size is refused
    // before any of its bytes are read as fields.
    if (length != static_cast<long>(recordBytes + kBokehCalibFileBytes)) {
        DIZ_LOGE(ALGO_BOKEH, "not expected parameters bin,file_length:%d sizeof(BokehInputParams):%zu",
                 static_cast<int>(length), recordBytes);
        std::fclose(file);
        return -2;
    }
    const size_t got = std::fread(record, 1, recordBytes, file);
    DIZ_LOGI(ALGO_BOKEH, "read params from file:%s  readed lenth:%d", path, static_cast<int>(got));
    calibData_t calib{};
    calib.data =
        static_cast<uint8_t*>(DIZMemTrace::Native::malloc(kBokehCalibFileBytes, dizBaseName(__FILE__), __LINE__));
    if (calib.data == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc failed!!");
        std::fclose(file);
        return -3;
    }
    calib.size = static_cast<uint32_t>(std::fread(calib.data, 1, kBokehCalibFileBytes, file));
    std::fclose(file);
    DIZ_LOGI(ALGO_BOKEH, "read calibration data from file:%s  readed lenth:%d", path, static_cast<int>(calib.size));
    printCalibdata(&calib, "reset");
    // The status is kept until the temporary calibration is released, then passed on unchanged.
    const int rc = setCalib(&calib);
    freeCalibdata(&calib);
    return rc;
}

int scanHdrBundles(bokeh_hdr_yuv_file* table) {
    if (table == nullptr) return -1;
    // In name order: master dark (lower-case d), master bright (the anchor), slave dark, slave
    // bright, parameters.
    static constexpr Role kRoles[] = {
        {"HdrMasterdark", "HdrMasterdark:%s,group_id:%d"},   {"HdrMasterBright", "HdrMasterBright:%s,group_id:%d"},
        {"HdrSlaveDark", "HdrSlaveDark:%s, group_id:%d"},    {"HdrSlaveBright", "HdrSlaveBright:%s, group_id:%d"},
        {"_params.bin", "params_name:%s,group_id:%d"},
    };
    // The anchor here is not role 0: an entry starts at a group's master bright file, and the four
    // other roles are filled in by the second pass. The mask 0x1F asks for all five.
    const int count = scanBundles(reinterpret_cast<uint8_t*>(table->entries), sizeof(bokeh_hdr_simulate_info), 5,
                                  kRoles, 0x1Fu, true, kHdrMasterBright);
    if (count < 0) return -1;
    table->count = count;
    for (int i = 0; i < count; ++i) {
        const bokeh_hdr_simulate_info& b = table->entries[i];
        DIZ_LOGI(ALGO_BOKEH,
                 "searched result: bundle_num:%d  i:%d group_id:%d isVaild:%d master_dark_yuv_name:%s,"
                 "master_bright_yuv_name:%s slave_bright_yuv_name:%s slave_dark_yuv_name:%s params_name:%s",
                 count, i, b.group, b.complete, b.names[kHdrMasterDark], b.names[kHdrMasterBright],
                 b.names[kHdrSlaveBright], b.names[kHdrSlaveDark], b.names[kHdrParams]);
    }
    return 0;
}

// A null table selects the fixed name and leaves index and role unused.
bool roleFile(char (&path)[256], const BokehYuvFile* table, int index, int role, const char* fixed) {
    if (table == nullptr) return bokehdump::dumpName(path, "%s", fixed);
    if (index < 0 || index >= std::min(table->count, kBokehReplayBundles)) return false;
    // Without this test an empty name would build the path of the folder itself.
    if (table->entries[index].names[role][0] == '\0') return false;  // the bundle has no such file
    return bokehdump::dumpName(path, "%s", table->entries[index].names[role]);
}

// When unbound, rc is ignored and the answer is 1. Through readParamsFile that 1 makes
// readInputGroup treat the parameters as invalid, so simulateReadInputParamsFromFile ends with -2
// and reads no image.
int handCalibration(int rc, bool bound) {
    if (!bound) {
        DIZ_LOGE(ALGO_BOKEH, "bokeh algo doesn't work");
        return 1;
    }
    if (rc == 0) {
        DIZ_LOGI(ALGO_BOKEH, "set calibration data success");
    } else {
        DIZ_LOGE(ALGO_BOKEH, "reset calibdata failed");
    }
    return rc;
}

}  // namespace bokehreplay

int readAllHdrYuvFile(bokeh_hdr_yuv_file* table) { return bokehreplay::scanHdrBundles(table); }

int simulateReadPortraitFileName(PortraitYuvFile* table) { return bokehreplay::scanPortraitBundles(table); }

int bokehReadHdrParamAndYuvFromDumpFile(Vbokeh* context, p_buffer_construct_t* buffers,
                                        bokeh_platform_param_t* platform, bokeh_hdr_simulate_info* group) {
    if (context == nullptr || buffers == nullptr || platform == nullptr || group == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Invalid input");
        return -1;
    }
    context->captureId = static_cast<uint64_t>(static_cast<int64_t>(group->group));
    context->param.isHdr = 1;
    context->param.isMultiFrame = 0;
    // The shared HDR replay gets the two steps that need the context as callbacks: one hands over
    // the calibration, the other restores the parameter block.
    return bokehreplay::replayHdrGroup<BokehInputParams>(
        *group, buffers, platform, false,
        [context](calibData_t* calib) {
            return context->libHandle != nullptr && context->algoHandle != nullptr &&
                           context->bokehFuncs.bokehSetCalibData != nullptr
                       ? context->bokehFuncs.bokehSetCalibData(context->algoHandle, calib)
                       : 1;
        },
        [context](const BokehInputParams& r) {
            bokehreplay::restoreParams(r, &context->param);
            // The switches live in the restored block: the replay's stay.
            context->param.isHdr = 1;
            // Set again after the restore, which copied the dumped capture's value over the one
            // assigned before the replay began.
            context->param.isMultiFrame = 0;
        });
}

int simulateReadAllYuvFile(BokehYuvFile* table, bool needDenoise) {
    return bokehreplay::scanBokehBundles(table, needDenoise, true);
}

int simulateReadAllDenoiseYuvFiles(DenoiseYuvFile* table) { return bokehreplay::scanDenoiseBursts(table, true); }

// The count is fixed at 4, so buffers has to hold four pointers; a null one among them counts as a
// frame read with 0 bytes if its file opens.
int simulateReadDenoiseInputYuvFromFile(unsigned char** buffers, unsigned size, DenoiseYuvFile* table, int index) {
    return bokehreplay::readBurst(buffers, 4, size, table, index, false);
}

int simulateReadParamsFromFile(Vbokeh* context, const char* path, BokehInputParams* params) {
    if (context == nullptr || path == nullptr || params == nullptr) return -1;
    return bokehreplay::readParamsFile(path, params, sizeof(*params), [context](calibData_t* calib) {
        // The binding is worked out first, so the library's function is called only when its
        // handles and its pointer are all set.
        const bool bound = context->libHandle != nullptr && context->algoHandle != nullptr &&
                           context->bokehFuncs.bokehSetCalibData != nullptr;
        return bokehreplay::handCalibration(bound ? context->bokehFuncs.bokehSetCalibData(context->algoHandle, calib) : 1, bound);
    });
}

int simulateReadInputFromFile(char* path, image_data_t* image) {
    return bokehreplay::readImageFile(path, image, false);
}

// The caller sets stride and scanline of both images beforehand. They are compared with the record
// before any pixels are read, so a mismatch leaves both images untouched.
int simulateReadInputParamsFromFile(Vbokeh* context, image_data_t* master, image_data_t* slave, BokehYuvFile* table,
                                    int index) {
    return bokehreplay::readInputGroup<BokehInputParams>(
        master, slave, table, index, false,
        [context](const char* path, BokehInputParams* r) { return simulateReadParamsFromFile(context, path, r); });
}

// The image's own stride and scanline decide how many bytes are read; no parameter file is
// consulted here, so the caller has to set them to the dumped frame's values.
int simulateReadDenoiseResultFromFile(image_data_t* image, BokehYuvFile* table, int index) {
    if (image == nullptr) return -1;
    char path[bokehdump::kNameSize];
    if (!bokehreplay::roleFile(path, table, index, kBundleAfterDenoise, "denoise.yuv")) return -1;
    return simulateReadInputFromFile(path, image);
}

}  // namespace android
