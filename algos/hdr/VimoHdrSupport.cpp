// Support functions of the YUV HDR captures, and the library's members of the host's
// algorithm-error record.
#include "hdr/VimoHdrSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "DIZAlgoError.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZCaptureModeManager.h"
#include "hdr/v2/VimoHdrV2.h"

namespace android {

namespace {

constexpr int kFormatNv21 = 17;
constexpr int kFormatYuv420 = 35;
constexpr int kFormatP010 = 54;
constexpr int kFormatP010Platform = 0x7FA30C0A;
constexpr const char* kV2DumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/";

// Writes the frame; the byte count or -1 when the file cannot be opened.
long long writeDump(const char* path, const void* buffer, int width, int height) {
    const long long bytes = static_cast<long long>(width) * height * 3 / 2;
    // Null buffers and empty sizes are refused before any file is created. The product is formed
    // in 64 bits, and the INT_MAX bound lets the dump functions cast the result to int: 1920 x
    // 1080 gives 3110400 bytes.
    if (buffer == nullptr || bytes <= 0 || bytes > INT_MAX) return -1;
    const int fd = dizfs::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0777);
    if (fd < 0) return -1;
    long long done = 0;
    const auto* p = static_cast<const uint8_t*>(buffer);
    while (done < bytes) {
        // write may take fewer bytes than offered, so the loop goes on from done. An error or a
        // zero return ends it, and the count so far is returned: a full disk shows up as a short
        // length, not as -1.
        const ssize_t n = ::write(fd, p + done, static_cast<size_t>(bytes - done));
        if (n <= 0) break;
        done += n;
    }
    ::close(fd);
    return done;
}

}  // namespace

uint32_t formatVimoToHdr_v1(int format) {
    uint32_t out = ASVL_PAF_NV21;
    if (format == kFormatYuv420) {
        out = ASVL_PAF_NV12;
    } else if (format != kFormatNv21) {
        // The P010 codes 54 and 0x7FA30C0A also end here, since this version maps 8-bit layouts
        // only; formatVimoToHdr knows them.
        DIZ_LOGE(ALGO_HDR, "unknown format:%d, set to default nv21", format);
    }
    DIZ_LOGI(ALGO_HDR, "inFormat:%d outFormat:%d", format, static_cast<int>(out));
    return out;
}

uint32_t formatVimoToHdr(int format) {
    uint32_t out = ASVL_PAF_NV21;
    if (format == kFormatYuv420) {
        out = ASVL_PAF_NV12;
    } else if (format == kFormatP010 || format == kFormatP010Platform) {
        out = ASVL_PAF_P010_LSB;
    } else if (format != kFormatNv21) {
        DIZ_LOGE(ALGO_HDR, "unknown format:%d, set to default nv21", format);
    }
    DIZ_LOGI(ALGO_HDR, "inFormat:%d outFormat:%d", format, static_cast<int>(out));
    return out;
}

int vimo_dump_v1(const void* buffer, int width, int height, const char* name) {
    char path[256];
    snprintf(path, sizeof(path), "%shdrdump/%s_%dx%d.yuv", DIZDump::getDumpPath().c_str(), name != nullptr ? name : "",
             width, height);
    const long long done = writeDump(path, buffer, width, height);
    // -1 covers a refused buffer or size as well as a file that would not open. Callers see 0 for
    // each of these, the same as when the first write fails.
    if (done < 0) {
        DIZ_LOGE(ALGO_HDR, "failed to write dump, length:%d ", 0);
        return 0;
    }
    DIZ_LOGI(ALGO_HDR, "write dump buf:%s,length:%d ", path, static_cast<int>(done));
    return static_cast<int>(done);
}

int vimo_dump_v2(const void* buffer, int width, int height, const char* name) {
    // The folder takes 60 of the 127 usable characters. The name, the size and the extension share
    // the other 67; snprintf cuts whatever goes beyond that, from the end.
    char path[128];
    snprintf(path, sizeof(path), "%s%s_%dx%d.yuv", kV2DumpFolder, name != nullptr ? name : "", width, height);
    const long long done = writeDump(path, buffer, width, height);
    if (done < 0) {
        DIZ_LOGW(ALGO_HDR, "failed to write dump, length:%d ", 0);
        return 0;
    }
    DIZ_LOGE(ALGO_HDR, "write dump buf:%s,length:%d ", path, static_cast<int>(done));
    return static_cast<int>(done);
}

// The first fitting row wins, so the rows must be sorted by falling lux. With thresholds 550, 350,
// 300, 230, 190, 165, a lux of 200 passes the first four and takes the row of 190. A lux of 100
// fits no row and gives 0.
int getSceneTypeByLux(hdr_array_lux_to_scenetype* table, int count, int lux) {
    if (table == nullptr || count < 1) return 0;
    for (int i = 0; i < count; ++i) {
        if (table[i].lux <= lux) return table[i].sceneType;
    }
    return 0;
}

