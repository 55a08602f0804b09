// Behaviour of libTZAlgoCamCaptureDualPortrait.so. Init journals the master type, its second
// word, the fallback byte, whether a progress callback came, the calibration size and the
// camera records' calibration and ISP sizes; set-parameters journals each payload by type with
// its fields (type 0: the OIS summary; type 6: each mask's geometry; "fail_seg_param" its
// answer). Commands 9 and 1 journal hybrid raw's result and the effect's inputs
// ("fail_effect_before" its answer); getParameters 5 and 6 give the blur-edit data. The gallery's
// settings 2 and 3 and its white list (command 8) are journalled ("fail_half_size",
// "fail_white_list" their answers). Command 0
// journals the depth map's inputs ("fail_depth" its answer); commands 3 and 4 the frame record's
// geometry (with "journal_frame_handle" also the image count and whether a buffer handle came). On the mask (and with command 5,
// "fail_effect" its answer), processing journals the parameter value and the faces of the record
// at byte 72 and writes the input's gray plane into the output, blurred (3 x 3 mean) outside
// those faces.
#include <cstdio>
#include <cstring>
#include <string>

#include "standin_algobase.h"
#include "standin_gray_blur.h"
#include "standin_rt.h"

int behave_dualInit(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* bytes = static_cast<const uint8_t*>(param);
    int32_t head[2];
    std::memcpy(head, bytes, sizeof(head));
    void* callback = nullptr;
    std::memcpy(&callback, bytes + 40, sizeof(callback));
    // The calibration record (pointer, size) and the two camera records (ten words each).
    const uint8_t* calib = nullptr;
    const int32_t* cameras = nullptr;
    std::memcpy(&calib, bytes + 16, sizeof(calib));
    std::memcpy(&cameras, bytes + 24, sizeof(cameras));
    uint32_t calibSize = 0;
    if (calib != nullptr) std::memcpy(&calibSize, calib + 8, sizeof(calibSize));
    standin_journal(standin_self(), "init masterType=%d second=%d fallback=%d callback=%d calib=%u master=%dx%d isp=%dx%d/%dx%d",
                    head[0], head[1], bytes[36], callback != nullptr, calibSize, cameras != nullptr ? cameras[0] : 0,
                    cameras != nullptr ? cameras[1] : 0, cameras != nullptr ? cameras[6] : 0,
                    cameras != nullptr ? cameras[7] : 0, cameras != nullptr ? cameras[16] : 0,
                    cameras != nullptr ? cameras[17] : 0);
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : -1;
}

