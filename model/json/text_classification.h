#pragma once
// Telling, once per text, whether it is already in NFC (see model/diary_text.h), fast enough to do
// for every text of a feed as it is decoded.
//
// A text is in NFC when every code point of it is "inert" for NFC (left alone, and never
// interacting with a neighbour): ASCII, the CJK ideographs and punctuation, emoji and most
// else that feeds hold. Which code points are inert is asked of ICU once; the common ranges
// are then passed 16 bytes at a time without decoding. A text with anything else asks ICU.

#include "model/diary_text.h"

#include <unicode/normalizer2.h>

#include <string_view>

namespace quillnest {

// What stands between the quotes of a JSON string (valid UTF-8, as simdjson's indexer
// ensures): whether it holds escapes, and if not, the form of the text that it is. With
// escapes the text is only known once they are undone; `form` is then meaningless.
struct JsonStringScan {
  bool escaped;
  TextForm form;
};
JsonStringScan scanJsonString(std::string_view raw);
// The same, for a string that at least 16 readable bytes follow (one inside a JSON body with
// simdjson's padding after it): quicker for short strings.
JsonStringScan scanPaddedJsonString(std::string_view raw);

// ICU's NFC normaliser, shared by classification and comparison.
const icu::Normalizer2& nfcNormalizer();

}  // namespace quillnest
