// The maker's dual-portrait library run on the mask: a one-plane gray image with the faces the
// capture's bokeh left, the library's output copied over the mask.
#include <cstring>

#include "DIZAlgoBase_V2.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "maskrefine/MaskBokeh.h"

namespace android {

class TavrvArido : public DIZAlgoBase_V2 {};

namespace {

constexpr const char* kDualPortraitLib = "/odm/lib64/libTZAlgoCamCaptureDualPortrait.so";

// Allocated zeroed with calloc and released with free, so it has to stay a plain struct: a member
// with a constructor would never be constructed. All zero means no adapter and not initialised.
struct TavrvAridoParameter {
    int32_t masterType;
    TavrvArido* tavrvAridoObj;
    int32_t isInited;
};

// State shared by the whole file. tavrvAridoRegister creates it and tavrvAridoUnregister frees it;
// after a failed registration it is null again.
TavrvAridoParameter* gTavrvAridoParameter = nullptr;

// Passed to the library by layout: two ints and 296 reserved bytes make 304, all zero apart from
// the two ints.
struct DualPortraitInit {
    int32_t masterType;
    int32_t two;
    uint8_t reserved8[296];
};
static_assert(sizeof(DualPortraitInit) == 304, "layout");

// Only two fields are filled, and their offsets matter: image at 72, seven at 104, which is 72 + 8
// + 24. New fields must be carved out of the reserved bytes so that the size stays 408.
struct DualPortraitProcess {
    uint8_t reserved0[72];
    image_data_t* image;
    uint8_t reserved80[24];
    int32_t seven;
    uint8_t reserved108[300];
};
static_assert(offsetof(DualPortraitProcess, image) == 72 && offsetof(DualPortraitProcess, seven) == 104 &&
                  sizeof(DualPortraitProcess) == 408,
              "layout");

// Takes the pointer by reference so that the owner's copy is nulled too. The trace entry is
// removed first, while the address still names a live object.
void deleteAdapter(TavrvArido*& obj) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(obj, dizBaseName(__FILE__), __LINE__));
    delete obj;
    obj = nullptr;
}

}  // namespace

// gTavrvAridoParameter must already exist, as it is dereferenced without a check. An adapter left
// from earlier is reused. On failure the adapter is deleted, so a non-null tavrvAridoObj means a
// loaded library.
int tavrvAridoLoadLibrary() {
    DIZTraceScope trace("tavrvAridoLoadLibrary");
    DIZ_LOGI(ALGO_MASKREFINE, "tavrvAridoLoadLibrary E");
    TavrvAridoParameter& p = *gTavrvAridoParameter;
    if (p.tavrvAridoObj == nullptr) {
        p.tavrvAridoObj = new TavrvArido();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(p.tavrvAridoObj, sizeof(TavrvArido), dizBaseName(__FILE__), __LINE__));
    }
    const int rc = p.tavrvAridoObj->loadAlgoAPI(kDualPortraitLib, "TAVRO_BOKEH");
    if (rc != 0) {
        deleteAdapter(p.tavrvAridoObj);
        DIZ_LOGE(ALGO_MASKREFINE, "loadAlgoAPI failed: %d", rc);
    } else {
        DIZ_LOGI(ALGO_MASKREFINE, "loadAlgoAPI success!");
    }
    DIZ_LOGI(ALGO_MASKREFINE, "tavrvAridoLoadLibrary X");
    return rc;
}

// Deletes the adapter even when unloading reports an error; that error is still returned. It does
// not uninitialise the algorithm, so tavrvAridoUninit has to come first, as in
// tavrvAridoUnregister.
int tavrvAridoUnLoadLibrary() {
    DIZTraceScope trace("tavrvAridoUnLoadLibrary");
    DIZ_LOGI(ALGO_MASKREFINE, "tavrvAridoUnLoadLibrary E");
    if (gTavrvAridoParameter == nullptr) return -1;
    int rc = 0;
    if (gTavrvAridoParameter->tavrvAridoObj != nullptr) {
        rc = gTavrvAridoParameter->tavrvAridoObj->unLoadAlgoAPI();
        deleteAdapter(gTavrvAridoParameter->tavrvAridoObj);
    }
    DIZ_LOGI(ALGO_MASKREFINE, "tavrvAridoUnLoadLibrary X");
    return rc;
}

