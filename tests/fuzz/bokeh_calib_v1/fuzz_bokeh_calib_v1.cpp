// Generation-1 calibration acquisition from the two calibration files and the dual and tele tags
// of any content and length (empty entries, headers announcing more than follows, any operation
// mode), and the calibration paths from fuse-id files of any content. The block holds exactly the
// payload of the source that wins, the state is 2 only with data, a missing source leaves state
// and block alone, the paths are one of the two, NUL-padded, and nothing is left allocated.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "bokeh/v1/bokeh/VimvAridoCalibV1.h"

using namespace android;

namespace {

constexpr const char* kDualTag = "com.tavro.bokeh.dual.calibration";
constexpr const char* kTeleTag = "com.tavro.tele.calibration";
constexpr const char* kStereo = "/mnt/vendor/persist/camera/mwStereoParams.bin";
constexpr const char* kModule = "/mnt/vendor/persist/camera/dual_calibration/dual_cam_triple_mw_otp.bin";
constexpr const char* kSavedFuseId = "/mnt/vendor/persist/camera/fuseId.bin";
constexpr const char* kCurrentFuseId = "/proc/fuseid";

std::string gRoot;

// Up to max bytes, the length from the input.
std::string blob(fuzz::Input& in, size_t max) {
    size_t n = in.take<uint16_t>() % (max + 1);
    if (n > in.remaining()) n = in.remaining();
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(in.byte());
    return s;
}

// The header checksum: the complemented sum of bytes 0..126, low byte.
uint8_t headerSum(const std::string& d) {
    uint32_t sum = 0;
    for (size_t i = 0; i < 127; ++i) sum += static_cast<uint8_t>(d[i]);
    return static_cast<uint8_t>(~sum & 0xFF);
}

// Calibration data: raw bytes, or a header with a good checksum and either magic announcing any
// size, followed by any number of bytes.
std::string calibration(fuzz::Input& in) {
    const uint8_t kind = in.byte();
    if ((kind & 1) == 0) return blob(in, 8192);
    std::string h(128, '\0');
    for (size_t i = 8; i < 127; ++i) h[i] = static_cast<char>(in.byte());
    std::memcpy(&h[0], (kind & 2) != 0 ? "ruvi" : "tavro", (kind & 2) != 0 ? 4 : 5);
    const uint32_t announced = (kind & 4) != 0 ? in.take<uint32_t>() : in.take<uint16_t>() % 8192u;
    std::memcpy(&h[48], &announced, 4);
    h[127] = static_cast<char>(headerSum(h));
    return h + blob(in, 8192);
}

// What a source holds as payload: after an accepted header at most its size, else everything.
std::string expectedPayload(const std::string& d) {
    if (d.size() < 128) return d;
    const bool magic = d.compare(0, 4, "ruvi") == 0 || d.compare(0, 5, "tavro") == 0;
    if (static_cast<uint8_t>(d[127]) != headerSum(d) || !magic) return d;
    uint32_t announced;
    std::memcpy(&announced, d.data() + 48, 4);
    return d.substr(128, announced);
}

// Writes (or, without bytes, removes) a device file; false when it cannot be written, and the
// input is then skipped: a failing set-up is not a finding of the code under test.
bool put(const char* path, const std::string* bytes) {
    const std::string mapped = dizfs::devicePath(path);
    if (bytes == nullptr) {
        std::remove(mapped.c_str());
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(mapped).parent_path(), ec);
    FILE* f = std::fopen(mapped.c_str(), "wb");
    if (f == nullptr) {
        std::perror(mapped.c_str());
        return false;
    }
    const bool written = bytes->empty() || std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
    return std::fclose(f) == 0 && written;
}

void checkPath(void (*op)(char*), const char* want) {
    char path[256];
    std::memset(path, 'z', sizeof(path));
    op(path);
    const size_t n = strnlen(path, sizeof(path));
    if (std::string(path, n) != want) std::abort();
    for (size_t i = n; i < sizeof(path); ++i) {
        if (path[i] != '\0') std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    auto dir = [](const char* path) { return std::filesystem::path(path).parent_path().string(); };
    gRoot = fuzz::tempDeviceRoot("fuzz_bokeh_calib_v1", {dir(kBokehCalibFileV1), dir(kBokehVendorCalibFileV1),
                                                         dir(kModule), dir(kCurrentFuseId)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t flags = in.byte();
    const bool teleMaster = (flags & 0x01) != 0;
    const bool noRequest = (flags & 0x80) != 0;
    std::string mode;
    const bool setMode = (flags & 0x20) != 0;
    if (setMode) mode = (flags & 0x40) != 0 ? in.text(16) : std::to_string(0x8010 + in.byte() % 3);
    std::string dual, tele, persist, vendor;
    if (flags & 0x02) dual = calibration(in);
    if (flags & 0x04) tele = calibration(in);
    if (flags & 0x08) persist = calibration(in);
    if (flags & 0x10) vendor = calibration(in);
    if (!put(kBokehCalibFileV1, (flags & 0x08) != 0 ? &persist : nullptr) ||
        !put(kBokehVendorCalibFileV1, (flags & 0x10) != 0 ? &vendor : nullptr))
        return 0;

    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    {
        std::vector<bokehtest::Tag> tags;
        if (flags & 0x02) tags.push_back(bokehtest::bytesTag(kDualTag, dual.data(), dual.size()));
        if (flags & 0x04) tags.push_back(bokehtest::bytesTag(kTeleTag, tele.data(), tele.size()));
        bokehtest::MetaRequest request(tags);
        if (setMode) request.set("operation_mode", mode);
        AlgoProcessData* r = noRequest ? nullptr : request.get();

        // The source that wins: the persist file, the vendor file, then the tag of the mode.
        const bool teleTag =
            teleMaster && r != nullptr && r->pParamsHolder->get<int>("operation_mode", 0x8011) == 0x8010;
        const bool tagPresent = r != nullptr && ((teleTag ? flags & 0x04 : flags & 0x02) != 0);
        const std::string& tag = teleTag ? tele : dual;
        const bool fromFile = (flags & 0x18) != 0;
        const bool found = fromFile || (tagPresent && !tag.empty());
        const std::string want = (flags & 0x08) ? expectedPayload(persist)
                                 : (flags & 0x10) ? expectedPayload(vendor)
                                 : found ? expectedPayload(tag) : std::string();

        calibData_t calib{};
        int32_t state = 7;
        if (bokehAcquireCalibV1(r, teleMaster, &calib, &state) != found) std::abort();
        if (found && state != (want.empty() ? 0 : 2)) std::abort();
        if (!found && state != 7) std::abort();
        if (calib.size != want.size() || (calib.size > 0 && calib.data == nullptr)) std::abort();
        if (calib.size > 0 && std::memcmp(calib.data, want.data(), want.size()) != 0) std::abort();
        if (calib.size == 0 && calib.data != nullptr) std::abort();
        printCalibdataV1(&calib, "fuzz");
        freeCalibdataV1(&calib);
        if (calib.data != nullptr || calib.size != 0) std::abort();
    }
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) std::abort();

    // The calibration paths by the stereo file and the two fuse ids.
    const uint8_t paths = in.byte();
    const std::string saved = blob(in, 64), current = blob(in, 64);
    const std::string stereoBytes = "s";
    if (!put(kStereo, (paths & 1) != 0 ? &stereoBytes : nullptr) ||
        !put(kSavedFuseId, (paths & 2) != 0 ? &saved : nullptr) ||
        !put(kCurrentFuseId, (paths & 4) != 0 ? &current : nullptr))
        return 0;
    // A fuse id is its first 32 bytes up to a NUL; a missing current one is empty.
    auto id = [](const std::string& s) {
        return std::string(s.c_str(), strnlen(s.c_str(), std::min<size_t>(s.size(), 32)));
    };
    const bool same = (paths & 2) == 0 || id(saved) == ((paths & 4) != 0 ? id(current) : std::string());
    checkPath(getCalibdataPathV1, (paths & 1) != 0 && same ? kStereo : kModule);
    checkPath(getDIZCalibdataPathV1, (paths & 1) != 0 ? kStereo : kModule);
    return 0;
}