namespace {

// Command 9: hybrid raw's first-stage result (the record at byte 56, the refocus block at 88).
int journalHandOff(const uint8_t* params) {
    const uint8_t* info = nullptr;
    const uint8_t* refocus = nullptr;
    std::memcpy(&info, params + 56, sizeof(info));
    std::memcpy(&refocus, params + 88, sizeof(refocus));
    if (info == nullptr || refocus == nullptr) return STANDIN_ALGO_BAD_PARAM;
    uint32_t frames = 0;
    int32_t evn = 0, remap[2] = {}, evValue[2] = {}, images[2] = {};
    float coeff = 0;
    const void* p010 = nullptr;
    std::memcpy(&frames, info, sizeof(frames));
    std::memcpy(remap, info + 24 + 28, sizeof(remap));
    std::memcpy(&evn, info + 168, sizeof(evn));
    std::memcpy(evValue, info + 172, sizeof(evValue));
    std::memcpy(&images[0], info + 168 + 16, sizeof(int32_t));
    std::memcpy(&images[1], info + 168 + 184, sizeof(int32_t));
    std::memcpy(&p010, info + 824, sizeof(p010));
    std::memcpy(&coeff, info + 864, sizeof(coeff));
    standin_journal(standin_self(),
                    "process command=9 valid=%u frames=%u remap=%dx%d evn=%d ev=%d,%d width=%d,%d p010=%d light=%u "
                    "coeff=%g pattern=%u%u%u%u",
                    info[8], frames, remap[0], remap[1], evn, evValue[0], evValue[1], images[0], images[1],
                    p010 != nullptr, info[832], coeff, info[856], info[857], info[858], info[859]);
    return 0;
}

// Command 1: the effect before beauty; image 1 is the frame, image 0 the spot-light image.
int journalEffect(const InputImage* in, const uint8_t* params) {
    const uint8_t* refocus = nullptr;
    const uint8_t* info = nullptr;
    uint32_t count = 0;
    std::memcpy(&count, params, sizeof(count));
    std::memcpy(&refocus, params + 88, sizeof(refocus));
    std::memcpy(&info, params + 56, sizeof(info));
    if (in == nullptr || in->image == nullptr || refocus == nullptr || info == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const uint8_t* landmarks = nullptr;
    std::memcpy(&landmarks, refocus + 88, sizeof(landmarks));
    int32_t faces = -1, firstPoint = 0;
    if (landmarks != nullptr) {
        std::memcpy(&faces, landmarks, sizeof(faces));
        std::memcpy(&firstPoint, landmarks + 4, sizeof(firstPoint));
    }
    const Image& spot = in->image[0];
    const Image& frame = in->image[1];
    // The frame's buffer handle rides in its last eight bytes: any byte set means one was handed.
    uint64_t handle = 0;
    std::memcpy(&handle, frame.reserved160, sizeof(handle));
    const int handed = handle != 0 ? 1 : 0;
    standin_journal(standin_self(),
                    "process command=1 images=%u count=%u spot=%dx%d format=%d frame=%dx%d buffer=%d faces=%d point=%d "
                    "hdr=%u hr=%u",
                    in->imageNum, count, spot.imageWidth, spot.imageHeight, spot.format, frame.imageWidth,
                    frame.imageHeight, handed, faces, firstPoint,
                    refocus[96], info[8]);
    return static_cast<int>(standin_control_int(standin_self(), "fail_effect_before", 0));
}

// Command 8: the gallery's white list (the record at byte 120: ISO, lux index, the image
// metadata's face count and object distance, shutter).
int journalWhiteList(const uint8_t* params) {
    const uint8_t* record = nullptr;
    std::memcpy(&record, params + 120, sizeof(record));
    if (record == nullptr) return STANDIN_ALGO_BAD_PARAM;
    int32_t iso = 0, faces = 0, distance = 0;
    float lux = 0, shutter = 0;
    std::memcpy(&iso, record, sizeof(iso));
    std::memcpy(&lux, record + 4, sizeof(lux));
    std::memcpy(&faces, record + 8, sizeof(faces));
    std::memcpy(&distance, record + 8 + 212, sizeof(distance));
    std::memcpy(&shutter, record + 224, sizeof(shutter));
    standin_journal(standin_self(), "process command=8 iso=%d lux=%g faces=%d distance=%d shutter=%g", iso, lux, faces,
                    distance, shutter);
    return static_cast<int>(standin_control_int(standin_self(), "fail_white_list", 0));
}

}  // namespace

namespace {

// Control "journal_images" 1: every image a process call receives (its first plane) and, for
// commands 3 and 4, the kept frame's record, as "image command<N> <role> width W height H stride
// S scanline L".
void journalImages(const InputImage* in, const Image* out, const uint8_t* params) {
    if (standin_control_int(standin_self(), "journal_images", 0) == 0) return;
    uint32_t command = 0;
    if (params != nullptr) std::memcpy(&command, params + 104, sizeof(command));
    auto line = [command](const char* role, int w, int h, int stride, int scanline) {
        standin_journal(standin_self(), "image command%u %s width %d height %d stride %d scanline %d", command, role, w,
                        h, stride, scanline);
    };
    // A list of count 0 whose image is set hands that one image.
    const uint32_t n = in == nullptr || in->image == nullptr ? 0 : (in->imageNum == 0 ? 1 : in->imageNum);
    for (uint32_t i = 0; i < n && i < 4; ++i) {
        const Image& m = in->image[i];
        const std::string role = "in" + std::to_string(i);
        line(role.c_str(), m.imageWidth, m.imageHeight, m.planes[0].stride, m.planes[0].scanline);
        standin_journal(standin_self(), "image command%u %s fd %d %d", command, role.c_str(), m.planes[0].fd, m.planes[1].fd);
    }
    if (out != nullptr) line("out", out->imageWidth, out->imageHeight, out->planes[0].stride, out->planes[0].scanline);
    const uint8_t* frame = nullptr;
    if (params != nullptr && (command == 3 || command == 4)) std::memcpy(&frame, params + (command == 3 ? 72 : 80), sizeof(frame));
    if (frame != nullptr) {
        int32_t g[4] = {};
        std::memcpy(g, frame + 220, sizeof(g));
        line("record", g[0], g[1], g[2], g[3]);
    }
}

}  // namespace

namespace {

// The depth map's records behind the stage record: depth input (iso, lux, shutter, lens shift of
// the master prefix), master and slave frame sizes, the extension's roll, the object count, which
// of the face-region and zoom records are set, and the mask image.
void journalDepthRecords(const uint8_t* p, const Image& mask) {
    auto at = [p](size_t offset) {
        const uint8_t* r = nullptr;
        std::memcpy(&r, p + offset, sizeof(r));
        return r;
    };
    const uint8_t* input = at(120);
    uint32_t iso = 0;
    float lux = 0, shutter = 0;
    float lens = 0;
    int32_t master[2] = {}, slave[2] = {}, roll = 0;
    std::memcpy(&iso, input, sizeof(iso));
    std::memcpy(&lux, input + 4, sizeof(lux));
    std::memcpy(&lens, input + 8 + 204, sizeof(lens));
    std::memcpy(&shutter, input + 224, sizeof(shutter));
    if (at(72) != nullptr) std::memcpy(master, at(72) + 220, sizeof(master));
    if (at(80) != nullptr) std::memcpy(slave, at(80) + 220, sizeof(slave));
    if (at(64) != nullptr) std::memcpy(&roll, at(64), sizeof(roll));
    const unsigned objects = at(40) != nullptr ? at(40)[8] : 0;
    standin_journal(standin_self(),
                    "depth records iso=%u lux=%g shutter=%g lens=%g master=%dx%d slave=%dx%d roll=%d objects=%u "
                    "regions=%d zoom=%d,%d mask format=%d stride=%d scanline=%d pixels=%d",
                    iso, lux, shutter, lens, master[0], master[1], slave[0], slave[1], roll, objects, at(48) != nullptr,
                    at(128) != nullptr, at(136) != nullptr, mask.format, mask.planes[0].stride, mask.planes[0].scanline,
                    mask.planes[0].data != nullptr);
}

}  // namespace

int behave_dualProcessImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra2;
    journalImages(in, out, static_cast<const uint8_t*>(extra1));
    if (extra1 != nullptr) {
        uint32_t command = 0;
        std::memcpy(&command, static_cast<const uint8_t*>(extra1) + 104, sizeof(command));
        if (command == 9) return journalHandOff(static_cast<const uint8_t*>(extra1));
        if (command == 1) return journalEffect(in, static_cast<const uint8_t*>(extra1));
        if (command == 8) return journalWhiteList(static_cast<const uint8_t*>(extra1));
    }
    if (in != nullptr && extra1 != nullptr) {
        // Commands 3 and 4 keep the master or auxiliary frame: the record's geometry is journalled.
        uint32_t command = 0;
        const uint8_t* frame = nullptr;
        std::memcpy(&command, static_cast<const uint8_t*>(extra1) + 104, sizeof(command));
        if (command == 3 || command == 4) {
            std::memcpy(&frame, static_cast<const uint8_t*>(extra1) + (command == 3 ? 72 : 80), sizeof(frame));
            if (frame == nullptr || in->image == nullptr) return STANDIN_ALGO_BAD_PARAM;
            int32_t geometry[5] = {};
            std::memcpy(geometry, frame + 216, sizeof(geometry));
            if (standin_control_int(standin_self(), "journal_frame_handle", 0) == 0) {
                standin_journal(standin_self(), "process command=%u format=%d size=%dx%d stride=%d scanline=%d image=%dx%d",
                                command, geometry[0], geometry[1], geometry[2], geometry[3], geometry[4],
                                in->image->imageWidth, in->image->imageHeight);
                return 0;
            }
            // Also the list's image count and whether the frame's buffer handle rides in the image.
            uint64_t handle = 0;
            std::memcpy(&handle, in->image->reserved160, sizeof(handle));
            standin_journal(standin_self(),
                            "process command=%u format=%d size=%dx%d stride=%d scanline=%d image=%dx%d count=%u buffer=%d",
                            command, geometry[0], geometry[1], geometry[2], geometry[3], geometry[4],
                            in->image->imageWidth, in->image->imageHeight, in->imageNum, handle != 0 ? 1 : 0);
            return 0;
        }
        if (command == 0) {
            // The depth map's inputs: sizes, gravity, the refocus block, the preview depth and the mask.
            const uint8_t* p = static_cast<const uint8_t*>(extra1);
            uint32_t size[2] = {}, hybrid = 0;
            float gravity[3] = {};
            const uint8_t* refocus = nullptr;
            const uint8_t* preview = nullptr;
            const void* depthInput = nullptr;
            std::memcpy(size, p + 4, sizeof(size));
            std::memcpy(gravity, p + 12, sizeof(gravity));
            std::memcpy(&refocus, p + 88, sizeof(refocus));
            std::memcpy(&preview, p + 96, sizeof(preview));
            std::memcpy(&depthInput, p + 120, sizeof(depthInput));
            std::memcpy(&hybrid, p + 144, sizeof(hybrid));
            if (refocus == nullptr || depthInput == nullptr) return STANDIN_ALGO_BAD_PARAM;
            int32_t rect[4] = {}, blur = 0, spot = 0;
            float curve = 0, previewScale = 0;
            uint32_t previewSize[2] = {};
            void* landmarks = nullptr;
            std::memcpy(rect, refocus, sizeof(rect));
            std::memcpy(&blur, refocus + 28, sizeof(blur));
            std::memcpy(&spot, refocus + 32, sizeof(spot));
            std::memcpy(&curve, refocus + 48, sizeof(curve));
            std::memcpy(&landmarks, refocus + 88, sizeof(landmarks));
            if (preview != nullptr) {
                std::memcpy(&previewScale, preview, sizeof(previewScale));
                std::memcpy(previewSize, preview + 8, sizeof(previewSize));
            }
            standin_journal(standin_self(),
                            "process command=0 depth=%ux%u gravity=%g,%g,%g focus=%d,%d,%d,%d valid=%u blur=%d curve=%g "
                            "spot=%d hybrid=%u preview=%ux%u scale=%g mask=%dx%d landmarks=%d",
                            size[0], size[1], gravity[0], gravity[1], gravity[2], rect[0], rect[1], rect[2], rect[3],
                            refocus[16], blur, curve, spot, hybrid, previewSize[0], previewSize[1], previewScale,
                            in->image->imageWidth, in->image->imageHeight, landmarks != nullptr);
            journalDepthRecords(p, *in->image);
            return static_cast<int>(standin_control_int(standin_self(), "fail_depth", 0));
        }
    }
    if (in == nullptr || in->image == nullptr || out == nullptr || extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* params = static_cast<const uint8_t*>(extra1);
    const uint8_t* record = nullptr;
    int32_t value = 0;
    std::memcpy(&record, params + 72, sizeof(record));
    std::memcpy(&value, params + 104, sizeof(value));
    // Command 5 (after beauty) hands its frame with an image count of 0.
    if (in->imageNum != 1 && !(value == 5 && in->imageNum == 0)) return STANDIN_ALGO_BAD_PARAM;
    if (value == 5) {
        const long long fail = standin_control_int(standin_self(), "fail_effect", 0);
        if (fail != 0) return static_cast<int>(fail);
    }
    if (record == nullptr) return STANDIN_ALGO_BAD_PARAM;
    int32_t faces = 0, rects[10][4] = {}, format = 0;
    std::memcpy(&faces, record, sizeof(faces));
    std::memcpy(rects, record + 4, sizeof(rects));
    std::memcpy(&format, record + 216, sizeof(format));
    if (faces < 0 || faces > 10) faces = 0;
    standin_journal(standin_self(), "process value=%d format=%d faces=%d first=%d,%d,%d,%d", value, format, faces,
                    rects[0][0], rects[0][1], rects[0][2], rects[0][3]);
    const Image& src = *in->image;
    // The gallery's images: orientation, format, planes, header word and size of input and output.
    if (value == 6 || value == 7)
        standin_journal(standin_self(), "image value=%d orientation=%d,%d format=%d,%d planes=%d,%d header=%d,%d size=%d,%d",
                        value, src.orientation, out->orientation, src.format, out->format, src.numPlane, out->numPlane,
                        src.bufferType, out->bufferType, src.imageSize, out->imageSize);
    if (value == 6 || value == 7) {
        // The gallery's refocus block: its blur intensity.
        const uint8_t* refocus = nullptr;
        int32_t blur = 0;
        std::memcpy(&refocus, params + 88, sizeof(refocus));
        if (refocus != nullptr) std::memcpy(&blur, refocus + 28, sizeof(blur));
        standin_journal(standin_self(), "refocus value=%d blur=%d", value, blur);
    }
    if (value == 7) {
        // The mask run: the input's hardware buffer (last field) and both size words.
        void *inBuffer = nullptr, *outBuffer = nullptr;
        std::memcpy(&inBuffer, src.reserved160, sizeof(inBuffer));
        std::memcpy(&outBuffer, out->reserved160, sizeof(outBuffer));
        standin_journal(standin_self(), "mask image bt=%d,%d info=%d,%d hardware=%p,%p", src.bufferType, out->bufferType,
                        src.imageSize, src.imageBufferSize, inBuffer, outBuffer);
        // Plane 0 of both masks (width x height, stride, scanline, size) and the other planes' sizes.
        auto planes = [](const Image& m) {
            char text[96];
            std::snprintf(text, sizeof(text), "%dx%d/%d/%d/%d others=%d", m.planes[0].width, m.planes[0].height,
                          m.planes[0].stride, m.planes[0].scanline, m.planes[0].plane_size,
                          m.planes[1].plane_size + m.planes[2].plane_size + m.planes[3].plane_size);
            return std::string(text);
        };
        standin_journal(standin_self(), "mask planes in=%s out=%s", planes(src).c_str(), planes(*out).c_str());
    }
    if (src.planes[0].data == nullptr || out->planes[0].data == nullptr || src.imageWidth != out->imageWidth ||
        src.imageHeight != out->imageHeight || src.imageWidth < 1 || src.imageHeight < 1)
        return STANDIN_ALGO_BAD_PARAM;
    auto inFace = [&](int x, int y) {
        for (int i = 0; i < faces; ++i)
            if (x >= rects[i][0] && x < rects[i][2] && y >= rects[i][1] && y < rects[i][3]) return true;
        return false;
    };
    standin_portrait::blurGray(src.planes[0].data, src.planes[0].stride, out->planes[0].data, out->planes[0].stride,
                               src.imageWidth, src.imageHeight, inFace);
    return 0;
}

// The query is an id and the payload's address; the payload's first word its type.
int behave_dualSetParameters(void* h, void* params) {
    (void)h;
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const uint8_t* payload = nullptr;
    std::memcpy(&payload, static_cast<const uint8_t*>(params) + 8, sizeof(payload));
    if (payload == nullptr) return STANDIN_ALGO_BAD_PARAM;
    auto u32 = [payload](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, payload + at, sizeof(v));
        return v;
    };
    auto ptr = [payload](size_t at) {
        const char* p = nullptr;
        std::memcpy(&p, payload + at, sizeof(p));
        return p;
    };
    const uint32_t type = u32(0);
    switch (type) {
        case 0: {
            // The OIS summary: valid flags, master hall, gyro, auxiliary hall, both z coefficients.
            const char* ois = ptr(8);
            if (ois == nullptr) return STANDIN_ALGO_BAD_PARAM;
            int32_t valid[2];
            float w[18];
            std::memcpy(valid, ois, sizeof(valid));
            std::memcpy(w, ois, sizeof(w));
            standin_journal(standin_self(), "param 0 dualOis=%d valid=%d,%d hall=%g,%g gyro=%g,%g,%g slave=%g,%g z=%g,%g",
                            static_cast<int32_t>(u32(16)), valid[0], valid[1], w[2], w[3], w[7], w[8], w[9], w[10],
                            w[11], w[6], w[14]);
            break;
        }
        case 1: {
            // The calibration record (pointer, size): its size, -1 without a record.
            const char* calib = ptr(24);
            uint32_t size = 0;
            if (calib != nullptr) std::memcpy(&size, calib + 8, sizeof(size));
            standin_journal(standin_self(), "param 1 caliType=%u calib=%lld", u32(20),
                            calib != nullptr ? static_cast<long long>(size) : -1LL);
            break;
        }
        case 2: {
            // The gallery's effect parameters: the record at byte 32 (camera extension, depth data
            // and its length, the format word).
            const char* data = ptr(32);
            if (data == nullptr) return STANDIN_ALGO_BAD_PARAM;
            const int32_t* ext = nullptr;
            uint32_t length = 0, format = 0;
            std::memcpy(&ext, data, sizeof(ext));
            std::memcpy(&length, data + 16, sizeof(length));
            std::memcpy(&format, data + 20, sizeof(format));
            float fnum = 0, shutter = 0;
            if (ext != nullptr) {
                std::memcpy(&fnum, ext + 1, sizeof(fnum));
                std::memcpy(&shutter, ext + 7, sizeof(shutter));
            }
            standin_journal(standin_self(), "param 2 roll=%d iso=%d depth=%u format=%u fnum=%g zoom=%d iso2=%d shutter=%g roi=%d",
                            ext != nullptr ? ext[0] : -1, ext != nullptr ? ext[4] : -1, length, format, fnum,
                            ext != nullptr ? ext[5] : -1, ext != nullptr ? ext[6] : -1, shutter,
                            ext != nullptr ? ext[8] : -1);
            break;
        }
        case 3: {
            standin_journal(standin_self(), "param 3 half=%u", static_cast<unsigned>(payload[40]));
            const long long fail = standin_control_int(standin_self(), "fail_half_size", 0);
            if (fail != 0) return static_cast<int>(fail);
            break;
        }
        case 5: standin_journal(standin_self(), "param 5 hint=%u", u32(44)); break;
        case 6: {
            // Segmentation masks: each image's geometry and the sum of its first row.
            const uint8_t* output = reinterpret_cast<const uint8_t*>(ptr(56));
            if (output == nullptr) return STANDIN_ALGO_BAD_PARAM;
            const uint8_t* list = nullptr;
            const char* title = nullptr;
            int32_t words[5] = {};
            std::memcpy(&list, output, sizeof(list));
            std::memcpy(words, output + 8, sizeof(words));
            std::memcpy(&title, output + 32, sizeof(title));
            const Image* images = nullptr;
            uint32_t count = 0;
            if (list != nullptr) {
                std::memcpy(&images, list, sizeof(images));
                std::memcpy(&count, list + 8, sizeof(count));
            }
            standin_journal(standin_self(), "param 6 paramsType=%u images=%u list=%s crop=%d,%d,%d,%d,%d title=%.40s",
                            u32(48), count, images != nullptr ? "set" : "null", words[0], words[1], words[2], words[3],
                            words[4], title != nullptr ? title : "-");
            for (uint32_t i = 0; images != nullptr && i < count; ++i) {
                const Image& m = images[i];
                unsigned sum = 0;
                for (int x = 0; m.planes[0].data != nullptr && x < m.imageWidth; ++x) sum += m.planes[0].data[x];
                standin_journal(standin_self(), "seg image %u %dx%d stride=%d scanline=%d row0=%u", i, m.imageWidth,
                                m.imageHeight, m.planes[0].stride, m.planes[0].scanline, sum);
            }
            const long long fail = standin_control_int(standin_self(), "fail_seg_param", 0);
            if (fail != 0) return static_cast<int>(fail);
            break;
        }
        case 7: {
            const char* title = ptr(72);
            standin_journal(standin_self(), "param 7 rtb=%d title=%.40s job=%d", static_cast<int32_t>(u32(64)),
                            title != nullptr ? title : "-", static_cast<int32_t>(u32(92)));
            break;
        }
        case 8: {
            const char* title = ptr(24);
            standin_journal(standin_self(), "param 8 title=%.40s", title != nullptr ? title : "-");
            break;
        }
        case 9: standin_journal(standin_self(), "param 9 request=%d", ptr(80) != nullptr); break;
        default: standin_journal(standin_self(), "param %u", type); break;
    }
    // The status a payload type answers: the control file's "param_status_<type>", else 0.
    const std::string status = "param_status_" + std::to_string(type);
    return static_cast<int>(standin_control_int(standin_self(), status.c_str(), 0));
}

