// Benchmarks of the library's per-frame work; libyuv is the yardstick.
