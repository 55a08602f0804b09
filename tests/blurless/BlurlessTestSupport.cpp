#include "BlurlessTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "standin_rt.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace blurlesstest {

namespace {

// Copies the values as raw bytes, so the caller's pointer need only be valid during the call.
// count is the number of values, not bytes: one int32 gives count 1 and 4 bytes.
template <typename T>
Entry entry(const std::string& name, uint32_t tag, int type, const T* v, size_t n) {
    Entry e;
    e.name = name;
    e.tag = tag;
    e.type = type;
    e.count = n;
    e.bytes.resize(sizeof(T) * n);
    if (n > 0) std::memcpy(e.bytes.data(), v, e.bytes.size());  // an empty entry may come with no values
    return e;
}

camera_metadata* buildMeta(const std::vector<Entry>& entries) {
    // Room for 64 entries and 64 KB of data. An add beyond either limit fails and is reported by
    // the check below.
    camera_metadata* meta = allocate_camera_metadata(64, 64 * 1024);
    for (const Entry& e : entries) {
        uint32_t tag = e.tag;
        // A name takes precedence over the numeric tag: vendor tags get their number only when
        // registered, while standard entries leave the name empty and bring their number along.
        if (!e.name.empty()) {
            tag = android::DIZVendorTags::registerTag(e.name, e.type);
            EXPECT_NE(tag, 0u) << e.name;
        }
        EXPECT_EQ(add_camera_metadata_entry(meta, tag, e.bytes.data(), e.count), 0) << e.name << " " << e.tag;
    }
    // The scratch block is freed here and only the copy leaves the function, so the caller has one
    // block to release.
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);
    free_camera_metadata(meta);
    return copy;
}

// A single map serves all bursts and lives until the program ends, so requests can keep its
// address. It is refilled on each call to pick up tags registered since the last one.
android::DIZVendorTagMap& vendorMap() {
    static android::DIZVendorTagMap map;
    android::DIZVendorTags::fillVendorTagMap(map);
    return map;
}

// Decides the sample size wherever buffers are written or read: two bytes for these formats, one
// for all others.
bool isWide(uint32_t format) { return format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC; }

}  // namespace

camera_metadata* metadataOf(const std::vector<Entry>& entries) { return buildMeta(entries); }

Entry vendorInt(const std::string& name, int32_t v) { return entry(name, 0, TYPE_INT32, &v, 1); }
Entry vendorInt64(const std::string& name, int64_t v) { return entry(name, 0, TYPE_INT64, &v, 1); }
Entry vendorFloat(const std::string& name, float v) { return entry(name, 0, TYPE_FLOAT, &v, 1); }
Entry vendorBytes(const std::string& name, const std::vector<uint8_t>& b) {
    return entry(name, 0, TYPE_BYTE, b.data(), b.size());
}
// The terminating zero is stored too, so the entry's count is the length of the name plus one.
Entry sensorName(const std::string& name) {
    std::vector<uint8_t> b(name.begin(), name.end());
    b.push_back(0);
    return vendorBytes("com.tavro.SensorName", b);
}
Entry stdByte(uint32_t tag, uint8_t v) { return entry("", tag, TYPE_BYTE, &v, 1); }
Entry stdInt(uint32_t tag, int32_t v) { return entry("", tag, TYPE_INT32, &v, 1); }
Entry stdInt64(uint32_t tag, int64_t v) { return entry("", tag, TYPE_INT64, &v, 1); }
Entry stdFloats(uint32_t tag, const std::vector<float>& v) { return entry("", tag, TYPE_FLOAT, v.data(), v.size()); }

// Lays out a fixed block of 12072 bytes with the fields at set offsets and zeros elsewhere. A
// negative count means the number of faces given. Any other value is written as it stands, so a
// test can claim a count that differs from the rectangles present.
std::vector<uint8_t> faceRecord(const std::vector<FaceRect>& faces, int fdW, int fdH, int orientation, int32_t count) {
    std::vector<uint8_t> b(12072, 0);
    const int32_t n = count >= 0 ? count : static_cast<int32_t>(faces.size());
    std::memcpy(&b[8], &n, 4);
    // Eleven rectangles at most: they sit 24 bytes apart and the eleventh slot ends at 11468 + 264
    // = 11732. A twelfth would run into the width stored at 11740.
    for (size_t i = 0; i < faces.size() && i < 11; ++i) {
        const uint32_t rect[4] = {faces[i].left, faces[i].top, faces[i].width, faces[i].height};
        std::memcpy(&b[11468 + 24 * i], rect, sizeof(rect));
    }
    std::memcpy(&b[11740], &fdW, 4);
    std::memcpy(&b[11744], &fdH, 4);
    std::memcpy(&b[11908], &orientation, 4);
    return b;
}

