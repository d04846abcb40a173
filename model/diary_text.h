#pragma once
// Texts of the diary, and how they compare.
//
// A DiaryText is a view of UTF-8 bytes owned by the storage of its entry (see diary_entry.h),
// together with what is known of its normal form. Texts compare as Unicode: canonically
// equivalent texts are equal, and order is by code point of the NFC form. UTF-8 byte order is
// code-point order, so texts already in NFC (ASCII in particular, which is the common case for
// days and handles) compare with memcmp; only the rare other texts are normalised, and only
// when compared.
//
// The form may also be left undecided, as decoding leaves most texts: it is then found when
// a comparison or a hash needs it, and never for texts whose bytes are equal (equal bytes are
// equal texts, whatever their form). A text's form is a property of its bytes, so deciding it
// late changes no answer.

#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillnest {

enum class TextForm : std::uint8_t {
  Nfc,    // the bytes are in NFC (ASCII included): compare them as they are
  Other,  // normalise before comparing
};

// Whether `utf8` (valid UTF-8) is already in NFC. Fast for ASCII.
TextForm classifyText(std::string_view utf8);

// A view, like std::string_view: it owns none of its bytes, and is valid only while the
// storage that holds them lives (an entry's: keep the entry, or a copy of it, as long as its
// texts are used; DiaryEntry gives none from an entry about to go). Copying one copies the view.
class DiaryText {
 public:
  constexpr DiaryText() = default;
  constexpr DiaryText(const char* data, std::uint32_t size, TextForm form)
      : data_(data), size_(size), state_(form == TextForm::Nfc ? kNfc : kOther) {}
  // A text whose form is found when it is first needed.
  static constexpr DiaryText withFormUndecided(const char* data, std::uint32_t size) {
    DiaryText text(data, size, TextForm::Nfc);
    text.state_ = kUndecided;
    return text;
  }

  std::string_view utf8() const { return {data_, size_}; }
  std::size_t size() const { return size_; }
  bool isEmpty() const { return size_ == 0; }
  // Decided now when it was left undecided (a pass over the bytes, not kept).
  TextForm form() const {
    if (state_ == kUndecided) return classifyText(utf8());
    return state_ == kNfc ? TextForm::Nfc : TextForm::Other;
  }
  // The same text, with what is known of its form, at a copy of its bytes.
  DiaryText relocatedTo(const char* copy) const {
    DiaryText text = *this;
    text.data_ = copy;
    text.internNumber_ = 0;
    return text;
  }
  // Decoding keeps one copy of each distinct day and author and numbers them from 1, in the
  // order they first appear in the feed: this copy's number, or 0. Each entry keeps the
  // numbers of its day and author (DiaryEntry::dayNumber()); the copies of another feed have
  // the same numbers.
  std::uint16_t internNumber() const { return internNumber_; }
  DiaryText withInternNumber(std::uint16_t number) const {
    DiaryText text = *this;
    text.internNumber_ = number;
    return text;
  }
  QString toQString() const { return QString::fromUtf8(data_, static_cast<qsizetype>(size_)); }

  friend bool operator==(DiaryText a, DiaryText b) {
    if (a.utf8() == b.utf8()) return true;
    if (a.state_ == kNfc && b.state_ == kNfc) [[likely]]
      return false;
    return compareSlow(a, b) == 0;
  }
  friend std::strong_ordering operator<=>(DiaryText a, DiaryText b) { return compare(a, b) <=> 0; }

  // Negative, zero or positive, as Unicode code-point order of the NFC forms.
  static int compare(DiaryText a, DiaryText b) {
    if (a.state_ == kNfc && b.state_ == kNfc) [[likely]] {
      return a.utf8().compare(b.utf8());
    }
    return compareSlow(a, b);
  }

  // Agrees with equality: canonically equivalent texts hash alike.
  std::size_t hash() const;

 private:
  enum State : std::uint8_t { kNfc, kOther, kUndecided };

  static int compareSlow(DiaryText a, DiaryText b);

  const char* data_ = "";
  std::uint32_t size_ = 0;
  State state_ = kNfc;
  std::uint16_t internNumber_ = 0;
};

}  // namespace quillnest
