// The settings sheet: the address field writes the setting as it is typed, the test button
// starts one refresh however often it is pressed, and the last success and error rows follow
// the store.

#include "tests/screens_offscreen/screen_test.h"

#include "platform/settings/user_defaults.h"
#include "screens/framework/app_look.h"
#include "screens/text/day_heading.h"
#include "store/diary_store.h"
#include "tests/testkit/test_support.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <optional>
#include <ostream>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

class SettingsViewTest : public ScreenTest {
 protected:
  // Opens the window, lets its first refresh end and opens the sheet.
  void openSheet() {
    open();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(openSettings());
  }
  void focusFieldAndSelectAll() {
    screen().tap(shown("apiBaseField"));
    screen().pressKey(Qt::Key_A, Qt::ControlModifier);
  }
  void closeSheet() {
    screen().tap(shown("doneButton"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !isShown("apiBaseField"); }, kWaitLimitMs));
  }
};

TEST_F(SettingsViewTest, EveryKeystrokeIsStoredAtOnceExactlyAsTyped) {
  openSheet();
  focusFieldAndSelectAll();
  const QString typed = QStringLiteral(" http://例子.test/api/ ");
  for (qsizetype i = 0; i < typed.size(); ++i) {
    screen().type(typed.mid(i, 1));
    ASSERT_EQ(storedApiBase(), typed.left(i + 1)) << "after keystroke " << i;
  }
  screen().pressKey(Qt::Key_Backspace);
  EXPECT_EQ(storedApiBase(), typed.left(typed.size() - 1));
}

TEST_F(SettingsViewTest, AnEmptiedFieldStoresTheEmptyTextForGood) {
  openSheet();
  focusFieldAndSelectAll();
  screen().pressKey(Qt::Key_Backspace);
  EXPECT_EQ(storedApiBase(), "");
  closeSheet();

  ASSERT_TRUE(openSettings());
  EXPECT_EQ(textOf(shown("apiBaseField")), "");
  EXPECT_EQ(shown("apiBaseField")->property("placeholderText").toString(), "https://…/api");
  EXPECT_TRUE(isShown("apiBasePlaceholder"));
  focusFieldAndSelectAll();
  screen().type(QStringLiteral("h"));
  EXPECT_FALSE(isShown("apiBasePlaceholder"));
}

TEST_F(SettingsViewTest, TheBuiltInDefaultIsShownButNeverWritten) {
  UserDefaults::standard().remove(QString::fromUtf16(kApiBaseKey));
  openSheet();
  EXPECT_EQ(textOf(shown("apiBaseField")), defaultApiBase());
  closeSheet();
  EXPECT_EQ(storedApiBase(), "<absent>");
}

// A keystroke that cannot be saved (here a folder stands where the settings file should be, as
// a full disk would have it) is still used for this session, and the sheet says under the
// field that it was not saved; the next keystroke that is saved takes the words away.
TEST_F(SettingsViewTest, AnAddressThatCannotBeSavedIsSaidSoUnderTheField) {
  openSheet();
  EXPECT_FALSE(isShown("apiBaseNotSavedRow"));
  const QString file =
      qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Quillnest/Quillnest.conf");
  QFile::remove(file);
  ASSERT_TRUE(QDir().mkpath(file));
  focusFieldAndSelectAll();
  screen().type(QStringLiteral("h"));
  EXPECT_EQ(storedApiBase(), "h");
  ASSERT_TRUE(isShown("apiBaseNotSavedRow"));
  EXPECT_EQ(textOf(shown("apiBaseNotSavedText")), "地址没能保存，只在这次使用");
  // In red, as the error row is, in the light appearance of the tests.
  EXPECT_EQ(shown("apiBaseNotSavedText")->property("color").value<QColor>(), QColor("#FF3B30"));

  ASSERT_TRUE(QDir().rmdir(file));
  screen().type(QStringLiteral("t"));
  EXPECT_FALSE(isShown("apiBaseNotSavedRow"));
  EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QString::fromUtf16(kApiBaseKey)).toString(),
            "ht");
}

