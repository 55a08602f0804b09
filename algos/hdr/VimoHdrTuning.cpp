// Tuning tables and noise-calibration packs of the YUV HDR runs.
#include "hdr/VimoHdrTuning.h"
#include "hdr/VimoHdrSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "mpbase.h"

namespace android {

namespace {

// Whether the last table read by parseJsonParams_v1 has ten values per row, the tenth being
// Contrast. It is shared by the whole process: populateJsonToDIZData_v1 picks its source by it,
// and hdrContrastValid reports it. The version-2 functions leave it alone.
bool gContrastValid = false;

// Rows fall by lux because getSceneTypeByLux takes the first threshold that is not above the
// measured value.
constexpr hdr_array_lux_to_scenetype kDefaultLux[kHdrLuxRows] = {{550, 2}, {350, 2}, {300, 2},
                                                                  {230, 1}, {190, 1}, {165, 0}};

// The scene type column is taken as unsigned.
int32_t truncatedUnsigned(float v) { return static_cast<int32_t>(hdrToUint32(v)); }

// The raw values of section (or its form without ".face") for the sensor; count 0 when none.
bool lookUp(const char* section, const char* sensor, const float*& data, size_t& count, bool v1) {
    // Tries the name as given, then once more cut at ".face", which also drops any text after it.
    // On success data points at the parser's own values, not at a copy. The v1 flag changes
    // nothing but the format of a log line.
    std::string name = section;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const void* value = nullptr;
        count = 0;
        DIZJsonParser::getJsonMetadata(name, &value, &count, sensor);
        DIZ_LOGI(ALGO_HDR, "get json param %s , pData: %p, count: %d, sensorName: %s", name.c_str(), value,
                 static_cast<int>(count), sensor);
        if (value != nullptr && count != 0) {
            data = static_cast<const float*>(value);
            const double zones = count > 1 ? data[1] : 0.0;
            if (v1) {
                DIZ_LOGI(ALGO_HDR, "getJsonMetadata, pData: %p, count: %lu, isoZoneNumber: %f", value,
                         static_cast<unsigned long>(count), zones);
            } else {
                DIZ_LOGI(ALGO_HDR, "getJsonMetadata, pData: %p, count: %d, isoZoneNumber: %f", value, static_cast<int>(count),
                         zones);
            }
            return true;
        }
        const size_t face = name.find(".face");
        if (attempt == 1 || face == std::string::npos) break;
        DIZ_LOGI(ALGO_HDR, "get json param %s failed, try to get no face params", name.c_str());
        name = name.substr(0, face);
    }
    DIZ_LOGI(ALGO_HDR, "get json param %s failed, use default params", name.c_str());
    return false;
}

// Rows of rowLength values from values[2...], at most 15 and at most what was read; 0 when the
// header holds no usable row count.
int usableRows(const float* values, size_t count, int rowLength) {
    // values[0] is the needNcf flag and values[1] the declared row count, so rows start at index
    // 2. The declared count is checked against the data: 12 declared rows of ten with 92 values
    // leave (92 - 2) / 10 = 9 rows and a warning. A negative or NaN count gives 0.
    if (count < 2) return 0;
    const int32_t declared = hdrToInt32(values[1]);
    const int32_t available = static_cast<int32_t>((count - 2) / static_cast<size_t>(rowLength));
    int rows = declared < available ? declared : available;
    if (rows > kHdrIsoRows) rows = kHdrIsoRows;
    if (rows != declared) {
        DIZ_LOGW(ALGO_HDR, "isoZoneNumber %d with %zu values: %d rows used", declared, count, rows < 0 ? 0 : rows);
    }
    return rows < 0 ? 0 : rows;
}

// The caller must pass a row count from usableRows, as neither the source nor the table is
// bounds-checked here. Table rows from that count on keep their earlier contents.
void fillRows(const float* values, int rows, int rowLength, arcsoft_hdr_sensor_param_t* table) {
    table->needNcf = hdrToInt32(values[0]) != 0 ? 1 : 0;
    for (int r = 0; r < rows; ++r) {
        const float* v = values + 2 + r * rowLength;
        for (int c = 0; c < 10; ++c) {
            // Nine-value rows have no Contrast, so column 9 is set to 0 instead of being read from
            // the next row.
            if (c >= rowLength) {
                table->rows[r][c] = 0;
            } else {
                // Column 8 is SceneType: a negative value becomes 0 there, while the other columns
                // keep their sign.
                table->rows[r][c] = c == 8 ? truncatedUnsigned(v[c]) : hdrToInt32(v[c]);
            }
        }
        const int32_t* row = table->rows[r];
        DIZ_LOGI(ALGO_HDR,
                 "final HDRParams[%d/%d]: needNcf: %d, iso: %-5d, LuminDenoiseLevel: %-3d, ColorDenoiseLevel: %-3d, "
                 "SharpLevel: %-3d, RingNoiseLevel: %-3d, lux, ToneLength: %-3d, Brightness: %-3d, Saturation: %-3d, "
                 "SceneType: %d, Contrast: %-3d",
                 r, rows, table->needNcf, row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9]);
    }
}

}  // namespace