int tavrvAridoRegister() {
    DIZTraceScope trace("bokehRegister");
    DIZ_LOGI(ALGO_MASKREFINE, "bokehRegister E");
    // Registering again replaces the old state completely; without this the old block and adapter
    // would be leaked by the assignment below.
    if (gTavrvAridoParameter != nullptr) tavrvAridoUnregister();
    int rc = 0;
    gTavrvAridoParameter = static_cast<TavrvAridoParameter*>(
        DIZMemTrace::Native::calloc(1, sizeof(TavrvAridoParameter), dizBaseName(__FILE__), __LINE__));
    if (gTavrvAridoParameter == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "malloc fail!");
        rc = -1;
    } else if ((rc = tavrvAridoLoadLibrary()) != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "load library fail! rc: %d", rc);
    }
    if (rc != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "failed to do bokehRegister! rc: %d", rc);
        if (gTavrvAridoParameter != nullptr) {
            // After a failed load the adapter is already gone and this call finds nothing to
            // unload. The record itself still has to be freed and nulled, so that the next
            // tavrvAridoProcess registers again.
            tavrvAridoUnLoadLibrary();
            DIZMemTrace::Native::free(gTavrvAridoParameter, dizBaseName(__FILE__), __LINE__);
            gTavrvAridoParameter = nullptr;
        }
        return rc;
    }
    DIZ_LOGI(ALGO_MASKREFINE, "bokehRegister X");
    return 0;
}

// The order is fixed: uninitialise through the adapter, unload and delete the adapter, then free
// the record that holds it. Errors on the way are only logged by the steps themselves, and the
// result is 0.
int tavrvAridoUnregister() {
    DIZTraceScope trace("bokehUnregister");
    DIZ_LOGI(ALGO_MASKREFINE, "bokehUnregister E");
    if (gTavrvAridoParameter != nullptr) {
        tavrvAridoUninit();
        tavrvAridoUnLoadLibrary();
        DIZMemTrace::Native::free(gTavrvAridoParameter, dizBaseName(__FILE__), __LINE__);
        gTavrvAridoParameter = nullptr;
    }
    DIZ_LOGI(ALGO_MASKREFINE, "bokehUnregister X");
    return 0;
}

// Returns 22 when the request, its HDR metadata, its bokeh info or the adapter is missing, and
// otherwise the library's own code.
int tavrvAridoInit(void* request) {
    DIZTraceScope trace("bokehInit");
    DIZ_LOGI(ALGO_MASKREFINE, "bokehInit E");
    auto* data = static_cast<AlgoProcessData*>(request);
    if (data == nullptr || data->pLocalHDRMeta == nullptr || data->pLocalHdrBokehInfo == nullptr ||
        gTavrvAridoParameter == nullptr || gTavrvAridoParameter->tavrvAridoObj == nullptr)
        return 22;
    const int32_t master = data->pLocalHdrBokehInfo->initMasterType;
    DIZ_LOGI(ALGO_MASKREFINE, "bokehMasterType: %d", master);
    DualPortraitInit init{};
    init.masterType = master;
    init.two = 2;
    const int rc = gTavrvAridoParameter->tavrvAridoObj->initAlgo(&init, 31);
    if (rc != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "failed to do bokehInit! rc: %d", rc);
        return rc;
    }
    // Stored only after a successful init, so masterType names the type the library really runs
    // with. tavrvAridoProcess compares each request against it.
    gTavrvAridoParameter->masterType = master;
    gTavrvAridoParameter->isInited = 1;
    DIZ_LOGI(ALGO_MASKREFINE, "bokehInit X, isInited:%d", gTavrvAridoParameter->isInited);
    return 0;
}

