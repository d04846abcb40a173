#pragma once
// The processor's own kernels behind the scans of the decoder's texts: the normal-form check
// (text_classification.cpp) and the search for escapes (json_string_scan.h). Each looks at 16
// bytes at once and gives a bit for each of them, the lowest for the first byte; each
// processor's kernels are small functions side by side here. Where there are none,
// kBlockKernels is false and the scans go byte by byte.

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>

#include <cstdint>
#endif

namespace quillnest::blocks {

#if defined(__SSE2__)
inline constexpr bool kBlockKernels = true;

// Of the 16 bytes at `p` (18 readable), a bit for each lead byte whose character needs a
// look: all but those of the CJK ideographs U+4000 to U+9FFF (leads 0xE4 to 0xE9), the
// full-width punctuation U+FF00 to U+FF3F (0xEF 0xBC), the CJK punctuation U+3000 to U+3029
// (0xE3 0x80 0x80 to 0xA9) and the emoji plane U+1F000 to U+1FFFF (0xF0 0x9F).
[[gnu::always_inline]] inline unsigned needingLook(const unsigned char* p) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
  // As signed bytes, the leads (0xC0 and up) are -64 to -1, 0xE4 to 0xE9 are -28 to -23, and
  // 0x80 to 0xA9 are -128 to -87.
  const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(first, _mm_set1_epi8(-65)),
                                     _mm_cmplt_epi8(first, _mm_setzero_si128()));
  const __m128i ideograph = _mm_and_si128(_mm_cmpgt_epi8(first, _mm_set1_epi8(-29)),
                                          _mm_cmplt_epi8(first, _mm_set1_epi8(-22)));
  const __m128i fullWidth = _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(-17)),    // 0xEF
                                          _mm_cmpeq_epi8(second, _mm_set1_epi8(-68)));  // 0xBC
  const __m128i cjkPunctuation =
      _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(-29)),     // 0xE3
                                  _mm_cmpeq_epi8(second, _mm_set1_epi8(-128))),  // 0x80
                    _mm_cmplt_epi8(third, _mm_set1_epi8(-86)));
  const __m128i emoji = _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(-16)),    // 0xF0
                                      _mm_cmpeq_epi8(second, _mm_set1_epi8(-97)));  // 0x9F
  const __m128i passes =
      _mm_or_si128(_mm_or_si128(ideograph, fullWidth), _mm_or_si128(cjkPunctuation, emoji));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(passes, lead)));
}

// A bit for each backslash among the 16 bytes at `p`.
[[gnu::always_inline]] inline unsigned backslashes(const unsigned char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
}
#elif defined(__aarch64__)
inline constexpr bool kBlockKernels = true;

// A bit for each byte of `all` that is all ones (a comparison's true). NEON has no movemask:
// each byte keeps the bit of its place in its half, and each half is added up.
[[gnu::always_inline]] inline unsigned bitsOf(uint8x16_t all) {
  constexpr std::uint8_t kPlaces[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t bits = vandq_u8(all, vld1q_u8(kPlaces));
  return unsigned{vaddv_u8(vget_low_u8(bits))} | unsigned{vaddv_u8(vget_high_u8(bits))} << 8;
}

// The SSE2 kernel's needingLook, in NEON's unsigned comparisons.
[[gnu::always_inline]] inline unsigned needingLook(const unsigned char* p) {
  const uint8x16_t first = vld1q_u8(p);
  const uint8x16_t second = vld1q_u8(p + 1);
  const uint8x16_t third = vld1q_u8(p + 2);
  const uint8x16_t lead = vcgeq_u8(first, vdupq_n_u8(0xc0));
  const uint8x16_t ideograph =
      vandq_u8(vcgeq_u8(first, vdupq_n_u8(0xe4)), vcleq_u8(first, vdupq_n_u8(0xe9)));
  const uint8x16_t fullWidth =
      vandq_u8(vceqq_u8(first, vdupq_n_u8(0xef)), vceqq_u8(second, vdupq_n_u8(0xbc)));
  // The third byte 0x80 to 0xA9: 0 to 0x29 once 0x80 is taken off.
  const uint8x16_t cjkPunctuation =
      vandq_u8(vandq_u8(vceqq_u8(first, vdupq_n_u8(0xe3)), vceqq_u8(second, vdupq_n_u8(0x80))),
               vcleq_u8(vsubq_u8(third, vdupq_n_u8(0x80)), vdupq_n_u8(0x29)));
  const uint8x16_t emoji =
      vandq_u8(vceqq_u8(first, vdupq_n_u8(0xf0)), vceqq_u8(second, vdupq_n_u8(0x9f)));
  const uint8x16_t passes =
      vorrq_u8(vorrq_u8(ideograph, fullWidth), vorrq_u8(cjkPunctuation, emoji));
  return bitsOf(vbicq_u8(lead, passes));
}

// A bit for each backslash among the 16 bytes at `p`.
[[gnu::always_inline]] inline unsigned backslashes(const unsigned char* p) {
  return bitsOf(vceqq_u8(vld1q_u8(p), vdupq_n_u8('\\')));
}
#else
inline constexpr bool kBlockKernels = false;
inline unsigned needingLook(const unsigned char*) { return 0; }
inline unsigned backslashes(const unsigned char*) { return 0; }
#endif

}  // namespace quillnest::blocks
