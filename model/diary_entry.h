#pragma once
// The diary entry: one author's log of one day, exactly as the feed sends it.
//
// A plain value with seven fields, in this order: id, author, date, title, done, problems,
// body. The fields and their texts live in storage shared by the entries of one feed
// (json/text_arena.h), and an entry is a counted reference to its fields there: copying one costs a
// reference count, and sorting a feed moves 24 bytes per entry. Equality and hash cover all
// seven fields; the identity is `id`.

#include "model/diary_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillnest {

class TextArena;

// The items of a list field, in feed order; equal items are all kept.
class DiaryTextList {
 public:
  DiaryTextList() = default;
  explicit DiaryTextList(std::span<const DiaryText> items) : items_(items) {}

  std::size_t size() const { return items_.size(); }
  bool isEmpty() const { return items_.empty(); }
  DiaryText operator[](std::size_t index) const { return items_[index]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  friend bool operator==(const DiaryTextList& a, const DiaryTextList& b);

 private:
  std::span<const DiaryText> items_;
};

// The seven fields as owned standard strings: for building entries by hand (tests, previews).
struct DiaryEntryFields {
  std::string id;
  std::string author;
  std::string date;
  std::string title;
  std::vector<std::string> done;
  std::vector<std::string> problems;
  std::string body;
};

class DiaryEntry {
 public:
  // Seven empty fields.
  DiaryEntry() = default;
  // An entry owning a copy of `fields`.
  explicit DiaryEntry(const DiaryEntryFields& fields);
  // An entry whose texts already live in `storage` (the decoders); its fields go there too.
  DiaryEntry(const std::shared_ptr<TextArena>& storage, DiaryText id, DiaryText author,
             DiaryText date, DiaryText title, DiaryTextList done, DiaryTextList problems,
             DiaryText body);

  // Views of the entry's storage (DiaryText, DiaryTextList): they stay valid as long as the
  // storage does, which this entry and its copies keep. Not given from an entry about to go
  // (a temporary, or one moved from), whose storage may go with it: keep a copy of the entry
  // as long as its texts are used.
  DiaryText id() const& { return stored().id; }
  DiaryText author() const& { return stored().author; }
  DiaryText date() const& { return stored().date; }
  DiaryText title() const& { return stored().title; }
  const DiaryTextList& done() const& { return stored().done; }
  const DiaryTextList& problems() const& { return stored().problems; }
  DiaryText body() const& { return stored().body; }
  DiaryText id() const&& = delete;
  DiaryText author() const&& = delete;
  DiaryText date() const&& = delete;
  DiaryText title() const&& = delete;
  const DiaryTextList& done() const&& = delete;
  const DiaryTextList& problems() const&& = delete;
  DiaryText body() const&& = delete;

  DiaryEntryFields fields() const;

  // The numbers that decoding gave this entry's day and author among the distinct days and
  // authors of its feed (DiaryText::internNumber()), 0 where it gave none. They are kept in the
  // entry itself, so that sorting and grouping can tell days and authors apart without reading
  // the fields, which lie all over the feed's storage; they mean the same only for entries
  // that share their storage.
  std::uint16_t dayNumber() const { return dayNumber_; }
  std::uint16_t authorNumber() const { return authorNumber_; }
  bool sharesStorageWith(const DiaryEntry& other) const {
    return !stored_.owner_before(other.stored_) && !other.stored_.owner_before(stored_);
  }

  // An equal entry whose fields and texts live in storage of its own, of just their size: it
  // keeps nothing of its feed alive. For holders whose lifetime nobody controls (the values
  // given to QML stay until its garbage collector runs), so that they keep one entry and not a
  // whole feed.
  DiaryEntry withOwnStorage() const;

  friend bool operator==(const DiaryEntry& a, const DiaryEntry& b);
  std::size_t hash() const;

 private:
  struct Stored {
    DiaryText id;
    DiaryText author;
    DiaryText date;
    DiaryText title;
    DiaryTextList done;
    DiaryTextList problems;
    DiaryText body;
  };
  static const Stored kEmpty;

  const Stored& stored() const { return stored_ ? *stored_ : kEmpty; }

  // Points into the storage and shares its ownership; empty for seven empty fields.
  std::shared_ptr<const Stored> stored_;
  std::uint16_t dayNumber_ = 0;
  std::uint16_t authorNumber_ = 0;
};

// The decoded feed. `updated` is read (and checked) but nothing uses it.
struct DiaryResponse {
  std::vector<DiaryEntry> entries;
  std::optional<std::string> updated;
};

}  // namespace quillnest

template <>
struct std::hash<quillnest::DiaryEntry> {
  std::size_t operator()(const quillnest::DiaryEntry& entry) const { return entry.hash(); }
};