// isInited is cleared only when the library confirms, so a failed uninit leaves the state marked
// as initialised. With a record but no adapter it returns 0 and changes nothing.
int tavrvAridoUninit() {
    DIZTraceScope trace("tavrvAridoUninit");
    DIZ_LOGI(ALGO_MASKREFINE, "tavrvAridoUninit E");
    if (gTavrvAridoParameter == nullptr) return 22;
    int rc = 0;
    if (gTavrvAridoParameter->tavrvAridoObj != nullptr) {
        rc = gTavrvAridoParameter->tavrvAridoObj->uninitAlgo(nullptr);
        if (rc == 0)
            gTavrvAridoParameter->isInited = 0;
        else
            DIZ_LOGE(ALGO_MASKREFINE, "failed to tavrvAridoUninit, rc: %d", rc);
    }
    DIZ_LOGI(ALGO_MASKREFINE, "tavrvAridoUninit X, isInited:%d", gTavrvAridoParameter->isInited);
    return rc;
}

// Prepares a record for a single-plane image: the chroma pointers are nulled, while Y and the
// sizes stay as the caller set them. The first argument is ignored.
int fillTavrvAridoImgData(void* /*data*/, void* record) {
    auto* image = static_cast<image_data_t*>(record);
    if (image == nullptr) return -1;
    image->U = nullptr;
    image->V = nullptr;
    image->imageFormat = 3;
    return 0;
}

// Describes the record's Y plane as a one-plane gray image without copying samples, so the image
// is valid only as long as the record's buffer. The width also serves as the stride: 640 x 480
// gives stride 640 and 307200 for each of the three sizes.
void fillMaskImageParams(void* record, Image* out) {
    const auto* image = static_cast<const image_data_t*>(record);
    const int32_t w = image->width, h = image->height;
    out->imageWidth = w;
    out->imageHeight = h;
    out->numPlane = 1;
    out->imageSize = w * h;
    out->imageBufferSize = w * h;
    out->bufferType = 3;
    out->format = IMAGE_FORMAT_TYPE_GRAY;
    out->planes[0].width = w;
    out->planes[0].height = h;
    out->planes[0].stride = w;
    out->planes[0].scanline = h;
    out->planes[0].plane_size = w * h;
    out->planes[0].data = image->Y;
}