TEST_F(SettingsViewTest, TheFieldTakesAddressesAsTheyAre) {
  openSheet();
  // In the app's font, like every text: a Chinese host name shows with Simplified shapes.
  EXPECT_EQ(shown("apiBaseField")->property("font").value<QFont>().family(),
            QString::fromLatin1(kAppFontFamily));
  const int hints = shown("apiBaseField")->property("inputMethodHints").toInt();
  for (Qt::InputMethodHint hint :
       {Qt::ImhUrlCharactersOnly, Qt::ImhNoAutoUppercase, Qt::ImhNoPredictiveText}) {
    EXPECT_TRUE(hints & hint) << hint;
  }
}

// The field shows the start of an address too long for it, scheme and host first, whenever it
// does not have the focus: when the sheet opens, and once the focus has left it.
TEST_F(SettingsViewTest, AnUnfocusedFieldShowsTheStartOfALongAddress) {
  open();
  ASSERT_TRUE(waitIdle());
  UserDefaults::standard().setString(
      QString::fromUtf16(kApiBaseKey),
      QStringLiteral("https://diary.example.org/teams/platform/the/long/way/round/qn/diary/api"));
  ASSERT_TRUE(openSettings());
  QQuickItem* field = shown("apiBaseField");
  // Where the address's first character is drawn: at the field's leading edge, or scrolled
  // out of sight to the left of it.
  const auto start = [field] {
    QRectF first;
    QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, first),
                              Q_ARG(int, 0));
    return first.x() - field->property("leftPadding").toReal();
  };
  // What the field draws of the address's start: the leading part of its text.
  const auto drawnStart = [&] {
    ScreenHarness::settle();
    const qreal scale = screen().window().devicePixelRatio();
    const QRectF place = field->mapRectToScene(QRectF(0, 0, field->width() / 3, field->height()));
    return screen().grab().copy(QRectF(place.topLeft() * scale, place.size() * scale).toRect());
  };
  // The sheet opens with the focus in the field; once the focus has left it, its start shows.
  ScreenHarness::settle();
  screen().pressKey(Qt::Key_Tab);
  ASSERT_FALSE(field->hasActiveFocus());
  EXPECT_NEAR(start(), 0, 0.5);
  const QImage startShown = drawnStart();

  screen().tap(field);
  screen().pressKey(Qt::Key_End);
  screen().type(QStringLiteral("/v2"));
  ASSERT_TRUE(field->hasActiveFocus());
  EXPECT_LT(start(), -10);  // typing at its end, the end is in sight
  screen().pressKey(Qt::Key_Tab);
  ASSERT_FALSE(field->hasActiveFocus());
  EXPECT_NEAR(start(), 0, 0.5);
  // Drawn so too, not only placed: Qt's field takes its scroll back without drawing anew.
  EXPECT_TRUE(drawnStart() == startShown);
}

TEST_F(SettingsViewTest, PressingTestWhileARefreshRunsMakesOneRequest) {
  openSheet();
  serve(slowly(ScriptedReply::ok(feedJson({})), 600ms));
  const int before = feedRequests();
  for (int press = 0; press < 4; ++press) screen().tap(shown("testButton"));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(feedRequests(), before + 1);
}

TEST_F(SettingsViewTest, ATestStillRunsToItsEndWhenTheSheetCloses) {
  openSheet();
  const QDateTime firstSuccess = store().lastUpdatedTime();
  serve(slowly(ScriptedReply::ok(feedJson({})), 500ms));
  screen().tap(shown("testButton"));
  closeSheet();
  ASSERT_TRUE(waitIdle());
  EXPECT_FALSE(store().hasError());
  EXPECT_GT(store().lastUpdatedTime(), firstSuccess);
}

TEST_F(SettingsViewTest, ANewAddressServesTheNextRefreshFromTheRootScreen) {
  openSheet();
  focusFieldAndSelectAll();
  screen().type(server_.url("/other"));
  closeSheet();
  screen().tap(shown("refreshButton"));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(server_.requests().back().target, "/other/entries");
}

