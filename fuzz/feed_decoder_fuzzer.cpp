// libFuzzer target: the feed decoder and the entry encoder, over any bytes.
//
// Whatever the bytes, decoding gives a whole feed or a failure with a one-line description;
// a decoded feed, written out again entry by entry, decodes to equal entries (and equal
// hashes) with the same "updated". The fast in-place walk and the thorough DOM decoder agree
// on every input: the same verdict and, byte for byte, the same entries, whose texts have the
// form that ICU finds (told 16 bytes at a time by the processor's kernels, SSE2 or NEON).
// Crashes, hangs and leaks are the sanitizers' and libFuzzer's to catch; a broken promise here
// aborts.

#include "harness/icu_forms.h"
#include "model/diary_entry.h"
#include "model/feed_decoder.h"
#include "model/feed_encoder.h"
#include "model/json/dom_feed_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

namespace {

using namespace quillnest;

[[noreturn]] void broken(const char* promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

bool isOneLine(const QString& text) {
  for (QChar c : text) {
    if (c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029') return false;
  }
  return true;
}

// Every text of `entry` has the form that ICU finds.
void checkForms(const DiaryEntry& entry) {
  for (const DiaryText text : textsOf(entry)) {
    if (text.form() != icuFormOf(text.utf8())) broken("a text has ICU's form");
  }
}

}  // namespace

// The two decoders must agree exactly: the fast one may never accept what the thorough one
// refuses, nor read a text differently.
void checkAgreement(const FeedDecodeResult& fast, const FeedDecodeResult& thorough) {
  const auto* a = std::get_if<DiaryResponse>(&fast);
  const auto* b = std::get_if<DiaryResponse>(&thorough);
  if ((a == nullptr) != (b == nullptr)) broken("the fast and the thorough decoder agree");
  if (a == nullptr) return;
  if (a->updated != b->updated || a->entries.size() != b->entries.size()) {
    broken("the fast and the thorough decoder read the same feed");
  }
  for (std::size_t i = 0; i < a->entries.size(); ++i) {
    const DiaryEntryFields x = a->entries[i].fields(), y = b->entries[i].fields();
    if (std::tie(x.id, x.author, x.date, x.title, x.done, x.problems, x.body) !=
        std::tie(y.id, y.author, y.date, y.title, y.done, y.problems, y.body)) {
      broken("the fast and the thorough decoder read the same bytes");
    }
    checkForms(a->entries[i]);
    checkForms(b->entries[i]);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  FeedDecodeResult decoded = decodeFeed(body);
  checkAgreement(decoded, decodeFeedWithDom(body));
  if (const auto* failure = std::get_if<FeedDecodeFailure>(&decoded)) {
    if (failure->description.isEmpty()) broken("a failure has a description");
    if (!isOneLine(failure->description)) broken("a failure's description is one line");
    return 0;
  }
  const DiaryResponse& feed = std::get<DiaryResponse>(decoded);

  const FeedDecodeResult again = decodeFeed(encodeFeed(feed));
  const auto* reread = std::get_if<DiaryResponse>(&again);
  if (!reread) broken("a decoded feed, encoded again, decodes");
  if (reread->entries.size() != feed.entries.size()) broken("as many entries again");
  for (std::size_t i = 0; i < feed.entries.size(); ++i) {
    if (!(reread->entries[i] == feed.entries[i])) broken("equal entries again");
    if (reread->entries[i].hash() != feed.entries[i].hash()) broken("equal hashes again");
    // One entry on its own, as navigation hands it on.
    const FeedDecodeResult single =
        decodeFeed(R"({"entries":[)" + encodeEntry(feed.entries[i]) + "]}");
    const auto* one = std::get_if<DiaryResponse>(&single);
    if (!one || one->entries.size() != 1 || !(one->entries[0] == feed.entries[i])) {
      broken("an encoded entry decodes to an equal entry");
    }
  }
  if (reread->updated != feed.updated) broken("the same \"updated\" again");
  return 0;
}