// Any character other than a digit or '-' separates numbers. "-12,0,6" stores -12, 0 and 6 and
// returns 1, the length of "6". With no output array or no room nothing is stored and the whole
// length is returned; null text gives 0.
int parseEV(int* out, const char* text, int maxCount) {
    if (text == nullptr) return 0;
    const size_t len = std::strlen(text);
    if (out == nullptr || maxCount < 1 || len == 0) return static_cast<int>(len);
    size_t i = 0;
    int stored = 0;
    size_t lastStart = 0;  // the whole text when no number is read
    // The cast keeps bytes above 127 from reaching isdigit as negative values, for which its
    // behaviour is undefined.
    auto digit = [&](size_t k) { return std::isdigit(static_cast<unsigned char>(text[k])) != 0; };
    while (i < len && stored < maxCount) {
        if (text[i] != '-' && !digit(i)) {
            ++i;
            continue;
        }
        const size_t start = i;
        const bool negative = text[i] == '-';
        if (negative) ++i;
        long long v = 0;
        while (i < len && digit(i)) {
            // Digits stop being added once v reaches INT_MAX, so v cannot overflow 64 bits however
            // long the number is. "99999999999" ends as 2147483647, and with a minus sign as
            // -2147483647.
            if (v < INT_MAX) v = v * 10 + (text[i] - '0');
            ++i;
        }
        if (v > INT_MAX) v = INT_MAX;
        out[stored++] = static_cast<int>(negative ? -v : v);
        lastStart = start;
        // The scan restarts at the number and skips the whole run of digits and minus signs, so
        // one run yields one value: "5-3" stores 5 alone. This also moves past a lone '-', which
        // is stored as 0.
        i = start;
        while (i < len && (digit(i) || text[i] == '-')) ++i;
    }
    return static_cast<int>(len - lastStart);
}

int getCapMode(AlgoProcessData* pd) {
    if (pd == nullptr) return 0;
    // The camera test comes first, so logical camera 2 gives 0x500 even in a front-normal capture.
    if (pd->logicCameraId == 2) return 0x500;
    return pd->capMode == DIZ_CAPMODE_FRONT_NORMAL ? 0x200 : 0;
}

const char* hdrVersionText(const void* record) {
    const char* text = nullptr;
    // Copying the bytes avoids reading the untyped record through a pointer of another type. A
    // record that is not null must hold at least 32 bytes plus one pointer.
    if (record != nullptr) std::memcpy(&text, static_cast<const uint8_t*>(record) + 32, sizeof(text));
    return text != nullptr ? text : "";
}

// The codes do not rise with the angle: 0 gives 1, 90 gives 2, 180 gives 4 and 270 gives 3. A
// negative angle is not wrapped round; it becomes 360 and so gives 1.
int hdrFaceOrientation(int angle) {
    if (angle < 0) angle = 360;  // negative angles count as large
    if (angle <= 45 || angle >= 316) return 1;
    if (angle <= 135) return 2;
    if (angle <= 225) return 4;
    return 3;
}

// Reads two entries of ids and levels, so both arrays need at least that many. The tests run in
// order of priority: confident labels 43 and 61 together give results[0], not results[1].
int hdrLabelSceneType(const int32_t* ids, const float* levels, const int (&results)[3], int current) {
    const int l0 = ids[0], l1 = ids[1];
    const bool c0 = levels[0] > 0.9f, c1 = levels[1] > 0.9f;
    if ((l0 == 43 && c0) || (l1 == 43 && c1)) {
        // Finds the slot that does not hold the confident 43 and asks whether it is a confident
        // 42. Labels 43 and 42 at 0.95 each keep current; with 42 at 0.5 the result is results[0].
        const bool other42 = (l0 == 43 && c0) ? (l1 == 42 && c1) : (l0 == 42 && c0);
        return other42 ? current : results[0];
    }
    if ((l0 == 61 && c0) || (l1 == 61 && c1)) return results[1];
    if ((l0 == 44 && c0) || (l1 == 44 && c1)) return results[2];
    return current;
}

int isHDRSupportFormat(int format) {
    // The version-2 load binds no format-test entry.
    if (g_diz_hdr_lib_v2 == nullptr || g_diz_hdr_lib_v2->isSupportFormat == nullptr) return 0;
    return g_diz_hdr_lib_v2->isSupportFormat(format);
}

// Texts add up over calls: each is appended with its own line end, and earlier ones stay.
void DIZAlgoError::setParameter(std::string text) {
    mParameter += text;
    mParameter += "      \n";
}

DIZAlgoError::~DIZAlgoError() = default;

}  // namespace android
