/*
 * Walks two decoded entry lists in step and stops at the first mismatch, which it reports as text.
 * Both public overloads go through the one compare template, and the type of the other decoder's
 * strings picks the overload of same. Texts are compared as UTF-8 bytes, with no normalisation or
 * case folding.
 */
#include "bench/feed_equality.h"

#include <string_view>

namespace quillnest::bench {
namespace {

bool same(DiaryText ours, const QString& theirs) {
  const QByteArray utf8 = theirs.toUtf8();
  return ours.utf8() == std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
bool same(DiaryText ours, const std::string& theirs) { return ours.utf8() == theirs; }

template <class List>
bool sameList(const DiaryTextList& ours, const List& theirs) {
  // Lengths are settled first, so the index below stays inside both lists. Order counts: [a, b]
  // and [b, a] differ.
  if (ours.size() != static_cast<std::size_t>(theirs.size())) return false;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (!same(ours[i], theirs[static_cast<decltype(theirs.size())>(i)])) return false;
  }
  return true;
}

template <class Entries>
std::string compare(const std::vector<DiaryEntry>& ours, const Entries& theirs) {
  if (ours.size() != static_cast<std::size_t>(theirs.size())) {
    return "entry counts differ: " + std::to_string(ours.size()) + " and " +
           std::to_string(theirs.size());
  }
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const DiaryEntry& a = ours[i];
    const auto& b = theirs[static_cast<decltype(theirs.size())>(i)];
    const char* field = nullptr;
    if (!same(a.id(), b.id))
      field = "id";
    else if (!same(a.author(), b.author))
      field = "author";
    else if (!same(a.date(), b.date))
      field = "date";
    else if (!same(a.title(), b.title))
      field = "title";
    else if (!sameList(a.done(), b.done))
      field = "done";
    else if (!sameList(a.problems(), b.problems))
      field = "problems";
    else if (!same(a.body(), b.body))
      field = "body";
    // Entries are counted from one: a title mismatch at i = 0 gives "entry 1 differs in title",
    // even if the body differs too.
    if (field) return "entry " + std::to_string(i + 1) + " differs in " + field;
  }
  return {};
}

}  // namespace

std::string differenceFrom(const std::vector<DiaryEntry>& ours, const QtDiaryFeed& theirs) {
  return compare(ours, theirs.entries);
}

std::string differenceFrom(const std::vector<DiaryEntry>& ours, const StdDiaryFeed& theirs) {
  return compare(ours, theirs.entries);
}

}  // namespace quillnest::bench
