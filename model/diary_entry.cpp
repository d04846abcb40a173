/*
 * Builds diary entries inside a text arena, and compares, hashes and copies them. A filled entry
 * is made by the constructor that takes storage: the texts are in the arena first, then the record
 * of views goes in beside them, and the entry's pointer keeps the whole arena alive. Entries
 * without a record read a shared empty one, so equality and hashing need no special case.
 */
#include "model/diary_entry.h"

#include "model/json/text_arena.h"

#include <algorithm>

namespace quillnest {
namespace {

std::size_t mix(std::size_t seed, std::size_t value) {
  // The 64-bit finaliser of MurmurHash3 over the running combination.
  std::uint64_t h = seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
  // A multiplication carries only upwards, so the shifts fold the high bits back into the low
  // ones.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

// The size goes in first to mark where a list ends: one item in done and none in problems mixes 1,
// item, 0, the other way round 0, 1, item.
std::size_t mixList(std::size_t seed, const DiaryTextList& list) {
  seed = mix(seed, list.size());
  for (DiaryText item : list) seed = mix(seed, item.hash());
  return seed;
}

// The list is only a span, so the array of views has to move into the arena too; the vector here
// ends with the call.
DiaryTextList copyList(TextArena& arena, const std::vector<std::string>& items) {
  std::vector<DiaryText> texts;
  texts.reserve(items.size());
  for (const auto& item : items) texts.push_back(arena.copyText(item));
  return DiaryTextList(arena.copyList(texts));
}

DiaryTextList copyList(TextArena& arena, const DiaryTextList& items) {
  std::vector<DiaryText> texts;
  texts.reserve(items.size());
  for (DiaryText item : items) texts.push_back(arena.copyText(item));
  return DiaryTextList(arena.copyList(texts));
}

// Counts the array of views, slack for aligning it, and the texts: with a 16-byte DiaryText
// aligned to 8, items of 3 and 5 bytes give 32 + 8 + 8 = 48.
std::size_t bytesOf(const DiaryTextList& list) {
  std::size_t bytes = list.size() * sizeof(DiaryText) + alignof(DiaryText);
  for (DiaryText item : list) bytes += item.size();
  return bytes;
}

std::vector<std::string> toStrings(const DiaryTextList& list) {
  std::vector<std::string> result;
  result.reserve(list.size());
  for (DiaryText item : list) result.emplace_back(item.utf8());
  return result;
}

}  // namespace

bool operator==(const DiaryTextList& a, const DiaryTextList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

const DiaryEntry::Stored DiaryEntry::kEmpty{};

// The aliasing form of shared_ptr points at the record but counts as an owner of the arena, so the
// views stay valid for as long as the entry holds it.
DiaryEntry::DiaryEntry(const std::shared_ptr<TextArena>& storage, DiaryText id, DiaryText author,
                       DiaryText date, DiaryText title, DiaryTextList done, DiaryTextList problems,
                       DiaryText body)
    : stored_(storage, storage->copyValue(Stored{id, author, date, title, done, problems, body})),
      dayNumber_(date.internNumber()),
      authorNumber_(author.internNumber()) {}

DiaryEntry::DiaryEntry(const DiaryEntryFields& fields) {
  auto arena = std::make_shared<TextArena>();
  const DiaryText id = arena->copyText(fields.id);
  const DiaryText author = arena->copyText(fields.author);
  const DiaryText date = arena->copyText(fields.date);
  const DiaryText title = arena->copyText(fields.title);
  const DiaryTextList done = copyList(*arena, fields.done);
  const DiaryTextList problems = copyList(*arena, fields.problems);
  const DiaryText body = arena->copyText(fields.body);
  *this = DiaryEntry(arena, id, author, date, title, done, problems, body);
}

DiaryEntryFields DiaryEntry::fields() const {
  const Stored& f = stored();
  return {std::string(f.id.utf8()),   std::string(f.author.utf8()),
          std::string(f.date.utf8()), std::string(f.title.utf8()),
          toStrings(f.done),          toStrings(f.problems),
          std::string(f.body.utf8())};
}

DiaryEntry DiaryEntry::withOwnStorage() const {
  if (!stored_) return {};
  const Stored& f = *stored_;
  // Room for everything, alignment included, so that the arena takes one block.
  const std::size_t bytes = sizeof(Stored) + alignof(Stored) + f.id.size() + f.author.size() +
                            f.date.size() + f.title.size() + f.body.size() + bytesOf(f.done) +
                            bytesOf(f.problems);
  auto arena = std::make_shared<TextArena>(bytes);
  const auto copy = [&arena](DiaryText text) { return arena->copyText(text); };
  return DiaryEntry(arena, copy(f.id), copy(f.author), copy(f.date), copy(f.title),
                    copyList(*arena, f.done), copyList(*arena, f.problems), copy(f.body));
}

bool operator==(const DiaryEntry& a, const DiaryEntry& b) {
  const DiaryEntry::Stored& x = a.stored();
  const DiaryEntry::Stored& y = b.stored();
  // True for copies of one entry, and for two default ones, which both read kEmpty.
  if (&x == &y) return true;
  return x.id == y.id && x.author == y.author && x.date == y.date && x.title == y.title &&
         x.done == y.done && x.problems == y.problems && x.body == y.body;
}

// Covers the fields that equality compares, through text hashes that ignore the normal form, so
// equal entries hash alike.
std::size_t DiaryEntry::hash() const {
  const Stored& f = stored();
  std::size_t seed = 0;
  seed = mix(seed, f.id.hash());
  seed = mix(seed, f.author.hash());
  seed = mix(seed, f.date.hash());
  seed = mix(seed, f.title.hash());
  seed = mixList(seed, f.done);
  seed = mixList(seed, f.problems);
  seed = mix(seed, f.body.hash());
  return seed;
}

}  // namespace quillnest
