/*
 * Does the slower part of comparing and hashing texts: bytes are used as they are where that is
 * enough, and ICU normalises into a temporary string where it is not. Nothing is stored back in
 * the text, so a repeated call repeats the work.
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
  // When ICU reports an error, the original bytes stand in for the normalised ones.
  if (U_FAILURE(status)) return std::string(utf8);
  return result;
}

}  // namespace

int DiaryText::compareSlow(DiaryText a, DiaryText b) {
  std::string_view left = a.utf8(), right = b.utf8();
  // Equal bytes are equal texts: no form needs deciding for them.
  const int bytes = left.compare(right);
  if (bytes == 0) return 0;
  const bool leftNfc = a.form() == TextForm::Nfc, rightNfc = b.form() == TextForm::Nfc;
  if (leftNfc && rightNfc) return bytes;
  std::string leftCopy, rightCopy;
  // The copies own what the views now point to, so they must live until the compare below.
  if (!leftNfc) left = leftCopy = toNfc(left);
  if (!rightNfc) right = rightCopy = toNfc(right);
  return left.compare(right);
}

std::size_t DiaryText::hash() const {
  if (form() == TextForm::Nfc) return std::hash<std::string_view>{}(utf8());
  return std::hash<std::string>{}(toNfc(utf8()));
}

}  // namespace quillnest
