// Clarity statistics of an 8-bit grey plane: a separable Gaussian blur into floats (0..1), the
// gradient energies of the source and of the blurred copy, and seven statistics built from their
// sums. Plain functions without state; any thread may run them on its own images.
#pragma once

#include <vector>

struct STAT_RESULT {
    float grad_blur_sum;
    float grad_ground_sum;
    float grad_ground_sum_filt;
    float highGrad_sum;
    float highGrad_ratio;
    float highGrad_per;
    float filtGrad_ratio;
};

// 0: pad with the border value; any other: replicate the edge pixel.
enum BORDER_TYPE { BORDER_CONSTANT_VALUE = 0, BORDER_REPLICATE_EDGE = 1 };

void getGaussianKernel1D(float* kernel, int n, float sigma);
void getGaussianKernel1D_Half(float* kernel, int n, float sigma);
int GaussianBlur_8U1_1D_H(int ksize, unsigned char* src, float* dst, float* kernel, int width, int rows,
                          BORDER_TYPE border, unsigned char borderValue, int srcStride, int dstStride);
void columnFilter(float** rows, float* dst, float* kernel, int ksize, int width, int count, int dstStride);
int GaussianBlur_in_8U1_out_float(unsigned char* src, float* dst, int ksizeX, int ksizeY, float sigmaX, float sigmaY,
                                  int width, int height, BORDER_TYPE border, unsigned char borderValue, int srcStride,
                                  int dstStride);
// Gradient energies of the interior (border b: rows and columns b .. size - b - 2) written over
// the front of img; the count written. A border below 1 or an empty interior writes nothing.
int Diffxy_float(float* img, int width, int height, int border);
// All energies into all, those above 650 into above; the two counts.
std::vector<int> Diffxy_uchar(unsigned int* all, unsigned int* above, unsigned char* src, int width, int height,
                              int stride, int border);
float Sum_float(float* values, int n);
float Sum_uint_cpu(unsigned int* values, int n);
float Sum_uint(unsigned int* values, int n);
int CalculateResult(STAT_RESULT* res, float* blurred, unsigned char* src, int width, int height, int stride,
                    int border);
