// What the face-whitening and skin-uniformity steps share: the binding of their four-entry
// libraries, the engine kept for one geometry, the platform's faces scaled to the image, the
// image record and the region code.
#pragma once

#include <cstdint>
#include <cstring>

#include "DIZLogTag.h"
#include "dizcommon/AlgoProcessData.h"
#include "FaceWhitenRecords.h"

struct camera_metadata;
struct DizBufferPlanes;

namespace android {
namespace tzface {

// The binding record: five pointer-sized fields.
struct Binding {
    void* handle;
    int (*printVersion)();
    void* init;     // void* (*)(InitRecord*), the library's own record type
    void* process;  // int (*)(void* engine, FaceWhitenImage*, FaceRecord*)
    int (*uninit)(void* engine);
};
static_assert(sizeof(Binding) == 40, "five pointer-sized fields");

// An entry bound as void* called through its own type.
template <class Fn>
Fn entry(void* bound) {
    Fn fn;
    std::memcpy(&fn, &bound, sizeof(fn));
    return fn;
}

// One library: its file, its entry prefix ("tz_fw"), the record's name in the logs and the tag.
struct Library {
    const char* path;
    const char* prefix;
    const char* recordName;
    const char* loadName;  // "faceWhitenLoadLib"
    const DIZLogModule& tag;
};

// Opens the library into an existing record; 0 or -1.
int loadLib(Binding* record, const Library& lib);
// Allocates, loads and prints the version once; 0 or -1 (no record left on failure).
int registerLib(Binding*& record, const Library& lib);

// The engine and the geometry it was made for.
struct Engine {
    void* engine = nullptr;
    FImageSizeInfo cached{};
};
bool sameGeometry(const Engine& e, const FImageSizeInfo& size);
// Uninitialises an existing engine and forgets its geometry.
void dropEngine(Binding* record, Engine& e, const Library& lib);
// Drops the engine, closes the library and frees the record.
void unregisterLib(Binding*& record, Engine& e, const Library& lib);

constexpr int kMaxFaces = 10;
// The platform's faces on their detection frame: at most 10, none without a block or without a
// detection-frame size.
struct FaceSet {
    int count = 0;
    int32_t fdWidth = 0, fdHeight = 0;
    uint32_t faces[kMaxFaces][4] = {};  // left, top, width, height
    int32_t gender = 0;                 // the record's gender value
};
FaceSet readFaces(AlgoProcessData* data, camera_metadata* meta, const DIZLogModule& tag);
// The faces in pixels of a width x height image: count x (left, top, width, height) into rects.
void scaleFaces(const FaceSet& set, int width, int height, int32_t* rects);

// The library's image record from the locked planes of an NV21 (17) or NV12 (35) image.
FaceWhitenImage imageOf(const DizBufferPlanes& planes);
FImageSizeInfo sizeOf(const DizBufferPlanes& planes);

// One run on slot 0: the locked image, its geometry and record, and the faces in its pixels. The
// destructor unlocks the image and frees the rectangles.
class Run {
public:
    Run() = default;
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // Locks slot 0 (usage 51), refuses formats other than NV21 and NV12, makes the engine with
    // init, fills the image record and scales the faces; false (logged) on any failure.
    bool start(AlgoProcessData* data, const FaceSet& faces, const Library& lib,
               int (*init)(FImageSizeInfo*, AlgoProcessData*), const char* allocFailLine);

    FImageSizeInfo size{};
    FaceWhitenImage image{};
    int32_t* rects = nullptr;

private:
    void* buffer_ = nullptr;
    bool locked_ = false;
};

// The region code of the two property texts, and of the device's properties.
int32_t regionCode(const char* version, const char* region);
int32_t countryRegion();

// The request's metadata (slot metaIndex), null outside the slots.
camera_metadata* requestMeta(AlgoProcessData* data);

}  // namespace tzface
}  // namespace android