// Draws the same picture on every call, with no random state. Chroma has as many samples per row
// as luma, the two components alternating, and half as many rows.
Pixels pattern(int width, int height, bool wide) {
    Pixels p;
    p.width = width;
    p.height = height;
    p.wide = wide;
    p.y.resize(static_cast<size_t>(width) * height);
    p.uv.resize(static_cast<size_t>(width) * (height / 2));
    const int scale = wide ? 4 : 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double wave = 55.0 * std::sin(x * 0.9) * std::cos(y * 0.7);
            // The remainder lies between 0 and 60, so the grain is -30 to 30. With the wave of at
            // most 55 either way, luma stays between 43 and 213, which leaves room for added noise
            // without clipping.
            const int grain = static_cast<int>(mix(static_cast<uint32_t>(y * 7919 + x)) % 61) - 30;
            int v = 128 + static_cast<int>(wave) + grain;
            v = v < 0 ? 0 : (v > 255 ? 255 : v);
            p.y[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(v * scale);
        }
    }
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = (x % 2 == 0 ? 110 : 150) + (x / 2 + y) % 16;
            p.uv[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(v * scale);
        }
    }
    return p;
}

// Adds repeatable noise: the seed separates frames and the salt separates the two planes.
// amplitude must not be negative. With 3, the remainder of 7 gives steps from -3 to 3.
Pixels noisy(const Pixels& clean, uint32_t seed, int amplitude) {
    Pixels p = clean;
    const int max = clean.wide ? 1023 : 255;
    auto add = [&](std::vector<uint16_t>& plane, uint32_t salt) {
        for (size_t i = 0; i < plane.size(); ++i) {
            const int n = static_cast<int>(mix(seed * 2654435761u + salt + static_cast<uint32_t>(i)) % (2 * amplitude + 1)) -
                          amplitude;
            // Noise is scaled with the samples, so an amplitude of 3 means up to 12 in a wide
            // frame and has the same visible strength in both depths.
            int v = plane[i] + n * (clean.wide ? 4 : 1);
            plane[i] = static_cast<uint16_t>(v < 0 ? 0 : (v > max ? max : v));
        }
    };
    add(p.y, 1);
    add(p.uv, 0x9e3779b9u);
    return p;
}

// Box mean on luma only; chroma passes through unchanged. It reads from f and writes to p, so
// values already blurred do not feed into their neighbours.
Pixels blurred(const Pixels& f, int radius) {
    Pixels p = f;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            int sum = 0, n = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    // Neighbours outside the frame are left out, not replaced. With radius 2 an
                    // inner pixel averages 25 samples and a corner 9. The centre always counts, so
                    // n is never 0.
                    if (yy < 0 || xx < 0 || yy >= f.height || xx >= f.width) continue;
                    sum += f.y[static_cast<size_t>(yy) * f.width + xx];
                    ++n;
                }
            }
            p.y[static_cast<size_t>(y) * f.width + x] = static_cast<uint16_t>(sum / n);
        }
    }
    return p;
}

