#pragma once
// The processor's own kernels behind the scans of the decoder's texts: the normal-form check
// (text_classification.cpp) and the search for escapes (json_string_scan.h). Each looks at 16
// bytes at once and gives a bit for each of them, the lowest for the first byte; each
// processor's kernels are small functions side by side here. Where there are none,
// kBlockKernels is false and the scans go byte by byte.

#if defined(__SSE2__)
#include <emmintrin.h>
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
#else
inline constexpr bool kBlockKernels = false;
inline unsigned needingLook(const unsigned char*) { return 0; }
inline unsigned backslashes(const unsigned char*) { return 0; }
#endif

}  // namespace quillnest::blocks