bool hdrContrastValid() { return gContrastValid; }

bool hdrLookUpTuning(const char* key, const char* sensor, const float*& data, size_t& count) {
    if (key == nullptr || sensor == nullptr) return false;
    return lookUp(key, sensor, data, count, false);
}

// parseJsonParams_v1 must have run first, since its verdict in gContrastValid selects the row
// width and with it the record to read.
int populateJsonToDIZData_v1(JsonParamsHDR& params, JsonParamsHDR2& params2, arcsoft_hdr_sensor_param_t* table) {
    if (table == nullptr) return 0;
    if (gContrastValid) {
        fillRows(params2.values, usableRows(params2.values, params2.count, 10), 10, table);
    } else {
        fillRows(params.values, usableRows(params.values, params.count, 9), 9, table);
    }
    return 0;
}

int populateJsonToDIZData_v2(JsonParamsHDR& params, arcsoft_hdr_sensor_param_t* table) {
    if (table == nullptr) return 0;
    fillRows(params.values, usableRows(params.values, params.count, 10), 10, table);
    return 0;
}

// Returns -1 with table and count untouched when the section is missing or has no usable row, so
// the caller can put in its own defaults. gContrastValid is updated before those returns, and a
// failed lookup resets it to false.
int parseJsonParams_v1(const char* section, const char* sensor, arcsoft_hdr_sensor_param_t* table, int& count) {
    if (section == nullptr || sensor == nullptr || table == nullptr) return -1;
    const float* data = nullptr;
    size_t n = 0;
    const bool found = lookUp(section, sensor, data, n, true);
    JsonParamsHDR params;
    JsonParamsHDR2 params2;
    if (found) {
        // The row width is not known yet, so the same raw values go into both records, each cut to
        // its own limit.
        params.count = n < params.capacity ? n : params.capacity;
        std::memcpy(params.values, data, params.count * sizeof(float));
        params2.count = n < JsonParamsHDR2::kMaxValues ? n : JsonParamsHDR2::kMaxValues;
        std::memcpy(params2.values, data, params2.count * sizeof(float));
    }
    const float zones = found && n > 1 ? data[1] : 0.0f;
    // The width follows from the total: 152 values with 15 zones give 150 / 15 = 10, so Contrast
    // is present; 137 values give 9. zones is 0 when fewer than two values were read, so the test
    // for at least 1 keeps n - 2 from wrapping and the division from meeting zero.
    gContrastValid = found && zones >= 1.0f && static_cast<float>(n - 2) / zones == 10.0f;
    DIZ_LOGI(ALGO_HDR, "isContrastVaild: %d", gContrastValid ? 1 : 0);
    if (!found) return -1;
    const int rows = usableRows(data, n, gContrastValid ? 10 : 9);
    // A table without a row would tune the engine with zeros: the built-in table serves instead.
    if (rows < 1) {
        DIZ_LOGE(ALGO_HDR, "get json param %s: no usable row, use default params", section);
        return -1;
    }
    count = rows;
    populateJsonToDIZData_v1(params, params2, table);
    return 0;
}

