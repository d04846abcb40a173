#include "model/diary_text.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <cstring>
#include <functional>

namespace quillnest {
namespace {

const icu::Normalizer2& nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  // The NFC data are built into ICU's common library; without them nothing here can work.
  if (U_FAILURE(status) || normalizer == nullptr) std::abort();
  return *normalizer;
}

bool isAscii(std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::uint64_t any = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    any |= word;
  }
  for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
  return (any & kHighBits) == 0;
}

}  // namespace

TextForm classifyText(std::string_view utf8) {
  if (isAscii(utf8)) return TextForm::Nfc;
  UErrorCode status = U_ZERO_ERROR;
  const bool normalized =
      nfc().isNormalizedUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())),
                             status);
  return U_SUCCESS(status) && normalized ? TextForm::Nfc : TextForm::Other;
}

std::string toNfc(std::string_view utf8) {
  std::string result;
  result.reserve(utf8.size());
  icu::StringByteSink<std::string> sink(&result);
  UErrorCode status = U_ZERO_ERROR;
  nfc().normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), sink,
                      nullptr, status);
  if (U_FAILURE(status)) return std::string(utf8);
  return result;
}

int DiaryText::compareSlow(DiaryText a, DiaryText b) {
  std::string leftNfc, rightNfc;
  std::string_view left = a.utf8(), right = b.utf8();
  if (a.form_ != TextForm::Nfc) left = leftNfc = toNfc(left);
  if (b.form_ != TextForm::Nfc) right = rightNfc = toNfc(right);
  return left.compare(right);
}

std::size_t DiaryText::hash() const {
  if (form_ == TextForm::Nfc) return std::hash<std::string_view>{}(utf8());
  return std::hash<std::string>{}(toNfc(utf8()));
}

}  // namespace quillnest