// Blur-edit data: id 5 answers its size ("blur_edit_size", default 12) at byte 20; id 6 writes
// that many bytes (i * 7 + 3) into the buffer at byte 24 and their count at byte 32
// ("blur_edit_written" overrides the count).
int behave_dualGetParameters(void* h, void* params) {
    (void)h;
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    auto* q = static_cast<uint8_t*>(params);
    uint32_t id = 0;
    std::memcpy(&id, q, sizeof(id));
    const int32_t size = static_cast<int32_t>(standin_control_int(standin_self(), "blur_edit_size", 12));
    if (id == 5) {
        std::memcpy(q + 20, &size, sizeof(size));
        standin_journal(standin_self(), "get 5 size=%d", size);
        return 0;
    }
    if (id == 6) {
        uint8_t* buffer = nullptr;
        std::memcpy(&buffer, q + 24, sizeof(buffer));
        if (buffer == nullptr) return STANDIN_ALGO_BAD_PARAM;
        for (int32_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(i * 7 + 3);
        const int32_t written = static_cast<int32_t>(standin_control_int(standin_self(), "blur_edit_written", size));
        std::memcpy(q + 32, &written, sizeof(written));
        standin_journal(standin_self(), "get 6 written=%d", written);
        return static_cast<int>(standin_control_int(standin_self(), "fail_blur_edit", 0));
    }
    return STANDIN_ALGO_BAD_PARAM;
}