int parseJsonParams_v2(const char* section, const char* sensor, arcsoft_hdr_sensor_param_t* table, int& count) {
    if (section == nullptr || sensor == nullptr || table == nullptr) return -1;
    const float* data = nullptr;
    size_t n = 0;
    if (!lookUp(section, sensor, data, n, false)) return -1;
    JsonParamsHDR params;
    // capacity has to be set before count, which is limited by it.
    params.capacity = JsonParamsHDR::kMaxValues;
    params.count = n < params.capacity ? n : params.capacity;
    std::memcpy(params.values, data, params.count * sizeof(float));
    // The width is fixed at ten here and is not worked out from the total as in version 1, so the
    // section must supply ten values per row.
    const int rows = usableRows(params.values, params.count, 10);
    if (rows < 1) {
        DIZ_LOGE(ALGO_HDR, "get json param %s: no usable row, use default params", section);
        return -1;
    }
    count = rows;
    populateJsonToDIZData_v2(params, table);
    return 0;
}

// Built once, on first use, and shared as const; a caller that needs to change it takes a copy.
// Ten rows are filled and the other five stay zero. The tenth has ISO 0, so a search from the top
// stops there at the latest for any ISO of 0 or more.
const arcsoft_hdr_sensor_param_t& hdrBuiltInTuning() {
    static const arcsoft_hdr_sensor_param_t table = [] {
        arcsoft_hdr_sensor_param_t t;
        const int32_t rows[10][10] = {
            {6400, 500, 250, 100, 0, 25, 0, 2, 2, 0}, {4000, 400, 200, 100, 0, 25, 0, 2, 2, 0},
            {3200, 400, 200, 100, 0, 25, 0, 2, 2, 0}, {2000, 350, 200, 50, 0, 20, 0, 2, 0, 0},
            {1600, 150, 150, 50, 0, 20, 0, 5, 0, 0},  {1000, 120, 150, 50, 0, 20, 0, 6, 0, 0},
            {640, 100, 150, 25, 0, 20, 0, 8, 0, 0},   {320, 90, 120, 12, 0, 30, 3, 20, 0, 0},
            {160, 80, 120, 6, 0, 35, 3, 20, 0, 0},    {0, 55, 100, 3, 0, 35, 3, 25, 0, 0},
        };
        std::memcpy(t.rows, rows, sizeof(rows));
        t.needNcf = 1;
        return t;
    }();
    return table;
}

// Takes the first row whose ISO is not above iso, which relies on falling thresholds. With the
// built-in table, ISO 800 passes 1000 and stops at 640, row 6. When no row fits the result is 0,
// the same as a match on the first row.
int hdrChooseIsoRow(const arcsoft_hdr_sensor_param_t& table, int count, int iso) {
    const int n = count < 0 ? 0 : (count > kHdrIsoRows ? kHdrIsoRows : count);
    for (int r = 0; r < n; ++r) {
        if (table.rows[r][0] <= iso) return r;
    }
    return 0;
}

void hdrLoadLuxTable(const char* sensor, hdr_array_lux_to_scenetype (&rows)[kHdrLuxRows]) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("diz.params.snapshot.hdr.scenetype.lux.table", &value, &count,
                                   sensor != nullptr ? sensor : "");
    // The table is used only when its count is exactly two values per row; any other length falls
    // back to the defaults as a whole. The bytes are copied without conversion, so the values must
    // already be 32-bit integers, unlike the float tuning sections.
    if (value != nullptr && count == 2 * kHdrLuxRows) {
        std::memcpy(rows, value, sizeof(rows));
    } else {
        std::memcpy(rows, kDefaultLux, sizeof(rows));
    }
}

// ---------------------------------------------------------------- noise packs

HdrNoisePack::~HdrNoisePack() { release(); }

// Clearing the pointer makes a repeated call harmless, which matters because choose and the
// destructor both call this. A pointer returned earlier by choose is invalid afterwards.
void HdrNoisePack::release() {
    if (mBuffer != nullptr) MMemFree(nullptr, mBuffer);
    mBuffer = nullptr;
    mSize = 0;
}

