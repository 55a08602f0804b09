// Updatable local-HDR settings: the text's grammar, the table it gives and the match of a
// picture's local-HDR values against it.
#include "maskrefine/LocalHdrUlx.h"

#include <android/log.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "maskrefine/LocalHdrFields.h"

#define ULX_LOG(...) __android_log_print(ANDROID_LOG_ERROR, "localHdrUlx", __VA_ARGS__)

namespace android {

namespace {

// Versions are floats, so equality and range limits are tested with this tolerance.
constexpr float kEpsilon = 0.00001f;
constexpr size_t kMaxField = 255;
constexpr int kListMax = 10;

// Integers joined by "-", at most ten, into out.
const char* readIntList(const char* p, int32_t* out) {
    // The dash is a separator, not a range: "0-2" stores 0 and 2, and 1 is not included. A dash in
    // front of a number is taken by strtol as its sign, so "-1" reads as one value. An empty field
    // stores nothing and leaves the caller's defaults.
    for (int k = 0; k < kListMax; ++k) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;
        out[k] = int32_t(v);
        p = end;
        if (*p != '-') break;
        ++p;
    }
    return p;
}

void readVersion(const std::string& field, float* words) {
    const float first = std::strtof(field.c_str(), nullptr);
    // A version of -1 stands for any positive version and is stored as the range 0.00002 to
    // 99999.9. The comparison uses a narrow band because the text has been converted to float.
    if (first > -1.00001f && first < -0.9999f) {
        words[0] = 0.00002f;
        words[1] = 99999.9f;
        return;
    }
    // A single number fills just the lower word. The upper word stays 0, which matchMetaData takes
    // as a request for an exact match.
    if (field.find('-') == std::string::npos) {
        words[0] = first;
        return;
    }
    const char* p = field.c_str();
    for (int k = 0; k < kListMax; ++k) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p) break;
        words[k] = v;
        p = end;
        if (*p != '-') break;
        ++p;
    }
}

// Reads pairs such as "4000x3000-1920x1080" into parallel arrays, where index k of both belongs to
// one size. A lone "-1" stores width -1 and stops at the missing x; matchMetaData accepts any size
// for it.
void readSizes(const char* p, LocalHdrUlxSetting& e) {
    for (int k = 0; k < kListMax; ++k) {
        char* end = nullptr;
        e.widths[k] = int32_t(std::strtol(p, &end, 10));
        p = end;
        if (*p != 'x') return;
        e.heights[k] = int32_t(std::strtol(p + 1, &end, 10));
        p = end;
        if (*p != '-') return;
        ++p;
    }
}

bool inList(const int32_t* list, int32_t value) {
    // A first entry of -1 accepts every value. Slots the text did not fill also hold -1.
    if (list[0] == -1) return true;
    for (int k = 0; k < kListMax; ++k)
        if (list[k] == value) return true;
    return false;
}

}  // namespace

LocalHdrUlx::~LocalHdrUlx() {
    std::lock_guard<std::mutex> lock(mLock);
    freeTable();
}

// Its callers hold mLock. The setting count is left as it is, so a null table pointer is what
// tells the match functions that there is nothing to search.
void LocalHdrUlx::freeTable() {
    std::free(mLocalHDRUlxSetting);
    mLocalHDRUlxSetting = nullptr;
}

