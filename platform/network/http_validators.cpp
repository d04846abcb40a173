#include "platform/network/http_validators.h"

#include <QDate>

#include <array>

namespace quillnest {
namespace {

constexpr std::array<const char*, 7> kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 7> kLongDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads `value` from its front, one piece at a time; any piece that does not fit spoils it.
class Reader {
 public:
  explicit Reader(QByteArrayView value) : rest_(value) {}

  bool literal(QByteArrayView text) {
    if (!rest_.startsWith(text)) return spoil();
    rest_ = rest_.sliced(text.size());
    return true;
  }
  // Exactly `count` digits, or, with `space`, a space in place of the first one.
  bool number(int count, int& out, bool space = false) {
    if (rest_.size() < count) return spoil();
    out = 0;
    for (int i = 0; i < count; ++i) {
      const char c = rest_[i];
      if (i == 0 && space && c == ' ') continue;
      if (c < '0' || c > '9') return spoil();
      out = out * 10 + (c - '0');
    }
    rest_ = rest_.sliced(count);
    return true;
  }
  // One of `names`; its index in `out`.
  template <std::size_t N>
  bool name(const std::array<const char*, N>& names, int& out) {
    for (std::size_t i = 0; i < N; ++i) {
      if (rest_.startsWith(QByteArrayView(names[i]))) {
        out = static_cast<int>(i);
        rest_ = rest_.sliced(qstrlen(names[i]));
        return true;
      }
    }
    return spoil();
  }
  bool time(int& hour, int& minute, int& second) {
    return number(2, hour) && literal(":") && number(2, minute) && literal(":") &&
           number(2, second) && hour < 24 && minute < 60 && second <= 60;
  }
  bool atEnd() const { return ok_ && rest_.isEmpty(); }

 private:
  bool spoil() {
    ok_ = false;
    rest_ = {};
    return false;
  }
  QByteArrayView rest_;
  bool ok_ = true;
};

// Whether the day and its name agree with the calendar (RFC 9110 asks senders for the right
// name; a date of another day is no date of the answer).
bool isDay(int year, int month, int day, int weekday) {
  const QDate date(year, month + 1, day);
  return date.isValid() && date.dayOfWeek() == weekday + 1;
}

bool isFixdate(QByteArrayView value) {
  Reader r(value);
  int weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  return r.name(kDays, weekday) && r.literal(", ") && r.number(2, day) && r.literal(" ") &&
         r.name(kMonths, month) && r.literal(" ") && r.number(4, year) && r.literal(" ") &&
         r.time(hour, minute, second) && r.literal(" GMT") && r.atEnd() &&
         isDay(year, month, day, weekday);
}

bool isRfc850Date(QByteArrayView value) {
  Reader r(value);
  int weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!(r.name(kLongDays, weekday) && r.literal(", ") && r.number(2, day) && r.literal("-") &&
        r.name(kMonths, month) && r.literal("-") && r.number(2, year) && r.literal(" ") &&
        r.time(hour, minute, second) && r.literal(" GMT") && r.atEnd())) {
    return false;
  }
  // Two digits of year: the century is not told, so only the day's own form is checked.
  return QDate::isValid(2000, month + 1, day) || QDate::isValid(1900 + year, month + 1, day);
}

bool isAsctimeDate(QByteArrayView value) {
  Reader r(value);
  int weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  return r.name(kDays, weekday) && r.literal(" ") && r.name(kMonths, month) && r.literal(" ") &&
         r.number(2, day, true) && r.literal(" ") && r.time(hour, minute, second) &&
         r.literal(" ") && r.number(4, year) && r.atEnd() && isDay(year, month, day, weekday);
}

}  // namespace

bool isEntityTag(QByteArrayView value) {
  if (value.startsWith("W/")) value = value.sliced(2);
  if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"')) return false;
  for (const char c : value.sliced(1, value.size() - 2)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte == '"' || byte == 0x7f) return false;
  }
  return true;
}

bool isHttpDate(QByteArrayView value) {
  return isFixdate(value) || isRfc850Date(value) || isAsctimeDate(value);
}

}  // namespace quillnest
