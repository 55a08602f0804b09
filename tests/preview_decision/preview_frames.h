// Preview frames for the decision's tests, benchmarks and fuzz targets: metadata entries by
// vendor name (registered with the host as needed) or by Android tag, the platform face block,
// and the usual scenes. A bad entry is a fault of the caller: it aborts with a message.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct camera_metadata;

// Metadata of one frame: entries by vendor name (registered with the host as needed) or by
// Android tag.
class FrameMeta {
public:
    FrameMeta& i32(const char* name, std::initializer_list<int32_t> v);
    FrameMeta& f32(const char* name, std::initializer_list<float> v);
    FrameMeta& i64(const char* name, std::initializer_list<int64_t> v);
    FrameMeta& text(const char* name, const std::string& text);  // with its NUL
    FrameMeta& bytes(const char* name, const std::vector<uint8_t>& data);
    FrameMeta& tag(uint32_t tag, std::initializer_list<int64_t> v);  // the tag's own type
    FrameMeta& tagF(uint32_t tag, float v);
    // A platform face block with these rectangles (left, top, width, height) in a
    // face-coordinate space of w x h; faceNum is rects.size() unless given.
    FrameMeta& faces(const std::vector<std::array<int32_t, 4>>& rects, int32_t w = 4000, int32_t h = 3000,
                     int32_t faceNum = -1);
    // A new metadata block (owned by the caller, free_camera_metadata).
    camera_metadata* build() const;

private:
    struct Entry {
        uint32_t tag;
        std::vector<uint8_t> bytes;
        size_t count;
    };
    FrameMeta& put(const char* name, int type, const void* data, size_t bytes, size_t count);
    std::vector<Entry> mEntries;
};

// The 12072-byte face block from rectangles.
std::vector<uint8_t> faceBlock(const std::vector<std::array<int32_t, 4>>& rects, int32_t w, int32_t h, int32_t faceNum);

// Registers every vendor entry the decision reads, with its type, so that init finds them all.
void registerPreviewTags();

// The default scene: the main camera application, all algorithms on, lux index 150, ISO 100,
// DRC gain 1, zoom 1, no faces, ec 0, sensor "IMX766".
FrameMeta defaultScene();
// A frame holding every entry the parse reads, each with a value its step uses.
FrameMeta fullFrame();
