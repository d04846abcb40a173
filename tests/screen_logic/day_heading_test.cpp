#include "screens/text/day_heading.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace quillnest {
namespace {

// Sets ICU's process-wide default locale and time zone, and puts the previous ones back.
class IcuDefaults {
 public:
  IcuDefaults(const char* locale, const char* zone)
      : savedLocale_(icu::Locale::getDefault()), savedZone_(icu::TimeZone::createDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(locale), status);
    EXPECT_TRUE(U_SUCCESS(status)) << locale;
    std::unique_ptr<icu::TimeZone> wanted(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    // An unknown id gives the "Etc/Unknown" zone (GMT), which would quietly test nothing.
    EXPECT_NE(*wanted, icu::TimeZone::getUnknown()) << zone;
    icu::TimeZone::adoptDefault(wanted.release());
  }
  ~IcuDefaults() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(savedLocale_, status);
    icu::TimeZone::adoptDefault(savedZone_.release());
  }
  IcuDefaults(const IcuDefaults&) = delete;
  IcuDefaults& operator=(const IcuDefaults&) = delete;

 private:
  icu::Locale savedLocale_;
  std::unique_ptr<icu::TimeZone> savedZone_;
};

// Zones far apart, and zones whose local midnight, or whole day, is missing on a day below.
// (Views rather than pointers, so that the test list prints them as text.)
constexpr std::string_view kZones[] = {
    "Etc/UTC",             // the reference
    "Pacific/Kiritimati",  // UTC+14
    "Pacific/Pago_Pago",   // UTC-11
    "America/Sao_Paulo",   // 2018-11-04 began at 01:00
    "Pacific/Apia",        // skipped 2011-12-30 altogether
    "Asia/Shanghai",
};
// Device locales whose own calendar or digits differ from the Gregorian ASCII day strings.
constexpr std::string_view kLocales[] = {
    "en_US", "zh_CN", "fa_IR", "th_TH", "ja_JP@calendar=japanese", "ar_EG"};

class DayHeadingTest
    : public ::testing::TestWithParam<std::tuple<std::string_view, std::string_view>> {
 protected:
  IcuDefaults defaults_{std::get<0>(GetParam()).data(), std::get<1>(GetParam()).data()};
};

TEST_P(DayHeadingTest, NamesTheInputsOwnDay) {
  const std::pair<QString, QString> cases[] = {
      {"2024-01-05", "1月5日 星期五"},   {"2024-12-25", "12月25日 星期三"},
      {"2024-02-29", "2月29日 星期四"},  {"2026-12-06", "12月6日 星期日"},
      {"2026-12-17", "12月17日 星期四"}, {"2018-11-04", "11月4日 星期日"},
      {"2011-12-30", "12月30日 星期五"}, {"2011-12-31", "12月31日 星期六"},
      {"1999-12-31", "12月31日 星期五"}, {"2000-01-01", "1月1日 星期六"},
  };
  for (const auto& [day, heading] : cases) {
    EXPECT_EQ(prettyDate(day), heading) << day.toStdString();
  }
}

// The day strings that the parse refuses, and so come back as they are.
TEST_P(DayHeadingTest, GivesBackWhatIsNotADay) {
  const QString cases[] = {
      "",
      "hello",
      "2024-01-05x",       // text after the day
      "2024-01-05T10:00",  // a time after the day
      " 2024-01-05",       // blank before (ICU alone skips it)
      "2024-01-05 ",
      "2024-1-5",      // digits missing
      "2024-001-005",  // digits too many (ICU alone takes it)
      "24-01-05",
      "10000-01-01",
      "20240105",
      "2024/01/05",
      "+2024-01-05",
      "2024-13-01",  // no such month
      "2024-00-10",
      "2024-01-00",  // no such day
      "2024-01-32",
      "2024-02-30",
      "2023-02-29",          // not a leap year
      "0000-01-01",          // no year zero
      "２０２４-０１-０５",  // full-width digits (ICU alone takes them)
      "٢٠٢٤-٠١-٠٥",          // Arabic-Indic digits (likewise)
      "2024‐01‐05",          // U+2010 hyphens
      "一月五日",
  };
  for (const QString& text : cases) {
    EXPECT_EQ(prettyDate(text), text) << text.toStdString();
  }
}

