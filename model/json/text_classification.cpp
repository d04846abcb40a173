#include "model/json/text_classification.h"

#include "model/json/block_kernels.h"

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace quillnest {
namespace {

// The code points that NFC leaves alone and that never interact with a neighbour (ICU's
// "inert"): a text made of them only is in NFC. Asked of ICU once, for the three planes where
// texts live; the rare code points above them ask ICU each time.
class InertCodePoints {
 public:
  static constexpr char32_t kCovered = 0x30000;

  InertCodePoints() : bits_(kCovered / 64, 0) {
    const icu::Normalizer2& normalizer = nfcNormalizer();
    for (char32_t c = 0; c < kCovered; ++c) {
      if (normalizer.isInert(static_cast<UChar32>(c))) {
        bits_[c / 64] |= std::uint64_t{1} << (c % 64);
      }
    }
    // A three-byte lead fixes the top four bits of its code point: when all code points
    // behind it are inert, its characters need no decoding.
    for (unsigned lead = 0xe0; lead < 0xf0; ++lead) {
      const char32_t first = std::max<char32_t>(char32_t(lead & 0x0f) << 12, 0x800);
      const char32_t last = (char32_t(lead & 0x0f) << 12) | 0xfff;
      bool all = true;
      for (char32_t c = first; c <= last && all; ++c) {
        if (c < 0xd800 || c > 0xdfff) all = has(c);  // surrogates never come out of UTF-8
      }
      wholeLead_[lead] = all;
    }
    // What 16-byte blocks pass without a look, when ICU agrees that all of it is inert: the
    // ideographs U+4000 to U+9FFF (leads 0xE4 to 0xE9), the full-width punctuation
    // U+FF00 to U+FF3F (0xEF 0xBC), the CJK punctuation U+3000 to U+3029 (0xE3 0x80 0x80 to
    // 0xA9) and the emoji plane U+1F000 to U+1FFFF (0xF0 0x9F).
    blocksPass_ = allHave(0x4000, 0x9fff) && allHave(0xff00, 0xff3f) && allHave(0x3000, 0x3029) &&
                  allHave(0x1f000, 0x1ffff);
  }

  bool allHave(char32_t first, char32_t last) const {
    for (char32_t c = first; c <= last; ++c) {
      if (!has(c)) return false;
    }
    return true;
  }

  bool has(char32_t c) const {
    if (c < kCovered) return (bits_[c / 64] >> (c % 64)) & 1;
    return nfcNormalizer().isInert(static_cast<UChar32>(c));
  }
  bool wholeLead(unsigned char lead) const { return wholeLead_[lead]; }
  bool blocksPass() const { return blocksPass_; }

 private:
  std::vector<std::uint64_t> bits_;
  std::array<bool, 256> wholeLead_{};
  bool blocksPass_ = false;
};

const InertCodePoints& inertCodePoints() {
  static const InertCodePoints table;
  return table;
}

// Whether the character whose lead byte is at `p` is inert; false as well when it is cut off
// by `end` or its lead is not one of UTF-8.
[[gnu::always_inline]] inline bool characterIsInert(const InertCodePoints& inert,
                                                    const unsigned char* p,
                                                    const unsigned char* end) {
  const unsigned char lead = *p;
  if (lead >= 0xe0 && lead < 0xf0) {
    if (end - p < 3) return false;
    return inert.wholeLead(lead) || inert.has((char32_t(lead & 0x0f) << 12) |
                                              (char32_t(p[1] & 0x3f) << 6) | char32_t(p[2] & 0x3f));
  }
  if (lead >= 0xc2 && lead < 0xe0) {
    return end - p >= 2 && inert.has((char32_t(lead & 0x1f) << 6) | char32_t(p[1] & 0x3f));
  }
  if (lead >= 0xf0 && lead < 0xf5) {
    return end - p >= 4 && inert.has((char32_t(lead & 0x07) << 18) | (char32_t(p[1] & 0x3f) << 12) |
                                     (char32_t(p[2] & 0x3f) << 6) | char32_t(p[3] & 0x3f));
  }
  return false;
}

// Whether every code point of the UTF-8 text `utf8` is inert. Only lead bytes are looked at:
// ASCII and continuation bytes pass, and so do the leads of the ranges that blocks pass, which
// are inert whatever follows them.
bool allInert(std::string_view utf8) {
  const InertCodePoints& inert = inertCodePoints();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  if (blocks::kBlockKernels && inert.blocksPass()) {
    for (; end - p >= 18; p += 16) {
      for (unsigned look = blocks::needingLook(p); look != 0; look &= look - 1) {
        if (!characterIsInert(inert, p + __builtin_ctz(look), end)) return false;
      }
    }
  }
  for (; p < end; ++p) {
    if (*p >= 0xc0 && !inert.wholeLead(*p) && !characterIsInert(inert, p, end)) return false;
  }
  return true;
}

TextForm formByIcu(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const bool normalized = nfcNormalizer().isNormalizedUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), status);
  return U_SUCCESS(status) && normalized ? TextForm::Nfc : TextForm::Other;
}

}  // namespace

TextForm classifyText(std::string_view utf8) {
  return allInert(utf8) ? TextForm::Nfc : formByIcu(utf8);
}

const icu::Normalizer2& nfcNormalizer() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  // The NFC data are built into ICU's common library; without them nothing here can work.
  if (U_FAILURE(status) || normalizer == nullptr) std::abort();
  return *normalizer;
}

}  // namespace quillnest
