// The document library's C++ interface: its image handle, quadrilateral and vertex list, and the
// entry points' types. Shared by the document capture and the library's stand-in; both sides must
// be built with the same C++ runtime (the image body is held in a std::shared_ptr).
#pragma once

#include <cstdint>
#include <memory>

enum ImgChOrder : int32_t { IMG_CH_ORDER_BGR = 2 };

template <typename T>
class SimpleImage {
public:
    struct Imp {
        int32_t rows = 0;
        int32_t cols = 0;
        int32_t channels = 3;
        int32_t rowBytes = 0;  // cols x 3
        ImgChOrder order = IMG_CH_ORDER_BGR;
        T* data = nullptr;
        bool ownsData = false;
        ~Imp() {
            if (ownsData) delete[] data;
        }
    };

    SimpleImage() = default;
    // Always 3 channels in B, G, R order, rows x cols x 3 owned zeroed bytes; the last two
    // arguments are not read.
    SimpleImage(int rows, int cols, int = 3, ImgChOrder = IMG_CH_ORDER_BGR) : imp(std::make_shared<Imp>()) {
        imp->rows = rows;
        imp->cols = cols;
        imp->rowBytes = cols * 3;
        imp->data = new T[size_t(rows > 0 ? rows : 0) * size_t(cols > 0 ? cols : 0) * 3]();
        imp->ownsData = true;
    }
    // A handle over rows x cols x 3 bytes that stay the caller's.
    static SimpleImage wrap(T* data, int rows, int cols) {
        SimpleImage image;
        image.imp = std::make_shared<Imp>();
        image.imp->rows = rows;
        image.imp->cols = cols;
        image.imp->rowBytes = cols * 3;
        image.imp->data = data;
        return image;
    }
    bool empty() const { return imp == nullptr || imp->data == nullptr; }
    int rows() const { return imp != nullptr ? imp->rows : 0; }
    int cols() const { return imp != nullptr ? imp->cols : 0; }
    int channels() const { return imp != nullptr ? imp->channels : 0; }
    T* data() const { return imp != nullptr ? imp->data : nullptr; }

    std::shared_ptr<Imp> imp;
};

namespace xsdk {
// Made by the library; deleted by the caller through its virtual destructor.
class Quadrilateral {
public:
    virtual ~Quadrilateral() = default;
};
}  // namespace xsdk

struct ptsPoint {
    float x;
    float y;
};

// A vertex list made by the library with malloc: the caller frees pts, then the record.
struct ptsArr {
    int32_t count;
    ptsPoint* pts;
};

using SuperTextImage = SimpleImage<unsigned char>;

namespace supertextsdk {
using InitFn = int (*)(unsigned char* model, int size, int flag);
using FindFn = int (*)(SuperTextImage& image, xsdk::Quadrilateral* quad);
using QuadrilateralFn = xsdk::Quadrilateral* (*)();
using VerticesFn = ptsArr* (*)(xsdk::Quadrilateral* quad);
using QuadrilateralParaFn = xsdk::Quadrilateral* (*)(ptsPoint p0, ptsPoint p1, ptsPoint p2, ptsPoint p3);
using RectifyQuadFn = int (*)(SuperTextImage& image, xsdk::Quadrilateral* quad, SuperTextImage& page);
using CreateAndEnhanceFn = int (*)(int type, SuperTextImage& page, SuperTextImage& enhanced);
using BGR2YUV420SPFn = int (*)(unsigned char* bgr, int cols, int rows, unsigned char* nv21, int order);
using YUV420SP2BGRFn = int (*)(unsigned char* nv21, int width, int height, int stride, int scanline,
                               unsigned char* bgr, int order);
using SetParamsFn = void (*)(const char* name, const char* value);
using GetParamsFn = int (*)(const char* name, char* value, int size);
}  // namespace supertextsdk