// Registers and initialises on demand, runs the library into a scratch plane and copies that over
// the mask on success. On any failure the mask's samples stay as they were, though its face boxes
// may already be halved.
int tavrvAridoProcess(void* request, void* record) {
    DIZTraceScope trace("tavrvAridoProcess");
    DIZ_LOGI(ALGO_MASKREFINE, "tavrvAridoProcess E");
    auto* data = static_cast<AlgoProcessData*>(request);
    auto* mask = static_cast<image_data_t*>(record);
    // Shared exit for errors: logs the code and hands it back, so every failing return leaves the
    // same final log line.
    auto fail = [](int code) {
        DIZ_LOGE(ALGO_MASKREFINE, "failed to do tavrvAridoProcess! rc: %d", code);
        return code;
    };
    if (data == nullptr || mask == nullptr || data->pLocalHDRMeta == nullptr || data->pLocalHDRMeta->valid == 0 ||
        data->pLocalHdrBokehInfo == nullptr)
        return fail(22);
    int rc = 0;
    if ((gTavrvAridoParameter == nullptr || gTavrvAridoParameter->tavrvAridoObj == nullptr) &&
        (rc = tavrvAridoRegister()) != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "tavrvAridoRegister fail! rc: %d", rc);
        return fail(rc);
    }
    // Bound only after registration, since tavrvAridoRegister frees and reallocates the record.
    // The uninit and init calls below change its fields but keep the allocation, so the reference
    // stays valid.
    TavrvAridoParameter& p = *gTavrvAridoParameter;
    // A changed master type needs a fresh init. With type 1 running and type 2 requested, the
    // uninit clears isInited, and the next check then initialises with 2.
    if (data->pLocalHdrBokehInfo->initMasterType != p.masterType && (rc = tavrvAridoUninit()) != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "tavrvAridoUninit fail! rc: %d", rc);
        return fail(rc);
    }
    if (p.isInited == 0 && (rc = tavrvAridoInit(data)) != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "tavrvAridoInit fail! rc: %d", rc);
        return fail(rc);
    }
    void* spot = data->spotlightInputBuffer;
    // A failed lock does not stop the run. The flag makes sure that only a lock really taken is
    // released, on the out-of-memory path as well as after processing.
    bool spotLocked = false;
    if (spot != nullptr) {
        DIZ_LOGD(ALGO_MASKREFINE, "tavrvAridoSetSpotLightImgs");
        DizBufferPlanes planes;
        spotLocked = camDizBufferLockPlanes(spot, &planes, 51, -1, params_list_t(1)) == 0;
    }
    // Widened to 64 bits before multiplying, so a large stride times scanline cannot overflow int.
    // A zero or negative product skips the allocation and ends in the out-of-memory branch.
    const int64_t bytes = int64_t(mask->stride) * mask->scanline;
    auto* plane = static_cast<uint8_t*>(
        bytes > 0 ? DIZMemTrace::Native::malloc(size_t(bytes), dizBaseName(__FILE__), __LINE__) : nullptr);
    if (plane == nullptr) {
        if (spotLocked) camDizBufferUnlock(spot, DizUnlockArg(), params_list_t(1));
        DIZ_LOGE(ALGO_MASKREFINE, "OOM");
        return fail(-1);
    }
    // The count comes with the record, so it is limited to 0..kBokehMaxFaces before it is used to
    // index meta.faces.
    const int faces = mask->meta.face_num < 0 ? 0 : mask->meta.face_num > kBokehMaxFaces ? kBokehMaxFaces
                                                                                           : mask->meta.face_num;
    for (int i = 0; i < faces; ++i) {
        int32_t* f = mask->meta.faces[i];
        // Halves all four values in the caller's own record, with integer division: 101 becomes
        // 50. The library sees the halved boxes through params.image, and running the same record
        // twice would halve them twice.
        for (int k = 0; k < 4; ++k) f[k] /= 2;
        DIZ_LOGD(ALGO_MASKREFINE, "face[%d]: %d, %d, %d, %d", i, f[0], f[1], f[2], f[3]);
    }
    Image input{};
    fillMaskImageParams(mask, &input);
    void* hardware = data->pLocalHDRMeta->bokehMaskBuffer;
    // The pointer itself, not the buffer it names, is stored in the image's reserved bytes; memcpy
    // is used because that area is untyped.
    std::memcpy(input.reserved160, &hardware, sizeof(hardware));
    InputImage inputs{&input, 1, 0};
    // A copy of the mask's record with only Y swapped, so output and input share one geometry
    // while the library writes to the scratch plane.
    image_data_t outRecord = *mask;
    outRecord.Y = plane;
    Image output{};
    fillMaskImageParams(&outRecord, &output);
    DualPortraitProcess params{};
    params.image = mask;
    params.seven = 7;
    rc = p.tavrvAridoObj->processImage(&inputs, &output, &params, nullptr, nullptr, TIME_PROCESS_NONE);
    // Unlocks before the result is looked at, so success and failure both release the buffer.
    if (spotLocked) camDizBufferUnlock(spot, DizUnlockArg(), params_list_t(1));
    if (rc == 0) std::memcpy(mask->Y, plane, size_t(bytes));
    DIZMemTrace::Native::free(plane, dizBaseName(__FILE__), __LINE__);
    if (rc != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "tavrvAridoEffect fail! rc: %d", rc);
        return fail(rc);
    }
    DIZ_LOGI(ALGO_MASKREFINE, "tavrvAridoProcess X");
    return 0;
}

}  // namespace android