struct RowsCase {
  std::string name;
  std::vector<int> outcomes;  // the statuses of the refreshes, the first on opening
  bool successRow;
  QString errorText;  // empty: no error row
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const RowsCase& c, std::ostream* out) { *out << c.name; }

class SettingsRowsTest : public SettingsViewTest, public ::testing::WithParamInterface<RowsCase> {};

ScriptedReply replyWithStatus(int status) {
  return status == 200 ? ScriptedReply::ok(feedJson({})) : ScriptedReply::withStatus(status);
}

TEST_P(SettingsRowsTest, ShowsTheLastSuccessAndTheLastError) {
  const RowsCase& c = GetParam();
  serve(replyWithStatus(c.outcomes.front()));
  openSheet();
  for (std::size_t i = 1; i < c.outcomes.size(); ++i) {
    serve(replyWithStatus(c.outcomes[i]));
    screen().tap(shown("testButton"));
    ASSERT_TRUE(waitIdle());
  }

  EXPECT_TRUE(isShown("testButton"));
  EXPECT_EQ(isShown("lastSuccessRow"), c.successRow);
  if (c.successRow) {
    EXPECT_EQ(textOf(shown("lastSuccessText")),
              "上次成功：" + timeOfDayText(store().lastUpdatedTime()));
  }
  EXPECT_EQ(isShown("lastErrorRow"), !c.errorText.isEmpty());
  if (!c.errorText.isEmpty()) {
    EXPECT_EQ(textOf(shown("lastErrorText")), c.errorText);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SettingsRowsTest,
    ::testing::Values(RowsCase{"FailureOnly", {503}, false, "服务器返回 503"},
                      RowsCase{"FailureAfterSuccess", {500, 200, 404}, true, "服务器返回 404"},
                      RowsCase{"SuccessAfterFailure", {500, 200}, true, {}}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return info.param.name; });

// The last success row takes the time format of the user's time locale, as the C library
// picks a category's locale: LC_ALL, then LC_TIME, then LANG.
struct TimeLocaleCase {
  const char* name;
  std::optional<QByteArray> lcAll, lcTime, lang;
  const char* shape;  // of the time after "上次成功："
};

void PrintTo(const TimeLocaleCase& c, std::ostream* out) { *out << c.name; }

class LastSuccessTimeLocale : public SettingsViewTest,
                              public ::testing::WithParamInterface<TimeLocaleCase> {};

TEST_P(LastSuccessTimeLocale, FollowsTheTimeCategory) {
  const TimeLocaleCase& c = GetParam();
  const ScopedEnvironment environment{{"LC_ALL", c.lcAll}, {"LC_TIME", c.lcTime}, {"LANG", c.lang}};
  serve(ScriptedReply::ok(feedJson({})));
  openSheet();
  const QString text = textOf(shown("lastSuccessText"));
  const QRegularExpression shape(QStringLiteral("^上次成功：") + QString::fromUtf8(c.shape) + u'$');
  EXPECT_TRUE(shape.match(text).hasMatch()) << text.toStdString();
}

constexpr char kTwentyFourHours[] = R"(\d\d:\d\d:\d\d)";
constexpr char kTwelveHours[] = R"(\d{1,2}:\d\d:\d\d[ \x{202F}][AP]M)";

INSTANTIATE_TEST_SUITE_P(
    Environments, LastSuccessTimeLocale,
    ::testing::Values(TimeLocaleCase{"GermanTimeEnglishLanguage", std::nullopt, "de_DE.UTF-8",
                                     "en_US.UTF-8", kTwentyFourHours},
                      TimeLocaleCase{"EnglishTimeGermanLanguage", std::nullopt, "en_US.UTF-8",
                                     "de_DE.UTF-8", kTwelveHours},
                      TimeLocaleCase{"AllOverTime", "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8",
                                     kTwentyFourHours}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillnest::testing
