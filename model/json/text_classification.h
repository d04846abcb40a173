#pragma once
// Telling whether a text is already in NFC (see model/diary_text.h), fast enough to do for any
// text that is compared or hashed.
//
// A text is in NFC when every code point of it is "inert" for NFC (left alone, and never
// interacting with a neighbour): ASCII, the CJK ideographs and punctuation, emoji and most
// else that feeds hold. Which code points are inert is asked of ICU once; the common ranges
// are then passed 16 bytes at a time without decoding. A text with anything else asks ICU.

#include "model/diary_text.h"

#include <unicode/normalizer2.h>

#include <string_view>

namespace quillnest {

// ICU's NFC normaliser, shared by classification and comparison.
const icu::Normalizer2& nfcNormalizer();

}  // namespace quillnest
