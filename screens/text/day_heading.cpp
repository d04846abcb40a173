#include "screens/text/day_heading.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/ures.h>

#include <memory>
#include <optional>

namespace quillnest {
namespace {

icu::UnicodeString toIcu(const QString& text) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                            static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// ICU on its own also takes leading blanks, wide or native digits and three-digit months;
// such text is not what the server writes, and showing it raw makes the oddity visible.
bool hasDayShape(const QString& text) {
  if (text.size() != 10) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const bool dash = i == 4 || i == 7;
    if (dash ? c != u'-' : (c < u'0' || c > u'9')) return false;
  }
  return true;
}

// The default locale with its calendar pinned to the Gregorian one: day strings are ISO days,
// and a locale whose default calendar is another (fa_IR, th_TH, ja_JP@calendar=japanese) would
// otherwise read "2024" as a Persian, Buddhist or Japanese-era year.
icu::Locale gregorianDefaultLocale() {
  icu::Locale locale = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  locale.setKeywordValue("calendar", "gregorian", status);
  return locale;
}

// The instant at which `day` begins in `zone`, or nothing when the text does not parse as a
// whole, names no real day (2023-02-29, month 13), or has no midnight in that zone: a strict
// calendar refuses a wall time that a daylight-saving jump skips (America/Sao_Paulo began
// 2018-11-04 at 01:00).
std::optional<UDate> startOfDay(const icu::UnicodeString& day, const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat parser(icu::UnicodeString(u"yyyy-MM-dd"), gregorianDefaultLocale(), status);
  if (U_FAILURE(status)) return std::nullopt;
  parser.setLenient(false);
  parser.setTimeZone(zone);
  icu::ParsePosition position(0);
  const UDate instant = parser.parse(day, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != day.length()) return std::nullopt;
  return instant;
}

std::optional<QString> chineseHeading(UDate instant, const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat formatter(icu::UnicodeString(u"M月d日 EEEE"), icu::Locale("zh_CN"), status);
  if (U_FAILURE(status)) return std::nullopt;
  formatter.setTimeZone(zone);
  icu::UnicodeString heading;
  formatter.format(instant, heading);
  return fromIcu(heading);
}

// Whether ICU has data of its own for `locale` (or a parent of it). For one it lacks, it mixes
// its root locale's patterns with the default locale's digits.
bool hasLocaleData(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* bundle = ures_open(nullptr, locale.getName(), &status);
  const bool known = U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
  ures_close(bundle);
  return known;
}

// The locale of the time category, as the C library picks it: the first of LC_ALL, LC_TIME and
// LANG that is set and not empty. ICU's own default follows the messages category instead
// (LC_MESSAGES), so a user who wants another time format than language would not get it.
icu::Locale timeLocale(const EnvironmentReader& environment) {
  QByteArray name;
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    name = environment(variable);
    if (!name.isEmpty()) break;
  }
  // "de_DE.UTF-8@euro": the codeset and the modifier say nothing about the conventions.
  const qsizetype end = name.indexOf('.') >= 0 ? name.indexOf('.') : name.indexOf('@');
  if (end >= 0) name.truncate(end);
  if (name.isEmpty()) return icu::Locale::getDefault();
  // The C library's own locale, as ICU names it.
  if (name == "C" || name == "POSIX") return icu::Locale("en_US_POSIX");
  const icu::Locale locale = icu::Locale::createCanonical(name.constData());
  return !locale.isBogus() && hasLocaleData(locale) ? locale : icu::Locale::getDefault();
}

}  // namespace

QString prettyDate(const QString& day) {
  if (!hasDayShape(day)) return day;
  const icu::UnicodeString text = toIcu(day);

  std::unique_ptr<icu::TimeZone> deviceZone(icu::TimeZone::createDefault());
  if (!deviceZone) return day;
  // A day whose start the device's zone skipped (a midnight jump, or Pacific/Apia leaving out
  // 2011-12-30 altogether) is still a day of the calendar: it is read and shown in UTC, which
  // skips nothing. Both steps share the zone either way, so the heading names the input's day.
  const icu::TimeZone* zones[] = {deviceZone.get(), icu::TimeZone::getGMT()};
  for (const icu::TimeZone* zone : zones) {
    if (zone == nullptr) continue;
    if (const std::optional<UDate> instant = startOfDay(text, *zone)) {
      return chineseHeading(*instant, *zone).value_or(day);
    }
  }
  return day;
}

QString timeOfDayText(const QDateTime& moment) {
  return timeOfDayText(moment, [](const char* name) { return qgetenv(name); });
}

QString timeOfDayText(const QDateTime& moment, const EnvironmentReader& environment) {
  if (!moment.isValid()) return {};
  std::unique_ptr<icu::DateFormat> formatter(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, timeLocale(environment)));
  if (!formatter) return {};
  icu::UnicodeString text;
  formatter->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), text);
  return fromIcu(text);
}

}  // namespace quillnest
