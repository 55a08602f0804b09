/*
 * Runs the BeautyShot engine in place over the capture's output picture. init makes an engine
 * handle for one size and format; process tests the run's conditions, resets the engine's faces
 * and then sends feature calls one after another, each building on the pixels the last one left.
 * The levels live in members that the virtual getParameters refills from a face's strengths before
 * that face's calls. Two shared runs, runSoftening and runPerFace, serve four of the classes with
 * a flag for brightening, and the deblemish-depouch class has its own. Within a run the order is
 * usable, checkImage, prepare, then the calls.
 */
#include "ArcSoftStages.h"

#include <cstring>

#include "facebeauty/v0/FaceBeautyLib.h"

namespace facebeauty {

// The curve lifts weak strengths and its pieces meet at their ends: 10 gives 20, 20 gives 30 and
// 40 gives 40, while 30 gives 10 / 2 + 30 = 35. A negative s stays negative, and ArcStage::call
// then skips the feature as below level 1.
int arcSoftenRemap(int s, int n) {
    if (s <= 10) return 2 * s;
    if (s <= 20) return s + 10;
    if (s <= 40) return fbTruncate(static_cast<float>(s - 20) / 2.0f + 30.0f);
    // With faces present a strength above 40 passes unchanged; the flatter slope below applies to
    // pictures without a face.
    if (n != 0) return s;
    // Without a face 41..100 is squeezed into roughly 40..65: 64 gives 24 * 0.41666666 + 40 = 50,
    // and 100 gives 65.
    if (s <= 100) {
        const float factor = 0.41666666f;  // 0x3ED55555
        const float v = static_cast<float>(s - 40) * factor + 40.0f;
        return fbTruncate(v);
    }
    // No face and a strength above 100: level 0, so the soften call is skipped.
    return 0;
}

}  // namespace facebeauty

namespace {

// The numbers follow the order of ArcStage::Call, which is protected and so cannot be named here;
// a change to that enum must be made here and in callName too. The entry is looked up at each
// call, and null (no library, or an entry that did not bind) makes the caller skip that one
// feature.
VeridImageProcessFn entryOf(int c) {
    FaceBeautyLib* lib = g_ai_face_beauty_lib;
    if (lib == nullptr) return nullptr;
    switch (c) {
        case 0: return lib->VERID_IMAGE_ProcessDeblemish;
        case 1: return lib->VERID_IMAGE_ProcessDepouch;
        case 2: return lib->VERID_IMAGE_ProcessSkinSoften;
        default: return lib->VERID_IMAGE_ProcessSkinBright;
    }
}

// Indexed without a range check, so c must be 0..3.
const char* callName(int c) {
    static const char* const kNames[] = {"VERID_IMAGE_ProcessDeblemish", "VERID_IMAGE_ProcessDepouch",
                                         "VERID_IMAGE_ProcessSkinSoften", "VERID_IMAGE_ProcessSkinBright"};
    return kNames[c];
}

}  // namespace

// The name is kept as a pointer, so it must outlive the stage; the subclasses pass string
// literals. No engine exists until init.
ArcStage::ArcStage(const configParam_t* config, const char* name) : ProcessDecrator(config), mName(name) {
    STAGE_LOG(4, "construct %s", mName);
}

ArcStage::~ArcStage() {
    zeroLevels();
    mWidth = mHeight = mStride = mScanline = mFormat = 0;
    uninit();
    STAGE_LOG(4, "destroy %s", mName);
}