std::string zoneAndLocaleName(
    const ::testing::TestParamInfo<std::tuple<std::string_view, std::string_view>>& info) {
  std::string name =
      std::string(std::get<0>(info.param)) + "_" + std::string(std::get<1>(info.param));
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(LocalesAndZones, DayHeadingTest,
                         ::testing::Combine(::testing::ValuesIn(kLocales),
                                            ::testing::ValuesIn(kZones)),
                         zoneAndLocaleName);

// No variable set: ICU's default locale applies.
QByteArray noEnvironment(const char*) { return {}; }

struct TimeOfDayCase {
  const char* locale;
  const char* zone;
  QString expected;
};

TEST(TimeOfDayText, ShowsTheClockTimeInTheDefaultLocaleAndZone) {
  const QDateTime moment(QDate(2024, 1, 5), QTime(15, 4, 5, 900), Qt::UTC);
  const TimeOfDayCase cases[] = {
      {"en_US", "Etc/UTC", "3:04:05 PM"},
      {"en_US", "Pacific/Pago_Pago", "4:04:05 AM"},  // the day before, and no date shown
      {"zh_CN", "Etc/UTC", "15:04:05"},
      {"zh_CN", "Asia/Shanghai", "23:04:05"},
      {"zh_CN", "Pacific/Kiritimati", "05:04:05"},
      {"de_DE", "Europe/Berlin", "16:04:05"},
  };
  for (const TimeOfDayCase& c : cases) {
    IcuDefaults defaults(c.locale, c.zone);
    // Recent CLDR puts a narrow no-break space before "PM"; which space it is does not matter.
    const QString text = timeOfDayText(moment, noEnvironment).replace(QChar(0x202F), u' ');
    EXPECT_EQ(text, c.expected) << c.locale << " " << c.zone;
  }
}

TEST(TimeOfDayText, IsEmptyForAnInvalidMoment) {
  IcuDefaults defaults("zh_CN", "Etc/UTC");
  EXPECT_EQ(timeOfDayText(QDateTime()), QString());
}

// The locale of the time follows the C library's rule for the time category: LC_ALL, then
// LC_TIME, then LANG, the first that is set and not empty; with none, ICU's default (here
// Egyptian Arabic, whose digits show it).
struct TimeLocaleCase {
  const char* name;
  const char* lcAll;
  const char* lcTime;
  const char* lang;
  QString expected;
};

void PrintTo(const TimeLocaleCase& c, std::ostream* out) { *out << c.name; }

class TimeLocale : public ::testing::TestWithParam<TimeLocaleCase> {};

TEST_P(TimeLocale, FollowsTheTimeCategory) {
  const TimeLocaleCase& c = GetParam();
  IcuDefaults defaults("ar_EG", "Etc/UTC");
  const auto environment = [&c](const char* name) {
    const std::string_view variable(name);
    const char* value = variable == "LC_ALL"    ? c.lcAll
                        : variable == "LC_TIME" ? c.lcTime
                        : variable == "LANG"    ? c.lang
                                                : nullptr;
    return QByteArray(value);
  };
  const QDateTime moment(QDate(2024, 1, 5), QTime(15, 4, 5), Qt::UTC);
  EXPECT_EQ(timeOfDayText(moment, environment).replace(QChar(0x202F), u' '), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, TimeLocale,
    ::testing::Values(
        TimeLocaleCase{"LangAlone", nullptr, nullptr, "en_US.UTF-8", "3:04:05 PM"},
        TimeLocaleCase{"TimeOverLang", nullptr, "de_DE.UTF-8", "en_US.UTF-8", "15:04:05"},
        TimeLocaleCase{"TimeOverLangTwelveHour", nullptr, "en_US.UTF-8", "de_DE.UTF-8",
                       "3:04:05 PM"},
        TimeLocaleCase{"AllOverTime", "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "15:04:05"},
        TimeLocaleCase{"AllOverLang", "en_US.UTF-8", nullptr, "de_DE.UTF-8", "3:04:05 PM"},
        TimeLocaleCase{"EmptyAllCountsAsUnset", "", "de_DE.UTF-8", "en_US.UTF-8", "15:04:05"},
        TimeLocaleCase{"EmptyTimeCountsAsUnset", "", "", "en_US.UTF-8", "3:04:05 PM"},
        TimeLocaleCase{"WithoutCodeset", nullptr, "en_GB", "en_US.UTF-8", "15:04:05"},
        TimeLocaleCase{"WithModifier", nullptr, "de_DE.ISO-8859-15@euro", "en_US.UTF-8",
                       "15:04:05"},
        TimeLocaleCase{"ChineseTime", nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "15:04:05"},
        TimeLocaleCase{"PosixLocale", nullptr, "C", "de_DE.UTF-8", "3:04:05 PM"},
        TimeLocaleCase{"PosixLocaleWithCodeset", nullptr, "C.UTF-8", "de_DE.UTF-8", "3:04:05 PM"},
        TimeLocaleCase{"NothingSet", nullptr, nullptr, nullptr, "٣:٠٤:٠٥ م"},
        // A name ICU has no data for gives ICU's default.
        TimeLocaleCase{"UnknownLocale", nullptr, "xx_YY.UTF-8", "en_US.UTF-8", "٣:٠٤:٠٥ م"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillnest
