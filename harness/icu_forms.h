#pragma once
// ICU's own verdict on a text's normal form, which the decoders' quicker answers (blocks of
// bytes, ranges known to be inert, this processor's kernels) must always match; and the texts
// of an entry to hold to it. Header only, so that the fuzzers' build of their own takes it too.

#include "model/diary_entry.h"
#include "model/diary_text.h"

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillnest {

inline TextForm icuFormOf(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  const bool normalized = nfc->isNormalizedUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), status);
  return U_SUCCESS(status) && normalized ? TextForm::Nfc : TextForm::Other;
}

// Every text of `entry`: its fields, then the items of its two lists.
inline std::vector<DiaryText> textsOf(const DiaryEntry& entry) {
  std::vector<DiaryText> texts = {entry.id(), entry.author(), entry.date(), entry.title(),
                                  entry.body()};
  texts.insert(texts.end(), entry.done().begin(), entry.done().end());
  texts.insert(texts.end(), entry.problems().begin(), entry.problems().end());
  return texts;
}

}  // namespace quillnest