// Keeps the present engine when size and format are unchanged; otherwise releases it and makes a
// new one.
void ArcStage::init(snapshotInitParam_t* p) {
    if (p == nullptr) {
        mArcsoftHandle = nullptr;
        STAGE_LOG(1, "mArcsoftHandle is NULL!!!");
        return;
    }
    STAGE_LOG(4, "%s::init E", mName);
    // The format is cached with the four sizes: an engine made for NV21 would read NV12 chroma swapped.
    if (p->width == mWidth && p->height == mHeight && p->stride == mStride && p->scanline == mScanline &&
        p->imageFormat == mFormat) {
        STAGE_LOG(4, "%s::init X", mName);
        return;
    }
    // The old handle has to go before the member is overwritten, or nothing could release it any
    // more.
    uninit();
    FaceBeautyLib* lib = g_ai_face_beauty_lib;
    // Both entries are asked for together, so that no engine is made that could not be released
    // later.
    if (lib == nullptr || lib->VERID_IMAGE_Init == nullptr || lib->VERID_IMAGE_UnInit == nullptr) {
        STAGE_LOG(1, "BeautyShot is not bound, %s skipped", mName);
    } else {
        // Carries geometry and format but no plane pointers; the pixels come with each later call.
        __tag_ASVL_OFFSCREEN desc{};
        desc.u32PixelArrayFormat = p->imageFormat == 3 ? ASVL_PAF_NV21 : p->imageFormat == 2 ? ASVL_PAF_NV12 : 0;
        desc.i32Width = p->width;
        desc.i32Height = p->height;
        // Both planes get the same pitch because in NV12 and NV21 an interleaved chroma row takes
        // as many bytes as a luma row.
        desc.pi32Pitch[0] = desc.pi32Pitch[1] = p->stride;
        STAGE_LOG(2, "init image_height: %d, image_width:%d, pitch[0]:%d, versionId: %dimageFormat: %x", p->height,
                  p->width, p->stride, p->versionId, desc.u32PixelArrayFormat);
        // The engine takes the address of a pointer to the record, not the record's own address;
        // call passes mParam the same way. desc is a local and ends with this block.
        void* record = &desc;
        mArcsoftHandle = lib->VERID_IMAGE_Init(&record);
        if (mArcsoftHandle == nullptr) STAGE_LOG(1, "VERID_IMAGE_Init failed!!!");
    }
    mWidth = p->width;
    mHeight = p->height;
    mStride = p->stride;
    mScanline = p->scanline;
    mFormat = p->imageFormat;
    STAGE_LOG(4, "%s::init X", mName);
}

// Can be repeated: the handle is null afterwards, so a second call, such as the destructor's,
// releases nothing twice. The library must still be loaded at that time for the engine to be
// released.
void ArcStage::uninit() {
    STAGE_LOG(4, "%s::uninit E", mName);
    if (mArcsoftHandle != nullptr) {
        FaceBeautyLib* lib = g_ai_face_beauty_lib;
        if (lib != nullptr && lib->VERID_IMAGE_UnInit != nullptr) lib->VERID_IMAGE_UnInit(mArcsoftHandle);
        mArcsoftHandle = nullptr;
        STAGE_LOG(3, "arc handle uninit finish");
    }
    STAGE_LOG(4, "%s::uninit X", mName);
}

// Tests everything that prepare and the feature calls use without asking again: the handle, the
// library, its version and reset entries, and the command record. The feature entries are left to
// call, so one unbound feature does not end the run.
bool ArcStage::usable(snapshotProcessParam_t* p) {
    if (mArcsoftHandle == nullptr) {
        STAGE_LOG(1, "mArcsoftHandle is NULL!!!");
        return false;
    }
    FaceBeautyLib* lib = g_ai_face_beauty_lib;
    if (lib == nullptr || lib->VERID_IMAGE_GetVersion == nullptr || lib->VERID_IMAGE_ResetFaceInImage == nullptr) {
        STAGE_LOG(1, "BeautyShot is not bound, %s skipped", mName);
        return false;
    }
    if (p == nullptr) {
        STAGE_LOG(1, "snapshotProcessParam is NULL!!!");
        return false;
    }
    // Switched off by the command is a normal case, hence the info line instead of an error line.
    if (p->fbCommand == nullptr || p->fbCommand->arcFbEnable == 0) {
        STAGE_LOG(3, "arcFbEnable is 0, return!");
        return false;
    }
    return true;
}

// Kept apart from usable because the runs test the face result in between. It has to pass before
// prepare, which dereferences pImgOut.
bool ArcStage::checkImage(snapshotProcessParam_t* p) { return facebeauty::recordsPresent(p, logTag, logLevel, false); }

void ArcStage::prepare(snapshotProcessParam_t* p) {
    // Zero filled, and the last byte is set to zero again after the call, so the log line stops
    // inside the array even if the library writes all 100 bytes.
    char version[100] = {};
    g_ai_face_beauty_lib->VERID_IMAGE_GetVersion(version);
    version[sizeof(version) - 1] = '\0';
    STAGE_LOG(2, "Face beauty version : %s", version);
    // The engine gets a copy of the image record, so a change it makes to the fields does not
    // reach pImgOut.
    FaceBeautyImage image = *p->pImgOut;
    ArcResetRecord record{};
    g_ai_face_beauty_lib->VERID_IMAGE_ResetFaceInImage(mArcsoftHandle, p->ffdResult, &image, nullptr, &record);
    // call writes just the words its feature uses, so without this the first call would see words
    // of the previous picture. Inside the run they do carry over: a depouch call for the second
    // face still finds the 20 that soften left in words[1].
    std::memset(&mParam, 0, sizeof(mParam));
}