namespace {

FILE* openPack(const char* path, long& size) {
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) return nullptr;
    // The size is the position at the end of the file. The second seek goes back to the start,
    // without which a later read would get nothing. On success the caller must close the file.
    if (std::fseek(f, 0, SEEK_END) != 0 || (size = std::ftell(f)) < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

// A sensor name that cannot leave the folder or change the file name's form.
bool safeSensorName(const char* sensor) {
    return sensor != nullptr && sensor[0] != '\0' && std::strchr(sensor, '/') == nullptr && std::strstr(sensor, "..") == nullptr;
}

// An entry begins with three 32-bit words: ISO at offset 0, width at 4 and height at 8. memcpy is
// used so that the word need not be aligned. The entry index is not checked here.
int32_t entryWord(const uint8_t* buffer, size_t entry, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, buffer + HdrNoisePack::kHeaderBytes + entry * HdrNoisePack::kEntryBytes + offset, sizeof(v));
    return v;
}

}  // namespace

// Returns a pointer into this object's buffer, valid until the next choose or release or the
// object's end. A null return does not imply needNcf is 0: some paths leave it as the caller set
// it, and so does success.
const uint8_t* HdrNoisePack::choose(const char* sensor, int width, int height, int iso, int64_t& needNcf,
                                    bool keepOnUnusable) {
    release();
    char path[64];
    long size = 0;
    // ISO 0 yields no noise data. It merely tests whether one particular file exists: needNcf is
    // cleared when it does not and left as it was when it does.
    if (iso == 0) {
        snprintf(path, sizeof(path), "%slogcat.ncf", kFolder);
        FILE* f = openPack(path, size);
        if (f == nullptr) {
            DIZ_LOGI(ALGO_HDR, "%s not exist", path);
            needNcf = 0;
            return nullptr;
        }
        DIZ_LOGI(ALGO_HDR, "NCFPath:%s", path);
        DIZ_LOGI(ALGO_HDR, "NCF file len: %d", static_cast<int>(size));
        DIZ_LOGI(ALGO_HDR, "NCF file read: %d", static_cast<int>(size));
        std::fclose(f);
        return nullptr;
    }
    FILE* f = nullptr;
    if (safeSensorName(sensor)) {
        // snprintf returns the length the full text needs, so a result of 64 or more means the
        // path was cut. Such a sensor goes on to the default pack instead of opening a wrong name.
        if (snprintf(path, sizeof(path), "%sncf_pack_%s.ncf", kFolder, sensor) < static_cast<int>(sizeof(path))) {
            f = openPack(path, size);
        } else {
            DIZ_LOGW(ALGO_HDR, "sensor name '%s' too long for a pack name", sensor);
        }
    } else {
        DIZ_LOGW(ALGO_HDR, "sensor name '%s' not usable in a pack name", sensor != nullptr ? sensor : "");
    }
    if (f == nullptr) {
        snprintf(path, sizeof(path), "%sncf_pack.ncf", kFolder);
        DIZ_LOGI(ALGO_HDR, "Use default path");
        f = openPack(path, size);
    }
    if (f == nullptr) {
        DIZ_LOGI(ALGO_HDR, "%s not exist", path);
        needNcf = 0;
        return nullptr;
    }
    DIZ_LOGI(ALGO_HDR, "NCFPath:%s", path);
    DIZ_LOGI(ALGO_HDR, "Read ISO NCF file len: %d", static_cast<int>(size));
    if (size <= 0 || static_cast<size_t>(size) < kHeaderBytes + 8) {
        DIZ_LOGE(ALGO_HDR, "invalid file size %d", static_cast<int>(size));
        std::fclose(f);
        // keepOnUnusable matters for a pack that exists but is too short to use. A missing pack or
        // a failed allocation clears needNcf whatever its value.
        if (!keepOnUnusable) needNcf = 0;
        return nullptr;
    }
    mBuffer = static_cast<uint8_t*>(MMemAlloc(nullptr, size));
    if (mBuffer == nullptr) {
        DIZ_LOGE(ALGO_HDR, "no memory for %s (%ld bytes)", path, size);
        std::fclose(f);
        needNcf = 0;
        return nullptr;
    }
    const size_t read = std::fread(mBuffer, 1, static_cast<size_t>(size), f);
    std::fclose(f);
    DIZ_LOGI(ALGO_HDR, "Read ISo NCF file read: %d", static_cast<int>(read));
    mSize = static_cast<long>(read);
    // Counts whole entries in the bytes actually read, not in the file size, so a short read or a
    // cut tail lowers the count and no lookup goes past the valid data.
    const size_t entries = read > kHeaderBytes ? (read - kHeaderBytes) / kEntryBytes : 0;
    if (entries == 0) {
        DIZ_LOGE(ALGO_HDR, "can not find ncf for %dx%d iso %d", width, height, iso);
        release();
        if (!keepOnUnusable) needNcf = 0;
        return nullptr;
    }
    // start == entries means that no entry of this size has been found yet. entries is at least 1
    // here, so end cannot wrap.
    size_t start = entries, end = entries - 1;
    for (size_t k = 0; k < entries; ++k) {
        if (entryWord(mBuffer, k, 4) == width && entryWord(mBuffer, k, 8) == height) {
            start = k;
            break;
        }
    }
    if (start == entries) {
        // Without a matching size the whole pack becomes the range, and the ISO alone decides
        // among entries made for other sizes.
        start = 0;
        DIZ_LOGW(ALGO_HDR, "Warning! No mapping size ncf table, use start_idx:%d to end_idx:%d need gernerate %s %d x %d table",
                 0, static_cast<int>(end), sensor != nullptr ? sensor : "", width, height);
    } else {
        // The range grows only over neighbouring entries of the same size, so a pack must keep the
        // entries of one size together; one that follows a different size is not considered.
        end = start;
        while (end + 1 < entries && entryWord(mBuffer, end + 1, 4) == width && entryWord(mBuffer, end + 1, 8) == height) ++end;
    }
    size_t pick = start;
    // Within the range the ISO values should rise. An ISO outside them takes the nearer end, and
    // one between two entries takes the lower: with 100, 400 and 1600, ISO 800 picks 400, ISO 50
    // picks 100 and ISO 3200 picks 1600. If no neighbouring pair encloses the ISO, pick stays at
    // start.
    if (entryWord(mBuffer, start, 0) >= iso) {
        pick = start;
    } else if (entryWord(mBuffer, end, 0) <= iso) {
        pick = end;
    } else {
        for (size_t k = start; k < end; ++k) {
            if (entryWord(mBuffer, k, 0) <= iso && iso < entryWord(mBuffer, k + 1, 0)) {
                pick = k;
                break;
            }
        }
    }
    DIZ_LOGI(ALGO_HDR, "Current iso = %d, use %d idx iso:%d denoise table", iso, static_cast<int>(pick),
             entryWord(mBuffer, pick, 0));
    DIZ_LOGI(ALGO_HDR, "get HDRParams isoVal %d", entryWord(mBuffer, start, 0));
    // The 12 bytes skipped are the entry's ISO, width and height, so the caller gets the noise
    // data itself.
    return mBuffer + kHeaderBytes + pick * kEntryBytes + 12;
}

// Fills table and returns the index of the row to use for iso, not the row itself. The result is
// usable in every case, since a failed read is replaced by the built-in table.
int hdrLoadTuningRow(const char* section, const char* sensor, int iso, bool v2, arcsoft_hdr_sensor_param_t& table) {
    int rows = 0;
    const int read = v2 ? parseJsonParams_v2(section, sensor, &table, rows) : parseJsonParams_v1(section, sensor, &table, rows);
    if (read != 0) {
        DIZ_LOGI(ALGO_HDR, "get %s failed, use default param, paramArraySize: %d", section, kHdrIsoRows);
        table = hdrBuiltInTuning();
        // The count takes in the built-in table's five zero rows. They are not reached, because
        // its tenth row already matches any ISO from 0 up.
        rows = kHdrIsoRows;
    }
    return hdrChooseIsoRow(table, rows, iso);
}

}  // namespace android