// Turns the frames into a process request with one buffer and one metadata block per slot. The
// size is taken from the first frame and used for every later read, so all frames must share it.
Burst::Burst(std::vector<FrameSpec> frames, uint32_t format, std::vector<Entry> common, bool front,
             uint32_t chromaStride)
    : pd_(std::make_unique<AlgoProcessData>()), format_(format) {
    AlgoProcessData& pd = *pd_;
    width_ = frames.empty() ? 0 : frames[0].pixels.width;
    height_ = frames.empty() ? 0 : frames[0].pixels.height;
    pd.identity = 7;
    pd.frameNum = static_cast<int32_t>(frames.size());
    pd.pParamsHolder = new android::DIZParamsHolder();
    // The holder is created with a plain new, so it is entered into the memory trace by hand to
    // match its later release.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd.pParamsHolder, sizeof(android::DIZParamsHolder), "test", __LINE__));
    const bool wide = isWide(format);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Pixels& px = frames[i].pixels;
        void* buffer = nullptr;
        // Zero means the allocator's normal layout. Any other value builds the buffer from a spec,
        // which is the way to get a chroma row stride that differs from the usual one.
        if (chromaStride == 0) {
            EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(px.width, px.height, format, &buffer, 0x20003, "test", __LINE__), 0);
        } else {
            DizHostBufferSpec spec;
            spec.format = format;
            spec.width = static_cast<uint32_t>(px.width);
            spec.height = static_cast<uint32_t>(px.height);
            spec.chromaRowStride = chromaStride;
            buffer = DizHostBuffers::create(spec, "test", __LINE__);
            EXPECT_NE(buffer, nullptr);
        }
        const int bytes = wide ? 2 : 1;
        for (int y = 0; y < px.height; ++y) {
            // The address is asked for row by row because the stride may be larger than the
            // visible width.
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
            for (int x = 0; x < px.width; ++x) {
                // For one-byte formats only the first byte of the 16-bit value is copied. That is
                // the low byte on a little-endian machine, which this relies on.
                const uint16_t v = px.y[static_cast<size_t>(y) * px.width + x];
                std::memcpy(row + bytes * x, wide ? static_cast<const void*>(&v) : static_cast<const void*>(&v), bytes);
            }
        }
        for (int y = 0; y < px.height / 2; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 1, static_cast<uint32_t>(y));
            for (int x = 0; x < px.width; ++x) {
                const uint16_t v = px.uv[static_cast<size_t>(y) * px.width + x];
                std::memcpy(row + bytes * x, &v, bytes);
            }
        }
        pd.dizInputBuff[i].imageBuffer = buffer;
        pd.dizInputBuff[i].role = frames[i].role;
        pd.dizInputBuff[i].frameId = frames[i].frameId;
        // Shared entries come first and the frame's own after them. Nothing is replaced: a tag
        // present in both lists is added twice.
        std::vector<Entry> meta = common;
        meta.insert(meta.end(), frames[i].meta.begin(), frames[i].meta.end());
        pd.logicMeta[i] = buildMeta(meta);
    }
    // Comes after the loop, because building the frames' metadata registers the vendor tags that
    // this map has to contain.
    pd.vendorTagMap = &vendorMap();
    camera_metadata* s = allocate_camera_metadata(4, 64);
    const uint8_t facing = front ? ANDROID_LENS_FACING_FRONT : ANDROID_LENS_FACING_BACK;
    add_camera_metadata_entry(s, ANDROID_LENS_FACING, &facing, 1);
    static_ = s;
    pd.staticMetadata = s;
}

// The request goes first, since it still points at the static metadata. Freeing that block before
// it would leave the request with a dangling pointer while it is destroyed.
Burst::~Burst() {
    pd_.reset();
    if (static_ != nullptr) free_camera_metadata(static_);
}

void Burst::param(const std::string& key, const std::string& value) { pd_->pParamsHolder->setValue(key, value); }

// Reads the buffer that is in the slot now, which processing may have exchanged for another. An
// empty slot gives a Pixels without samples.
Pixels Burst::read(int slot) const {
    Pixels p;
    void* buffer = pd_->dizInputBuff[slot].imageBuffer;
    if (buffer == nullptr) return p;
    p.width = width_;
    p.height = height_;
    p.wide = isWide(format_);
    const int bytes = p.wide ? 2 : 1;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
        for (int x = 0; x < width_; ++x) {
            // Must start at zero: with one-byte formats the copy fills only the low byte and the
            // high one keeps this value.
            uint16_t v = 0;
            std::memcpy(&v, row + bytes * x, bytes);
            p.y.push_back(v);
        }
    }
    for (int y = 0; y < height_ / 2; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 1, static_cast<uint32_t>(y));
        for (int x = 0; x < width_; ++x) {
            uint16_t v = 0;
            std::memcpy(&v, row + bytes * x, bytes);
            p.uv.push_back(v);
        }
    }
    return p;
}

uint8_t* Burst::lumaAddress(int slot) const { return DizHostBuffers::planeRow(pd_->dizInputBuff[slot].imageBuffer, 0, 0); }

// Returns -1 if the slot has no metadata, the tag is absent or its entry is empty. The order of
// the tests matters, because e is filled only by a successful find.
int Burst::noiseReductionStrength(int slot) const {
    camera_metadata_entry_t e;
    if (pd_->logicMeta[slot] == nullptr ||
        find_camera_metadata_entry(pd_->logicMeta[slot], ANDROID_NOISE_REDUCTION_STRENGTH, &e) != 0 || e.count < 1)
        return -1;
    return e.data.u8[0];
}