// Writes the id into the shared face result, not into a copy, and the selection points at that
// record, so it is valid as long as ffdResult is. i must be below faceNum.
ArcFaceSelection ArcStage::select(snapshotProcessParam_t* p, int i) {
    FfdFace* face = &p->ffdResult->faces[i];
    face->ID = i;
    return ArcFaceSelection{1, face};
}

// Sets the feature's words, then runs it on the output picture. A level of 0 or less means the
// feature is off and leaves mParam untouched.
void ArcStage::call(Call c, int level, snapshotProcessParam_t* p, void* faces, bool doneLine) {
    if (level < 1) return;
    VeridImageProcessFn fn = entryOf(c);
    if (fn == nullptr) {
        STAGE_LOG(1, "%s is not bound, call skipped", callName(c));
        return;
    }
    switch (c) {
        case kDeblemish: {
            mParam.words[0] = level;
            mParam.words[1] = 0;
            // Widened to 64 bits and copied bytewise from words[2] on, since a cast of the word
            // array to int64_t would break aliasing rules.
            const int64_t tilak = protectTilak;
            std::memcpy(&mParam.words[2], &tilak, sizeof(tilak));
            break;
        }
        case kDepouch: mParam.words[0] = level; break;
        case kSoften:
            mParam.words[0] = level;
            mParam.words[1] = 20;
            break;
        case kBright:
            mParam.words[0] = level;
            mParam.words[1] = 30;
            mParam.words[2] = 50;
            mParam.words[3] = 30;
            break;
    }
    void* record = &mParam;
    // Input and output are two copies of the same image record, so the feature works in place.
    FaceBeautyImage in = *p->pImgOut;
    FaceBeautyImage out = *p->pImgOut;
    const int r = fn(mArcsoftHandle, &record, faces, &in, &out, nullptr);
    // A failure is logged and the run goes on with the next feature.
    if (r != 0) {
        if (c == kDeblemish) STAGE_LOG(1, "VERID_IMAGE_ProcessDeblemish failed!!! nRet:%d", r);
        if (c == kDepouch) STAGE_LOG(3, "VERID_IMAGE_ProcessDepouch failed!!! nRet:%d", r);
        if (c == kSoften) STAGE_LOG(3, "VERID_IMAGE_ProcessSkinSoften failed!!!");
        if (c == kBright) STAGE_LOG(3, "VERID_IMAGE_ProcessSkinBright failed!!!");
    }
    if (doneLine) STAGE_LOG(3, "%s done", callName(c));
}

// Reads mFaceNum, so the count must be set before any getParameters that calls this.
int ArcStage::remapSoften(int s) {
    const int after = facebeauty::arcSoftenRemap(s, mFaceNum);
    if (s <= 40) {
        // The slope of the curve's piece, for the log line; it is not a factor on the whole
        // strength, as 30 becomes 35 and not 15.
        const float ratio = s <= 10 ? 2.0f : s <= 20 ? 1.0f : 0.5f;
        STAGE_LOG(3, "increase soften, soften_before:%d, soften_after:%d, ratio:%f", s, after, ratio);
    } else if (mFaceNum == 0) {
        STAGE_LOG(3, "no face, adjust soften, soften_before:%d, soften_after:%d", s, after);
    }
    return after;
}

// ---- ArcDeblemishDepouchProcess ----

void ArcDeblemishDepouchProcess::getParameters(FaceBeautyParam_t* f) {
    // Cleared first so that features this class does not read stay at 0 and are skipped.
    zeroLevels();
    deblemish = fbTruncate(f->value[kFbDeblemish]);
    depouch = fbTruncate(f->value[kFbDepouch]);
    protectTilak = fbTruncate(f->value[kFbProtectTilak]);
}