void LocalHdrUlx::createUlxConfiguration(char* text) {
    if (text == nullptr) {
        ULX_LOG("createUlxConfiguration error! pDst: %p", static_cast<void*>(text));
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    // The text is a leading number and then the setting lines, each ended by a semicolon.
    // "7;2.0,1,0,-1;3.0-4.0,0-2,1,-1;" has three semicolons, hence two settings; fewer than two
    // semicolons means no setting at all.
    int count = 0;
    for (const char* p = text; *p != '\0'; ++p) count += *p == ';';
    if (count < 2) {
        ULX_LOG("createUlxConfiguration error! settingCnt: %d", count);
        return;
    }
    const int32_t head = int32_t(std::strtol(text, nullptr, 10));
    // The leading number identifies the text: when it equals the stored one, the present table is
    // kept and nothing is parsed.
    if (head == mVersion) return;
    mVersion = head;
    mSettingCnt = count - 1;
    if (mLocalHDRUlxSetting != nullptr) {
        ULX_LOG("createUlxConfiguration mLocalHDRUlxSetting: %p", static_cast<void*>(mLocalHDRUlxSetting));
        freeTable();
    }
    mLocalHDRUlxSetting = static_cast<LocalHdrUlxSetting*>(std::calloc(size_t(mSettingCnt), sizeof(LocalHdrUlxSetting)));
    if (mLocalHDRUlxSetting == nullptr) return;
    // A table is kept whole or not at all, so one malformed line discards the lines parsed before
    // it.
    if (!parseUlxData(text)) freeTable();
}

void LocalHdrUlx::destroyUlxConfiguration() {
    std::lock_guard<std::mutex> lock(mLock);
    freeTable();
}

bool LocalHdrUlx::parseUlxData(char* text) {
    if (text == nullptr || mSettingCnt < 1 || mLocalHDRUlxSetting == nullptr) return false;
    const char* cursor = text;
    for (int i = 0; i < mSettingCnt; ++i) {
        LocalHdrUlxSetting e{};
        // Camera and capture mode lists start at -1, so a field left empty in the text matches any
        // value.
        for (int k = 0; k < kListMax; ++k) e.cameraIds[k] = e.capModes[k] = -1;
        // Each round looks for the semicolon that ends the previous item. The first round thereby
        // skips the leading number, and the cursor then stands at the start of a setting line,
        // after an optional line break.
        const char* semi = std::strchr(cursor, ';');
        if (semi == nullptr) {
            ULX_LOG("pDstOffset is null! return false");
            return false;
        }
        cursor = semi + 1;
        if (*cursor == '\r') ++cursor;
        if (*cursor == '\n') ++cursor;
        const char* end = std::strchr(cursor, ';');
        size_t len = end != nullptr ? size_t(end - cursor) : std::strlen(cursor);
        const std::string line(cursor, std::min(len, kMaxField));
        const size_t c1 = line.find(',');
        readVersion(line.substr(0, std::min(c1, kMaxField)), e.versions);
        if (c1 == std::string::npos) {
            ULX_LOG("pDstOffset is null in finding physicCameraId! lineStr: %s", line.c_str());
            return false;
        }
        readIntList(line.c_str() + c1 + 1, e.cameraIds);
        const size_t c2 = line.find(',', c1 + 1);
        if (c2 == std::string::npos) {
            ULX_LOG("pDstOffset is null in finding capMode! lineStr: %s", line.c_str());
            return false;
        }
        readIntList(line.c_str() + c2 + 1, e.capModes);
        const size_t c3 = line.find(',', c2 + 1);
        // The size field is the one part of a line that may be missing; the sizes then remain 0. A
        // missing camera or capture mode field rejects the text.
        if (c3 != std::string::npos) readSizes(line.c_str() + c3 + 1, e);
        mLocalHDRUlxSetting[i] = e;
    }
    return true;
}

bool LocalHdrUlx::matchMetaData(LocalHDRData* data) {
    if (data == nullptr || mSettingCnt < 1 || mLocalHDRUlxSetting == nullptr) return false;
    const float v = data->version;
    for (int i = 0; i < mSettingCnt; ++i) {
        const LocalHdrUlxSetting& e = mLocalHDRUlxSetting[i];
        const float lower = e.versions[0], upper = e.versions[1];
        bool version = false;
        // A range includes its lower limit and excludes its upper one: for "1.0-2.0" version 1.0
        // matches and 2.0 does not. Without an upper limit the version must equal the lower word
        // within the tolerance, and a lower word of 0 accepts any version.
        if (upper >= kEpsilon)
            version = lower - kEpsilon < v && v < upper - kEpsilon;
        else
            version = lower < kEpsilon || std::fabs(v - lower) < kEpsilon;
        if (!version || !inList(e.cameraIds, data->physicCameraId) || !inList(e.capModes, data->capMode)) continue;
        bool size = e.widths[0] == -1;
        for (int k = 0; k < kListMax && !size; ++k)
            size = e.widths[k] == data->linearMaskWidth && e.heights[k] == data->linearMaskHeight;
        // Version, camera, capture mode and size must all agree within one line; the first such
        // line decides.
        if (size) return true;
    }
    return false;
}

int32_t LocalHdrUlx::matchUlxStructInfo(void* data) {
    if (mLocalHDRUlxSetting == nullptr || data == nullptr) return -1;
    return matchMetaData(static_cast<LocalHDRData*>(data)) ? 1 : 0;
}

// Returns 1 for a match, 0 for none and -1 when there is no table or the block cannot be
// converted.
int32_t LocalHdrUlx::matchUlxInfo(void* meta, int bytes) {
    if (meta == nullptr || mLocalHDRUlxSetting == nullptr) return -1;
    LocalHDRData copy;
    if (!convertMetaToStruct(static_cast<char*>(meta), bytes, &copy)) return -1;
    return matchMetaData(&copy) ? 1 : 0;
}

bool LocalHdrUlx::convertMetaToStruct(char* src, int bytes, void* dst) {
    if (src == nullptr || dst == nullptr) {
        ULX_LOG("convertMetaToStruct failed pSrc: %p, pMeta: %p!", static_cast<void*>(src), dst);
        return false;
    }
    auto& out = *static_cast<LocalHDRData*>(dst);
    int offset = 0;
    for (const LocalHdrField& f : kLocalHdrFields) {
        uint32_t word = 0;
        // A block shorter than 144 bytes is padded with zeros. With 10 bytes the first two words
        // are complete, the third gets two bytes, and the rest are 0. A negative count zeroes
        // every listed field before the function reports failure.
        if (bytes > 0) std::memcpy(&word, src + offset, size_t(std::clamp(bytes - offset, 0, 4)));
        // Each entry of the field table has one of its two member pointers set. The four bytes are
        // copied as they are, with no conversion between float and integer, so the order of the
        // table must match the order of the block.
        if (f.real != nullptr)
            std::memcpy(&(out.*f.real), &word, 4);
        else
            std::memcpy(&(out.*f.whole), &word, 4);
        offset += 4;
    }
    if (bytes < 0) {
        ULX_LOG("convertMetaToStruct bytes:%d", bytes);
        return false;
    }
    return true;
}

float LocalHdrUlx::readFloat(char** cursor, int bytes) {
    if (cursor == nullptr || *cursor == nullptr || bytes < 1) return 0;
    float v = 0;
    std::memcpy(&v, *cursor, 4);
    *cursor += 4;
    return v;
}

int32_t LocalHdrUlx::readInt32(char** cursor, int bytes) {
    if (cursor == nullptr || *cursor == nullptr || bytes < 1) return 0;
    int32_t v = 0;
    std::memcpy(&v, *cursor, 4);
    *cursor += 4;
    return v;
}

// Unlocking a lock this thread does not hold is undefined; the object's own calls pair their
// locks, so there is nothing to release here.
void LocalHdrUlx::releaseMutex() {}

}  // namespace android