// All frames share one clean picture and differ by noise only, with seeds from 1 upward. The
// blurred frame gets its noise first and the blur after. An index outside the range, such as -1,
// leaves every frame sharp.
std::vector<Pixels> texturedFrames(int n, int width, int height, bool wide, int blurredFrame) {
    const Pixels clean = pattern(width, height, wide);
    std::vector<Pixels> out;
    for (int i = 0; i < n; ++i) {
        Pixels f = noisy(clean, static_cast<uint32_t>(i + 1), 3);
        out.push_back(i == blurredFrame ? blurred(f, 2) : f);
    }
    return out;
}

std::unique_ptr<Burst> texturedBurst(int n, int width, int height, uint32_t format, int blurredFrame,
                                     std::vector<Entry> extra, bool front, uint32_t chromaStride) {
    std::vector<FrameSpec> frames;
    for (Pixels& p : texturedFrames(n, width, height, isWide(format), blurredFrame)) {
        FrameSpec f;
        f.pixels = std::move(p);
        // Uses the number of frames collected so far, so it has to run before the push_back. The
        // ids are then 100, 101, 102 and so on.
        f.frameId = 100 + static_cast<int64_t>(frames.size());
        frames.push_back(std::move(f));
    }
    std::vector<Entry> common = {sensorName(kSensor), vendorFloat("com.qti.stats_control.aec_long_gain", 4.0f)};
    common.insert(common.end(), extra.begin(), extra.end());
    return std::make_unique<Burst>(std::move(frames), format, std::move(common), front, chromaStride);
}

// Mean absolute difference between four times a pixel and its four neighbours, over the inner
// pixels. A flat picture scores 0. Wide samples score four times as high, so only frames of one
// depth can be compared. Width and height must be above 2, or the divisor is zero.
double sharpness(const Pixels& p) {
    double total = 0;
    for (int y = 1; y < p.height - 1; ++y) {
        for (int x = 1; x < p.width - 1; ++x) {
            auto at = [&](int xx, int yy) { return static_cast<int>(p.y[static_cast<size_t>(yy) * p.width + xx]); };
            total += std::abs(4 * at(x, y) - at(x - 1, y) - at(x + 1, y) - at(x, y - 1) - at(x, y + 1));
        }
    }
    return total / ((p.width - 2.0) * (p.height - 2.0));
}

namespace {

// Keeps frames that reach 60 percent of the best sharpness: scores of 100, 70 and 50 keep the
// first two. The best frame always passes its own limit, so at least one is kept when there are
// any. On a tie the earliest frame counts as the sharpest.
std::vector<bool> keptFrames(const std::vector<Pixels>& frames, int* sharpest) {
    std::vector<double> s;
    double best = -1;
    int at = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        s.push_back(sharpness(frames[i]));
        if (s.back() > best) {
            best = s.back();
            at = static_cast<int>(i);
        }
    }
    if (sharpest != nullptr) *sharpest = at;
    std::vector<bool> kept;
    for (double v : s) kept.push_back(v >= 0.6 * best);
    return kept;
}

}  // namespace

// Averages the kept frames sample by sample without aligning them. It needs at least one frame,
// and all must have the size of the first. used and sharpest may be null if the caller does not
// want them.
Pixels fusion(const std::vector<Pixels>& frames, int* used, int* sharpest) {
    const std::vector<bool> kept = keptFrames(frames, sharpest);
    Pixels out = frames[0];
    unsigned n = 0;
    for (bool k : kept) n += k;
    if (used != nullptr) *used = static_cast<int>(n);
    // The member pointer lets one loop serve both planes. out starts as frame 0 only to get its
    // size and depth, as every sample is overwritten.
    auto mean = [&](std::vector<uint16_t> Pixels::*plane) {
        std::vector<uint16_t>& o = out.*plane;
        for (size_t i = 0; i < o.size(); ++i) {
            unsigned sum = 0;
            for (size_t f = 0; f < frames.size(); ++f)
                if (kept[f]) sum += (frames[f].*plane)[i];
            // Adding half of n rounds to the nearest value: 10 and 11 give (21 + 1) / 2 = 11. n is
            // not zero because the sharpest frame is always kept.
            o[i] = static_cast<uint16_t>((sum + n / 2) / n);
        }
    };
    mean(&Pixels::y);
    mean(&Pixels::uv);
    return out;
}