// One deblemish pass over the whole picture with face 0's strengths, then depouch face by face.
// With no face nothing runs, not even the deblemish.
void ArcDeblemishDepouchProcess::process(snapshotProcessParam_t* p) {
    if (!usable(p)) return;
    if (p->ffdResult == nullptr) {
        STAGE_LOG(1, "ffdResult is NULL!!!");
        return;
    }
    const int n = p->ffdResult->faceNum;
    if (n == 0) {
        STAGE_LOG(3, "face num is zero");
        return;
    }
    if (!checkImage(p)) return;
    prepare(p);
    getParameters(&p->beautyParams[0]);
    STAGE_LOG(2, "deblemish: %d", deblemish);
    facebeauty::stageDump(p->pImgOut, p->fbCommand, p->fbCommand->arcDumpLevel, "arcsoft", "in");
    const facebeauty::MonoStamp start = facebeauty::monoNow();
    call(kDeblemish, deblemish, p, nullptr);
    for (int i = 0; i < n; ++i) {
        // Replaces all levels by those of face i, so beautyParams needs an entry for each detected
        // face.
        getParameters(&p->beautyParams[i]);
        STAGE_LOG(2, "face[%d], depouch: %d", i, depouch);
        ArcFaceSelection sel = select(p, i);
        call(kDepouch, depouch, p, &sel);
    }
    STAGE_LOG(3, "arc process time = %llu",
              static_cast<unsigned long long>(facebeauty::elapsedUs(start, facebeauty::monoNow())));
    facebeauty::stageDump(p->pImgOut, p->fbCommand, p->fbCommand->arcDumpLevel, "arcsoft", "out");
}

// ---- ArcSoftenDeblemishDepouchProcess ----

void ArcSoftenDeblemishDepouchProcess::getParameters(FaceBeautyParam_t* f) {
    zeroLevels();
    deblemish = fbTruncate(f->value[kFbDeblemish]);
    depouch = fbTruncate(f->value[kFbDepouch]);
    protectTilak = fbTruncate(f->value[kFbProtectTilak]);
    // Goes through the curve, which depends on the face count of this run.
    soften = remapSoften(fbTruncate(f->value[kFbSkinSoften]));
}

void ArcSoftenDeblemishDepouchProcess::process(snapshotProcessParam_t* p) { runSoftening(p, false); }

// With faces: deblemish once over the whole picture, then for each face depouch, bright if asked
// for, and soften. Without a face, bright and soften cover the whole picture and the other
// features are dropped.
void ArcStage::runSoftening(snapshotProcessParam_t* p, bool bright) {
    if (!usable(p)) return;
    if (p->ffdResult == nullptr) {
        STAGE_LOG(1, "ffdResult is NULL!!!");
        return;
    }
    if (!checkImage(p)) return;
    prepare(p);
    facebeauty::stageDump(p->pImgOut, p->fbCommand, p->fbCommand->arcDumpLevel, "arcsoft", "in");
    const facebeauty::MonoStamp start = facebeauty::monoNow();
    // Must precede getParameters: a count left from the last picture would pick the wrong branch
    // of the curve, such as 100 in place of 65 for strength 100 without a face.
    mFaceNum = p->ffdResult->faceNum;
    // Entry 0 is read even when there is no face; it then holds the strengths for the whole
    // picture.
    getParameters(&p->beautyParams[0]);
    if (mFaceNum >= 1) {
        STAGE_LOG(2, "deblemish: %d", deblemish);
        call(kDeblemish, deblemish, p, nullptr);
        for (int i = 0; i < mFaceNum; ++i) {
            getParameters(&p->beautyParams[i]);
            if (bright)
                STAGE_LOG(2, "face[%d], depouch: %d, soften:%d, whiten:%d", i, depouch, soften, whiten);
            else
                STAGE_LOG(2, "face[%d], depouch: %d, soften:%d", i, depouch, soften);
            ArcFaceSelection sel = select(p, i);
            call(kDepouch, depouch, p, &sel);
            if (bright) call(kBright, whiten, p, &sel);
            call(kSoften, soften, p, &sel);
        }
    } else if (mFaceNum == 0) {
        if (bright) {
            STAGE_LOG(2, "soften:%d, whiten:%d", soften, whiten);
            call(kBright, whiten, p, nullptr, false);
        } else {
            STAGE_LOG(2, "soften:%d", soften);
        }
        call(kSoften, soften, p, nullptr);
    }
    STAGE_LOG(3, "arc process time = %llu",
              static_cast<unsigned long long>(facebeauty::elapsedUs(start, facebeauty::monoNow())));
    facebeauty::stageDump(p->pImgOut, p->fbCommand, p->fbCommand->arcDumpLevel, "arcsoft", "out");
}

