// The result buffers every face-information image object owns (both generations): 30 face
// records, 30 attribute records, the EXIF block and the 640 x 480 skin mask, all tracked and
// zeroed at construction, kept for the object's life.
#pragma once

#include <cstdint>

#include "dizcommon/DIZFaceRecords.h"

// Capacity of every result buffer.
constexpr int kFaceInfoMaxFaces = 30;

class FaceResultBuffers {
public:
    FaceResultBuffers() = default;
    ~FaceResultBuffers();
    FaceResultBuffers(const FaceResultBuffers&) = delete;
    FaceResultBuffers& operator=(const FaceResultBuffers&) = delete;

    // Allocates every buffer; one that cannot be made stays null (valid() is false).
    void allocateResults();
    // True when every result buffer exists.
    bool valid() const;
    // Face count and the eight EXIF attributes of each face; the block (count 0 before a capture).
    FaceExifData* getExifData();
    int32_t getExifDataSize() const { return mExifDataSize; }
    // Zeroes the face records and sets the count to 0.
    void clearFaces();

    FfdResultWithFaceNum* mFfdResultWithFaceNum = nullptr;
    FfdFace* mFfdResult = nullptr;
    int32_t mFfdResultSize = 0;
    int32_t* mAttrResult = nullptr;          // 30 x 32 int32
    int32_t mARttrResultSize = 0;
    FaceExifData* mExifData = nullptr;
    int32_t mExifDataSize = 0;
    SkinMaskData* mSkinMask = nullptr;
};

// The result getters of a factory over its strategy's image object; 0 or null without one.
class FaceResultsView {
public:
    int32_t getFaceNum() const;
    FfdFace* getFfdResult() const;
    int32_t getFfdResultSize() const;
    int32_t* getAttrResult() const;
    int32_t getAttrResultSize() const;
    FaceExifData* getExifData() const;
    int32_t getExifDataSize() const;
    SkinMaskData* getSkinMask() const;

protected:
    ~FaceResultsView() = default;
    virtual FaceResultBuffers* results() const = 0;
};