// One mask value per 4 x 4 luma block: the spread between the lowest and highest block mean among
// the kept frames. Means of 120, 126 and 131 give 11, and a single kept frame gives 0 everywhere.
// Rows and columns beyond a multiple of 4 are left out.
std::vector<uint8_t> weightMask(const std::vector<Pixels>& frames) {
    const std::vector<bool> kept = keptFrames(frames, nullptr);
    const Pixels& f0 = frames[0];
    const int mw = f0.width / 4, mh = f0.height / 4;
    std::vector<uint8_t> mask(static_cast<size_t>(mw) * mh);
    for (int by = 0; by < mh; ++by) {
        for (int bx = 0; bx < mw; ++bx) {
            int lo = 256, hi = -1;
            for (size_t f = 0; f < frames.size(); ++f) {
                if (!kept[f]) continue;
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) {
                        const int v = frames[f].y[static_cast<size_t>(by * 4 + dy) * f0.width + bx * 4 + dx];
                        // Wide samples are brought down to 8 bits first, so both depths give masks
                        // on the same scale.
                        sum += f0.wide ? v >> 2 : v;
                    }
                lo = std::min(lo, sum / 16);
                hi = std::max(hi, sum / 16);
            }
            mask[static_cast<size_t>(by) * mw + bx] = static_cast<uint8_t>(std::min(255, hi - lo));
        }
    }
    return mask;
}

// Expects tightly packed data, luma first and chroma directly after. A wide 4 x 2 picture needs 8
// * 3 / 2 * 2 = 24 bytes, 16 of them luma. If the input is shorter, the size is set but the planes
// stay empty.
Pixels rawPixels(const std::string& bytes, int width, int height, bool wide) {
    Pixels p;
    p.width = width;
    p.height = height;
    p.wide = wide;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height), b = wide ? 2 : 1;
    if (bytes.size() < n * 3 / 2 * b) return p;
    p.y.resize(n);
    p.uv.resize(n / 2);
    const auto* src = reinterpret_cast<const uint8_t*>(bytes.data());
    if (wide) {
        std::memcpy(p.y.data(), src, n * 2);
        std::memcpy(p.uv.data(), src + n * 2, n);
    } else {
        for (size_t i = 0; i < n; ++i) p.y[i] = src[i];
        for (size_t i = 0; i < n / 2; ++i) p.uv[i] = src[n + i];
    }
    return p;
}

// Sums the absolute differences over the samples both pictures have. Two pictures of which one is
// empty therefore give 0, so a caller should check sizes before reading 0 as equal.
uint64_t distance(const Pixels& a, const Pixels& b) {
    uint64_t d = 0;
    for (size_t i = 0; i < a.y.size() && i < b.y.size(); ++i) d += static_cast<uint64_t>(std::abs(a.y[i] - b.y[i]));
    for (size_t i = 0; i < a.uv.size() && i < b.uv.size(); ++i) d += static_cast<uint64_t>(std::abs(a.uv[i] - b.uv[i]));
    return d;
}

std::vector<std::string> journal() {
    std::vector<std::string> out;
    char* text = standin_journal_text(kLib);
    if (text == nullptr) return out;
    std::string all(text);
    // The text is copied into a string before this, so the buffer handed over by the library can
    // be released at once.
    std::free(text);
    // Only lines closed by a newline are returned; text after the last one is left out.
    for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(all.substr(start, end - start));
    return out;
}

void clearJournal() { standin_journal_clear(kLib); }

// Decodes the journal lines with the given record name, oldest first. After the name comes one
// more field, which is skipped, and then the hex digits, so "0f10" becomes the bytes 15 and 16.
std::vector<std::vector<uint8_t>> records(const std::string& name) {
    std::vector<std::vector<uint8_t>> out;
    const std::string prefix = "record " + name + " ";
    for (const std::string& line : journal()) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t space = line.find(' ', prefix.size());
        // A line with nothing after the skipped field has no bytes to decode and adds no entry to
        // the result.
        if (space == std::string::npos) continue;
        const std::string hex = line.substr(space + 1);
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        out.push_back(std::move(bytes));
    }
    return out;
}

}  // namespace blurlesstest
