// A quick capture's reference frame on a surfaceless GLES context: the request with its preview
// face tags, the two textures, the stand-in 2D slender library on a private device root.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoEntries.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "face_request.h"
#include "standin_egl.h"
#include "standin_root.h"

namespace fbreftest {

constexpr int kRefW = 144, kRefH = 108;  // a tenth of the preview's 1440 x 1080

// One context serves every test of the program. It is created on the first call, and SetUp makes
// it current again before each test.
inline standin_egl::Context& gl() {
    static standin_egl::Context context;
    return context;
}

// A face of the preview: its landmark box in preview pixels.
struct PreviewFace {
    // The right edge must be greater than the left and the bottom greater than the top: the
    // landmarks are spread with a remainder by the width and by the height, which must not be 0.
    int left, top, right, bottom;
    int gender, feature, id;
};

// "com.tavro.fb.face.info" written at its byte offsets.
class FaceInfoTag {
public:
    // A smaller size makes a cut-off tag with the same offsets.
    explicit FaceInfoTag(size_t size = 6868) : bytes_(size, 0) {}
    void put(size_t at, int32_t v) {
        // A value that would not fit whole is dropped, so filling a shortened tag stays within its
        // bytes.
        if (at + 4 <= bytes_.size()) std::memcpy(bytes_.data() + at, &v, 4);
    }
    // Writes the count, the points per face and up to four faces. With reported set, the tag can
    // claim another number of faces than it holds; left at -1, it claims the size of the list,
    // even beyond four.
    void faces(const std::vector<PreviewFace>& faces, int reported = -1) {
        put(4, reported >= 0 ? reported : static_cast<int>(faces.size()));
        put(12, 137);
        for (size_t i = 0; i < faces.size() && i < 4; ++i) {
            const PreviewFace& f = faces[i];
            // A face takes three arrays of 137 four-byte values, 3 x 548 = 1644 bytes, so the
            // second face starts at 1692 and four faces end at 6624.
            const size_t block = 48 + i * 1644;
            for (int j = 0; j < 137; ++j) {
                // The steps of 7 and 13 scatter the points inside the box. Point 0 is its top left
                // corner exactly; with a width of 300, point 43 lands at 301 % 300 = 1 right of
                // the edge.
                put(block + 4 * j, f.left + (j * 7) % (f.right - f.left));
                put(block + 548 + 4 * j, f.top + (j * 13) % (f.bottom - f.top));
                // The third array holds a flag per point. All are 1 here, and a test sets one to 0
                // afterwards to hide a point.
                put(block + 1096 + 4 * j, 1);
            }
            put(32 + 4 * i, f.gender);
            put(6748 + 4 * i, f.feature);
            put(6764 + 4 * i, f.id);
        }
        put(6744, 800);  // ISO
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

class RefEntryBench : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, so that the files and the library the entries look up are taken from the
        // private root.
        dizfs::setDeviceRoot(root_.root());
        ASSERT_TRUE(gl().ok());
        ASSERT_TRUE(gl().makeCurrent());
        android::DIZVendorTags::registerTag("com.tavro.fb.face.info", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.preview.ffd", TYPE_BYTE);
        req_ = std::make_unique<facetest::FaceRequest>(1, 64, 48);
        req_->set("quick_jpeg_version", "2");
        req_->set("host_ref_buffer_size", "[144, 108]");
        req_->set("custom_beauty_param", "80,60,20,10,30,30,50,30");
        req_->set("face_beauty_enable", "1");
        req_->get()->cameraId = 1;
        req_->get()->refRequestNumber = 77;
        input_ = pattern();
        r()->refTextureIn = static_cast<int32_t>(standin_egl::makeTexture(kRefW, kRefH, input_));
        r()->refTextureOut = static_cast<int32_t>(standin_egl::makeTexture(kRefW, kRefH));
        ASSERT_NE(r()->refTextureIn, 0);
        ASSERT_NE(r()->refTextureOut, 0);
        // Processing can exchange the two ids in the request. The starting ids are kept here, so
        // tests can compare against them and TearDown can delete both textures.
        in_ = r()->refTextureIn;
        out_ = r()->refTextureOut;
    }
    void TearDown() override {
        // Harmless after a test that has already unregistered: the entry finds no handle and
        // returns. It runs before the textures are deleted.
        android::faceBeautyRefUnregister(r());
        const GLuint t[2] = {static_cast<GLuint>(in_), static_cast<GLuint>(out_)};
        glDeleteTextures(2, t);
    }

    android::AlgoProcessData* r() { return req_->get(); }
    void tag(const FaceInfoTag& t) { req_->addVendor<uint8_t>("com.tavro.fb.face.info", t.bytes()); }
    void writeFile(const std::string& devicePath, const std::string& text) {
        const std::string path = root_.root() + devicePath;
        StandinRoot::mkdirs(path.substr(0, path.rfind('/')));
        // The unnamed stream is closed at the end of this statement, so the text is complete on
        // disk before the entries read it.
        std::ofstream(path) << text;
    }
    // The simulation file: label and value lines of the first values.size() entries.
    void simulation(const std::vector<int>& values) {
        // {3, 1} becomes the four lines label, 3, label, 1. Values are told apart by position, so
        // a later one needs all those before it.
        std::string text;
        for (int v : values) text += "label\n" + std::to_string(v) + "\n";
        writeFile("/odm/etc/camera/config/pfb_param.txt", text);
    }
    static std::vector<uint8_t> pattern() {
        std::vector<uint8_t> px(static_cast<size_t>(kRefW) * kRefH * 4);
        for (int y = 0; y < kRefH; ++y)
            for (int x = 0; x < kRefW; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * kRefW + x) * 4];
                // A checkerboard of 230 and 20, so direct neighbours differ strongly in this
                // channel.
                p[0] = static_cast<uint8_t>(((x + y) & 1) ? 230 : 20);
                // Keeps the low byte: x = 10, y = 0 gives 370, stored as 114.
                p[1] = static_cast<uint8_t>((x * 37 + y * 11) & 0xff);
                p[2] = 128;
                p[3] = 255;
            }
        return px;
    }
    std::vector<std::string> journal() { return journalLines("lib2DSlender"); }
    int journalCount(const std::string& part) {
        int n = 0;
        for (const std::string& l : journal()) n += l.find(part) != std::string::npos;
        return n;
    }
    // Searches only what takeLog() has already moved into lines_, not what is still waiting in the
    // capture.
    bool logged(const std::string& part) {
        for (const LogLine& l : lines_)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Lines taken so far whose message, after the logger's prefix, is exactly text.
    int exactly(const std::string& text) const {
        int n = 0;
        for (const LogLine& l : lines_) {
            const size_t body = l.text.find("()  ");
            // Skips the four characters of "()  ", then compares the whole remainder, so a longer
            // message with the same start does not count.
            n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, text) == 0 ? 1 : 0;
        }
        return n;
    }
    // Lines of the module tag "ALGO_FACEBEAUTY" that function fn logged with exactly text.
    int entryLines(const std::string& fn, const std::string& text) const {
        const std::string end = " " + fn + "()  " + text;
        int n = 0;
        for (const LogLine& l : lines_)
            n += l.text.find("[ ALGO_FACEBEAUTY ]") != std::string::npos && l.text.size() >= end.size() &&
                 l.text.compare(l.text.size() - end.size(), end.size(), end) == 0;
        return n;
    }
    // Lines of the module's own logger ("[function][line]: text") whose text is exactly text.
    int refExactly(const std::string& text) const {
        int n = 0;
        for (const LogLine& l : lines_) {
            const size_t body = l.text.find("]: ");
            // The leading bracket keeps out lines of other loggers that merely contain "]: "
            // somewhere.
            n += l.text[0] == '[' && body != std::string::npos && l.text.compare(body + 3, std::string::npos, text) == 0;
        }
        return n;
    }
    // Appends, so lines of several runs add up until a test clears lines_.
    void takeLog() {
        for (LogLine& l : log_.take()) lines_.push_back(l);
    }
    // Registers and processes, but leaves the handle registered for the test or TearDown to
    // release. Processing is called even after a failed registration and must still answer 0; the
    // registration's result goes to the caller.
    int run() {
        const int reg = android::faceBeautyRefRegister(r());
        const int proc = android::faceBeautyRefProcess(r());
        EXPECT_EQ(proc, 0);
        takeLog();
        return reg;
    }

    // Declared first and so destroyed last: the request and the log capture are gone before the
    // device root is.
    StandinRoot root_;
    LogMasksOn masks_;
    LogCapture log_;
    std::vector<LogLine> lines_;
    std::unique_ptr<facetest::FaceRequest> req_;
    std::vector<uint8_t> input_;
    int32_t in_ = 0, out_ = 0;
};

}  // namespace fbreftest
