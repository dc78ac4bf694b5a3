// SPDX-License-Identifier: MIT
// AVX2 forms of the resampler's loops (x86-64 only; chosen at run time).
#include "gdi/ResampleKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

// The whole block is compiled for AVX2 (lambdas included); only reached when the CPU has it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace platform::resample {
namespace {

// Vertical: 16 bytes at a time in 16-bit lanes. (p << 7) * w(Q14) with a rounding high
// multiply gives p * w in Q6, whose sum over all taps fits 16 bits for this kernel.
void Vertical(const uint8_t* const* rows, const int16_t* weights, int count, int begin, int end, uint8_t* out) {
    int i = begin;
    for (; i + 64 <= end; i += 64) {
        __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < count; ++k) {
            const __m256i w = _mm256_set1_epi16(weights[k]);
            const uint8_t* r = rows[k] + i;
            auto term = [&](int at) {
                __m256i p = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + at)));
                return _mm256_mulhrs_epi16(_mm256_slli_epi16(p, 7), w);
            };
            a0 = _mm256_adds_epi16(a0, term(0));
            a1 = _mm256_adds_epi16(a1, term(16));
            a2 = _mm256_adds_epi16(a2, term(32));
            a3 = _mm256_adds_epi16(a3, term(48));
        }
        const __m256i round = _mm256_set1_epi16(32);
        auto pack = [&](__m256i x, __m256i y) {
            x = _mm256_srai_epi16(_mm256_adds_epi16(x, round), 6);
            y = _mm256_srai_epi16(_mm256_adds_epi16(y, round), 6);
            return _mm256_permute4x64_epi64(_mm256_packus_epi16(x, y), 0xD8);
        };
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pack(a0, a1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 32), pack(a2, a3));
    }
    VerticalPlain(rows, weights, count, i, end, out);
}

// Horizontal: four taps per step. A byte shuffle puts two pixels' channels side by side
// ([b0 b1 g0 g1 r0 r1 x0 x1 | b2 b3 ...]); widened to 16 bits, a multiply-add with the
// paired weights sums two taps per channel in 32 bits.
template <int kBytes>
void HorizontalOf(const uint8_t* row, const int* start, const int16_t* weights, int taps, int outputs,
                  uint32_t* out) {
    const __m128i order = kBytes == 4 ? _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15)
                                      : _mm_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 6, 9, 7, 10, 8, 11, -1, -1);
    const __m256i pairLow = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i pairHigh = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    for (int x = 0; x < outputs; ++x) {
        const uint8_t* p = row + static_cast<ptrdiff_t>(start[x]) * kBytes;
        const int16_t* w = weights + static_cast<ptrdiff_t>(x) * taps;
        __m256i acc = _mm256_setzero_si256();
        int k = 0;
        for (; k + 8 <= taps; k += 8) {
            // Weights k..k+7 as four int32 pairs, spread over the two steps of four taps.
            __m256i pairs = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k)));
            __m256i px0 = _mm256_cvtepu8_epi16(
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * kBytes)), order));
            __m256i px1 = _mm256_cvtepu8_epi16(
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (k + 4) * kBytes)), order));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(px0, _mm256_permutevar8x32_epi32(pairs, pairLow)));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(px1, _mm256_permutevar8x32_epi32(pairs, pairHigh)));
        }
        if (k < taps) {  // one group of four left
            __m256i pairs = _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k)));
            __m256i px = _mm256_cvtepu8_epi16(
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * kBytes)), order));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(px, _mm256_permutevar8x32_epi32(pairs, pairLow)));
        }
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        sum = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(kOne / 2)), kWeightBits);
        sum = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
        out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(sum)) & 0xFFFFFF;
    }
}

void Horizontal(const uint8_t* row, int bytesPixel, const int* start, const int16_t* weights, int taps,
                int outputs, uint32_t* out) {
    if (bytesPixel == 4)
        HorizontalOf<4>(row, start, weights, taps, outputs, out);
    else
        HorizontalOf<3>(row, start, weights, taps, outputs, out);
}

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

VerticalFn VerticalAvx2() { return __builtin_cpu_supports("avx2") ? Vertical : nullptr; }
HorizontalFn HorizontalAvx2() { return __builtin_cpu_supports("avx2") ? Horizontal : nullptr; }

}  // namespace platform::resample

#else

namespace platform::resample {
VerticalFn VerticalAvx2() { return nullptr; }
HorizontalFn HorizontalAvx2() { return nullptr; }
}  // namespace platform::resample

#endif
