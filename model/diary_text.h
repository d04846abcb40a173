#pragma once
// Texts of the diary, and how they compare.
//
// A DiaryText is a view of UTF-8 bytes owned by the storage of its entry (see diary_entry.h),
// together with what is known of its normal form. Texts compare as Unicode: canonically
// equivalent texts are equal, and order is by code point of the NFC form. UTF-8 byte order is
// code-point order, so texts already in NFC (ASCII in particular, which is the common case for
// days and handles) compare with memcmp; only the rare other texts are normalised, and only
// when compared.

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

class DiaryText {
 public:
  constexpr DiaryText() = default;
  constexpr DiaryText(const char* data, std::uint32_t size, TextForm form)
      : data_(data), size_(size), form_(form) {}

  std::string_view utf8() const { return {data_, size_}; }
  std::size_t size() const { return size_; }
  bool isEmpty() const { return size_ == 0; }
  TextForm form() const { return form_; }
  QString toQString() const { return QString::fromUtf8(data_, static_cast<qsizetype>(size_)); }

  friend bool operator==(DiaryText a, DiaryText b) { return compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(DiaryText a, DiaryText b) { return compare(a, b) <=> 0; }

  // Negative, zero or positive, as Unicode code-point order of the NFC forms.
  static int compare(DiaryText a, DiaryText b) {
    if (a.form_ == TextForm::Nfc && b.form_ == TextForm::Nfc) [[likely]] {
      return a.utf8().compare(b.utf8());
    }
    return compareSlow(a, b);
  }

  // Agrees with equality: canonically equivalent texts hash alike.
  std::size_t hash() const;

 private:
  static int compareSlow(DiaryText a, DiaryText b);

  const char* data_ = "";
  std::uint32_t size_ = 0;
  TextForm form_ = TextForm::Nfc;
};

}  // namespace quillnest