// ---- ArcSoftenWhitenDeblemishDepouchProcess ----

void ArcSoftenWhitenDeblemishDepouchProcess::getParameters(FaceBeautyParam_t* f) {
    zeroLevels();
    soften = remapSoften(fbTruncate(f->value[kFbSkinSoften]));
    whiten = fbTruncate(f->value[kFbSkinWhiten]);
    deblemish = fbTruncate(f->value[kFbDeblemish]);
    depouch = fbTruncate(f->value[kFbDepouch]);
    protectTilak = fbTruncate(f->value[kFbProtectTilak]);
}

void ArcSoftenWhitenDeblemishDepouchProcess::process(snapshotProcessParam_t* p) { runSoftening(p, true); }

// ---- ArcSoftenProcess ----

void ArcSoftenProcess::getParameters(FaceBeautyParam_t* f) {
    zeroLevels();
    // Taken as it is, without the curve: strength 15 reaches the engine as 15 here and as 25 in
    // the deblemish stages.
    soften = fbTruncate(f->value[kFbSkinSoften]);
}

void ArcSoftenProcess::process(snapshotProcessParam_t* p) { runPerFace(p, false); }

// The run without deblemish and depouch; bright puts a whitening call ahead of each soften call.
void ArcStage::runPerFace(snapshotProcessParam_t* p, bool bright) {
    if (!usable(p)) return;
    if (p->ffdResult == nullptr) {
        const FaceBeautyConfigParam_t* cfg = p->fbConfigParam;
        // For the soften stage a missing face result is expected in rear portrait mode at
        // ParamLevel 0, so it ends without an error line; both ways out leave the picture as it
        // was.
        if (!bright && cfg != nullptr && cfg->isPortraitMode && !cfg->isFrontCamera && cfg->ParamLevel == 0) {
            mFaceNum = 0;
            return;
        }
        STAGE_LOG(1, "ffdResult is NULL!!!");
        return;
    }
    mFaceNum = p->ffdResult->faceNum;
    if (!checkImage(p)) return;
    prepare(p);
    getParameters(&p->beautyParams[0]);
    facebeauty::stageDump(p->pImgOut, p->fbCommand, p->fbCommand->arcDumpLevel, "arcsoft", "in");
    const facebeauty::MonoStamp start = facebeauty::monoNow();
    if (mFaceNum >= 1) {
        for (int i = 0; i < mFaceNum; ++i) {
            getParameters(&p->beautyParams[i]);
            if (bright)
                STAGE_LOG(2, "face[%d], soften:%d, whiten:%d", i, soften, whiten);
            else
                STAGE_LOG(2, "face[%d], soften:%d", i, soften);
            ArcFaceSelection sel = select(p, i);
            if (bright) call(kBright, whiten, p, &sel);
            call(kSoften, soften, p, &sel);
        }
    } else if (mFaceNum == 0 && bright) {
        // The empty face result itself goes to both calls.
        STAGE_LOG(2, "soften:%d, whiten:%d", soften, whiten);
        call(kBright, whiten, p, p->ffdResult, false);
        call(kSoften, soften, p, p->ffdResult);
    } else if (mFaceNum == 0) {
        STAGE_LOG(2, "soften: %d", soften);
        // Null faces means the whole picture, unlike the bright variant above.
        call(kSoften, soften, p, nullptr);
    }
    const unsigned long long us = static_cast<unsigned long long>(facebeauty::elapsedUs(start, facebeauty::monoNow()));
    if (bright)
        STAGE_LOG(3, "arc soften whiten process time = %llu", us);
    else
        STAGE_LOG(3, "arc soften process time = %llu", us);
    facebeauty::stageDump(p->pImgOut, p->fbCommand, p->fbCommand->arcDumpLevel, "arcsoft", "out");
}

// ---- ArcSoftenWhitenProcess ----

void ArcSoftenWhitenProcess::getParameters(FaceBeautyParam_t* f) {
    zeroLevels();
    soften = fbTruncate(f->value[kFbSkinSoften]);
    whiten = fbTruncate(f->value[kFbSkinWhiten]);
}

void ArcSoftenWhitenProcess::process(snapshotProcessParam_t* p) { runPerFace(p, true); }
