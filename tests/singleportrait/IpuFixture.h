// The gallery-edit portrait tests' fixture: a holder with padded NV21 input and output buffers,
// the side images' keys, and the stand-in library's journal.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DIZAppBitmaps.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DirFiles.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "singleportrait/ipu/VimoSinglePortraitIPU.h"
#include "singleportrait/v3/VimoSinglePortrait_V3.h"
#include "standin_root.h"

namespace ipufixture {

// Rows padded past the width and planes past the height, so a size taken for a stride shows.
constexpr uint32_t kW = 32, kH = 24, kPadW = 8, kPadH = 4;
constexpr const char* kLib = "libTZAlgoCamSinglePortrait";

class SinglePortraitIpu : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root_.root());
        DizAppBitmaps::clear();
        objects_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        holder_ = std::make_shared<android::DIZParamsHolder>();
        in_ = buffer(DIZ_FMT_NV21);
        out_ = buffer(DIZ_FMT_NV21);
        for (uint32_t y = 0; y < kH; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(in_, 0, y);
            for (uint32_t x = 0; x < kW; ++x) row[x] = ((x + y) & 1) ? 200 : 40;
        }
        for (uint32_t y = 0; y < kH / 2; ++y) std::memset(DizHostBuffers::planeRow(in_, 1, y), 90, kW);
        // The segment image: the right half is the person.
        segment_.assign(8 * 6, 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 4; x < 8; ++x) segment_[y * 8 + x] = 255;
        const std::vector<std::pair<const char*, std::string>> keys = {
            {"input_image_width", "32"}, {"input_image_height", "24"}, {"input_image_width_padding", "32"},
            {"input_image_heigh_padding", "24"}, {"input_image_format", "17"}, {"face_count", "2"},
            {"blur_strength", "0.6"}, {"light_strength", "0.3"}, {"iso", "400"}, {"lux", "120"},
            {"refocus_mode_diz", "1"}, {"output_image_width", "32"}, {"output_image_height", "24"},
            {"segment_image_width", "8"}, {"segment_image_height", "6"},
            {"front_blur:init:segment_image_data:BYTE_BASIC_ARRAY", address(segment_.data())},
            {"input_image_data", address(in_)}, {"output_image_addr", address(out_)}, {"need_algo_reinit", "1"},
        };
        for (const auto& kv : keys) holder_->setValue(kv.first, kv.second);
    }
    void TearDown() override {
        EXPECT_EQ(android::ipuSinglePortraitUnregister(holder_), 0);
        EXPECT_EQ(holder_->getValue("singleportrait_struct"), "0");
        EXPECT_EQ(standin_handle_count(kLib), 0);
        for (void* b : {in_, out_}) DIZMemTrace::HardwareBuff::release(b);
        holder_.reset();
        DizAppBitmaps::clear();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, objects_);
    }
    // A dump folder under the device root, named by "dump_path".
    std::string dumpFolder() {
        const std::string folder = root_.root() + "/spdump/";
        EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
        holder_->setValue("dump_path", folder);
        return folder;
    }
    static void* buffer(uint32_t format) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = kW;
        spec.height = kH;
        spec.rowStride = kW * (format == DIZ_FMT_NV21 ? 1 : 2) + kPadW;
        spec.scanline = kH + kPadH;
        void* b = DizHostBuffers::create(spec, "test", 1);
        EXPECT_NE(b, nullptr);
        return b;
    }
    static std::string address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }
    std::string journalWith(const std::string& part) {
        for (const std::string& l : standintest::journal(kLib))
            if (l.find(part) != std::string::npos) return l;
        return "";
    }
    bool logged(const std::string& part) { return log_.has(part); }
    // A variant library refused at register: -1 and the library closed, the table's message the
    // given number of times, and nothing to process with. One variant a test: the library stays
    // loaded once opened.
    void expectRefusedLibrary(const char* variant, size_t tableLines) {
        SCOPED_TRACE(variant);
        root_.useVariant(variant, "libTZAlgoCamSinglePortrait.so");
        standin_journal_clear(kLib);
        EXPECT_EQ(android::ipuSinglePortraitRegister(holder_), -1);
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
        EXPECT_EQ(log_.at("ERROR", "api:[init、setLogLevel、process、releaseHandle] is nullptr, please check!"),
                  tableLines);
        EXPECT_EQ(log_.at("ERROR", "singlePortrait getAllApi failed! code: ", false), 0u);
        EXPECT_EQ(android::ipuSinglePortraitProcess(holder_), -1);
    }
    // The bokeh parameters the create record points to (at byte 32).
    const android::BokehParams* params() {
        return *reinterpret_cast<android::BokehParams* const*>(
            reinterpret_cast<const uint8_t*>(&android::spipu::context(holder_.get())->spCreateParam) + 32);
    }
    uint8_t outLuma(uint32_t x, uint32_t y) { return DizHostBuffers::planeRow(out_, 0, y)[x]; }
    // A linear mask bitmap of w x h one-byte pixels at the given stride (row r holds r + 1).
    long mask(uint32_t w, uint32_t h, uint32_t stride) {
        std::vector<uint8_t> bytes(static_cast<size_t>(stride) * h, 0xEE);
        for (uint32_t r = 0; r < h; ++r) std::memset(&bytes[r * stride], static_cast<int>(r + 1), w);
        const long id = DizAppBitmaps::add(w, h, 8, stride, bytes);
        holder_->setValue("front_blur:init:linear_mask_image_data:BITMAP_OBJECT", std::to_string(id));
        return id;
    }

    StandinRoot root_;
    standintest::KeptLog log_;
    std::shared_ptr<android::DIZParamsHolder> holder_;
    void* in_ = nullptr;
    void* out_ = nullptr;
    std::vector<uint8_t> segment_;
    size_t objects_ = 0;
};

}  // namespace ipufixture
