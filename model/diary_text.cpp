/*
 * Normalises texts not marked as NFC whenever they are compared or hashed, keeping no result
 * between calls.
 */
#include "model/diary_text.h"

#include "model/json/text_classification.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <functional>

namespace quillnest {
namespace {

// The NFC form of `utf8` (valid UTF-8).
std::string toNfc(std::string_view utf8) {
  std::string result;
  result.reserve(utf8.size());
  icu::StringByteSink<std::string> sink(&result);
  UErrorCode status = U_ZERO_ERROR;
  nfcNormalizer().normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())),
                                sink, nullptr, status);
  if (U_FAILURE(status)) return std::string(utf8);
  return result;
}

}  // namespace

int DiaryText::compareSlow(DiaryText a, DiaryText b) {
  std::string leftNfc, rightNfc;
  std::string_view left = a.utf8(), right = b.utf8();
  // The normalised copy goes into leftNfc and `left` then views that string; a view of toNfc's
  // temporary would dangle.
  if (a.form_ != TextForm::Nfc) left = leftNfc = toNfc(left);
  if (b.form_ != TextForm::Nfc) right = rightNfc = toNfc(right);
  return left.compare(right);
}

std::size_t DiaryText::hash() const {
  // std::hash gives the same value for a string and a string_view of equal characters, so both
  // branches agree.
  if (form_ == TextForm::Nfc) return std::hash<std::string_view>{}(utf8());
  return std::hash<std::string>{}(toNfc(utf8()));
}

}  // namespace quillnest
