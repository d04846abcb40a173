// The app's colour scheme and text size as the desktop gives them: the desktop portal's
// settings, read over a private session bus from a portal of the test's own and followed as
// they change, and the palette's window colour and the theme's font where the portal says
// nothing.

#include "platform/desktop/desktop_appearance.h"
#include "harness/private_session_bus.h"
#include "platform/appearance/appearance.h"
#include "platform/desktop/color_scheme.h"
#include "tests/testkit/fake_desktop_portal.h"
#include "tests/testkit/test_support.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// Checks how portal values, palettes and text settings become a colour scheme and a text scale.
// Two suites call the conversion functions directly and need no bus. The others put settings into
// a fake portal on one connection, let a DesktopAppearance on a second connection of the same
// private bus carry them into an Appearance, and compare what that object then reports. Window
// colour and portal values are put in place before the follower starts where its first answer is
// under test, and changed afterwards where following is. The application palette is shared by the
// whole process, so the fixture resets it after each test.
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kTextScalingFactor = QStringLiteral("text-scaling-factor");
const QString kFontName = QStringLiteral("font-name");
const QString kKdeGeneral = QStringLiteral("org.kde.kdeglobals.General");
const QString kKdeFont = QStringLiteral("font");
// The two colours lie well to either side of the middle grey, 239 against at most 50 per channel,
// so the palette alone gives a clear Light or Dark. Pairing one with the opposite portal value
// shows which source decided.
const QColor kLightWindow("#efefef");
const QColor kDarkWindow("#2a2e32");

// Works for every case struct here that has a `name`. GoogleTest builds the test's name from it,
// so names must be unique within a suite and hold no spaces or punctuation.
template <class Case>
std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

struct PortalValueCase {
  std::string name;
  QVariant value;
  // Empty when the value expresses no preference, which leaves the choice to the palette.
  std::optional<ColorScheme> scheme;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failure would show the parameter as raw bytes.
void PrintTo(const PortalValueCase& c, std::ostream* out) { *out << c.name; }

class PortalValueTest : public ::testing::TestWithParam<PortalValueCase> {};

TEST_P(PortalValueTest, GivesTheSchemeAskedFor) {
  EXPECT_EQ(colorSchemeOfPortalValue(GetParam().value), GetParam().scheme);
}

// The type counts as well as the number: signed and unsigned 1 both mean Dark, while 1.0, true and
// the text "1" give nothing. A plain QVariant conversion to an integer would turn those three into
// 1 as well, so it cannot replace the type check.
INSTANTIATE_TEST_SUITE_P(
    Values, PortalValueTest,
    ::testing::Values(PortalValueCase{"OneIsDark", QVariant(1u), ColorScheme::Dark},
                      PortalValueCase{"TwoIsLight", QVariant(2u), ColorScheme::Light},
                      PortalValueCase{"ZeroIsNoPreference", QVariant(0u), std::nullopt},
                      PortalValueCase{"ALaterNumberSaysNothing", QVariant(3u), std::nullopt},
                      PortalValueCase{"ASignedOneIsDark", QVariant(1), ColorScheme::Dark},
                      PortalValueCase{"MinusOneSaysNothing", QVariant(-1), std::nullopt},
                      PortalValueCase{"ATextSaysNothing", QVariant(QStringLiteral("1")),
                                      std::nullopt},
                      PortalValueCase{"AFractionSaysNothing", QVariant(1.0), std::nullopt},
                      PortalValueCase{"ATruthSaysNothing", QVariant(true), std::nullopt},
                      PortalValueCase{"NothingSaysNothing", QVariant(), std::nullopt}),
    nameOf<PortalValueCase>);

struct PaletteCase {
  std::string name;
  QColor window;
  ColorScheme scheme;
};

void PrintTo(const PaletteCase& c, std::ostream* out) { *out << c.name; }

class PaletteTest : public ::testing::TestWithParam<PaletteCase> {};

// The palette is a local one handed straight to the function, so the application's own stays
// untouched and no cleanup is needed.
TEST_P(PaletteTest, IsDarkWhenTheWindowIsNearerBlack) {
  QPalette palette;
  palette.setColor(QPalette::Window, GetParam().window);
  EXPECT_EQ(colorSchemeOfPalette(palette), GetParam().scheme);
}

// The two greys fix the boundary: 128 in each channel is still Light, 127 is already Dark. The
// blue and the yellow check that colours with unequal channels are judged by their overall
// brightness.
INSTANTIATE_TEST_SUITE_P(
    Windows, PaletteTest,
    ::testing::Values(PaletteCase{"QtsDefaultGrey", kLightWindow, ColorScheme::Light},
                      PaletteCase{"White", Qt::white, ColorScheme::Light},
                      PaletteCase{"BreezeDark", kDarkWindow, ColorScheme::Dark},
                      PaletteCase{"Black", Qt::black, ColorScheme::Dark},
                      PaletteCase{"MiddleGrey", QColor(128, 128, 128), ColorScheme::Light},
                      PaletteCase{"JustBelowTheMiddle", QColor(127, 127, 127), ColorScheme::Dark},
                      PaletteCase{"DeepBlue", QColor("#1a237e"), ColorScheme::Dark},
                      PaletteCase{"PaleYellow", QColor("#fff8c4"), ColorScheme::Light}),
    nameOf<PaletteCase>);

// A private bus with, when a test wants one, a portal of the test's own on it; the app's
// follower on a connection of its own, as the app's would be.
class DesktopAppearanceTest : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running, but TearDown still runs, with both pointers
  // null.
  void SetUp() override {
    if (!bus_.failure().isEmpty()) GTEST_SKIP() << bus_.failure().toStdString();
  }
  void TearDown() override {
    // The follower goes first, so that it no longer reacts when the portal leaves the bus and the
    // palette is reset.
    follower_.reset();
    portal_.reset();
    // Without this, the window colour of one test would be the fallback of the next.
    QGuiApplication::setPalette(QPalette());
  }

  // The first call creates the portal and puts it on the bus, so a test of a desktop without one
  // must not call this at all. The check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  FakeDesktopPortal& portal() {
    if (!portal_) {
      portal_ = std::make_unique<FakeDesktopPortal>(bus_.connect(QStringLiteral("portal")));
      EXPECT_TRUE(portal_->serving());
    }
    return *portal_;
  }
  // Changes the palette of the whole application, which is where the follower looks when the
  // portal has no say. TearDown undoes it.
  static void useWindowColour(const QColor& window) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    QGuiApplication::setPalette(palette);
  }
  // Starts following and waits for the portal's answer (or the bus's, when there is none).
  void follow() {
    follower_ =
        std::make_unique<DesktopAppearance>(appearance_, bus_.connect(QStringLiteral("app")));
    // Without this wait a test could compare the scheme before the portal's value has arrived.
    // Running out of time records a failure but lets the test go on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return follower_->portalAnswered(); }, 10'000));
  }
  // Runs the event loop until the scheme is seen or ten seconds pass. It returns at once if the
  // scheme already holds, so it proves a change only when the scheme before was the other one.
  bool becomes(ColorScheme scheme) {
    return QTest::qWaitFor([&] { return appearance_.colorScheme() == scheme; }, 10'000);
  }

  // Members are destroyed in reverse order, so the bus outlives the portal and the follower, and
  // the Appearance outlives the follower that was given it.
  PrivateSessionBus bus_;
  std::unique_ptr<FakeDesktopPortal> portal_;
  Appearance appearance_;
  std::unique_ptr<DesktopAppearance> follower_;
};

struct SituationCase {
  std::string name;
  // When false, no portal is created and `colorScheme` is not used.
  bool portal;
  QVariant colorScheme;  // invalid: the portal has no such setting
  QColor window;
  ColorScheme scheme;
};

void PrintTo(const SituationCase& c, std::ostream* out) { *out << c.name; }

class DesktopSituationTest : public DesktopAppearanceTest,
                             public ::testing::WithParamInterface<SituationCase> {};

TEST_P(DesktopSituationTest, GivesTheSchemeOfTheDesktop) {
  const SituationCase& situation = GetParam();
  useWindowColour(situation.window);
  if (situation.portal) {
    // Called for its effect: the portal must exist even when the case gives it no colour scheme to
    // hold.
    portal();
    if (situation.colorScheme.isValid())
      portal().set(kAppearance, kColorScheme, situation.colorScheme);
  }
  follow();
  EXPECT_EQ(appearance_.colorScheme(), situation.scheme);
}

// Most rows set the sources against each other. With 1u and the light window, the palette alone
// would give Light, so Dark can only come from the portal. With the text "dark" and the same
// window, the answer is Light, because the unusable value is passed over. An empty `{}` makes an
// invalid QVariant, for which nothing is set.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopSituationTest,
    ::testing::Values(
        SituationCase{"PortalPrefersDarkOverALightPalette", true, 1u, kLightWindow,
                      ColorScheme::Dark},
        SituationCase{"PortalPrefersLightOverADarkPalette", true, 2u, kDarkWindow,
                      ColorScheme::Light},
        SituationCase{"NoPreferenceLeavesItToADarkPalette", true, 0u, kDarkWindow,
                      ColorScheme::Dark},
        SituationCase{"NoPreferenceLeavesItToALightPalette", true, 0u, kLightWindow,
                      ColorScheme::Light},
        SituationCase{"APortalWithoutTheSettingLeavesItToThePalette",
                      true,
                      {},
                      kDarkWindow,
                      ColorScheme::Dark},
        SituationCase{"AValueOfAnotherTypeLeavesItToThePalette", true,
                      QVariant(QStringLiteral("dark")), kLightWindow, ColorScheme::Light},
        SituationCase{"AValueWrappedTwiceAsOlderPortalsSendIt", true,
                      QVariant::fromValue(QDBusVariant(1u)), kLightWindow, ColorScheme::Dark},
        SituationCase{"NoPortalLeavesItToADarkPalette", false, {}, kDarkWindow, ColorScheme::Dark},
        SituationCase{
            "NoPortalLeavesItToALightPalette", false, {}, kLightWindow, ColorScheme::Light}),
    nameOf<SituationCase>);

TEST_F(DesktopAppearanceTest, FollowsThePortalAsItChanges) {
  useWindowColour(kLightWindow);
  portal().set(kAppearance, kColorScheme, 2u);
  follow();
  EXPECT_EQ(appearance_.colorScheme(), ColorScheme::Light);

  // The scheme is Light up to here, from the portal and the palette alike, so Dark can only come
  // from this change.
  portal().set(kAppearance, kColorScheme, 1u);
  EXPECT_TRUE(becomes(ColorScheme::Dark));
  // No preference: the light palette has the say again.
  portal().set(kAppearance, kColorScheme, 0u);
  EXPECT_TRUE(becomes(ColorScheme::Light));
  // One read in all: both later changes must reach the app through the portal's change notices,
  // not by asking again.
  EXPECT_EQ(portal().reads(), 1);
}

TEST_F(DesktopAppearanceTest, FollowsThePaletteWhileNoPortalAnswers) {
  useWindowColour(kLightWindow);
  follow();
  EXPECT_EQ(appearance_.colorScheme(), ColorScheme::Light);

  // Compared without waiting: the follower must have taken up the new palette by the time it is
  // set.
  useWindowColour(kDarkWindow);
  EXPECT_EQ(appearance_.colorScheme(), ColorScheme::Dark);
  useWindowColour(kLightWindow);
  EXPECT_EQ(appearance_.colorScheme(), ColorScheme::Light);
}

TEST_F(DesktopAppearanceTest, KeepsThePortalsPreferenceWhenThePaletteChanges) {
  useWindowColour(kLightWindow);
  portal().set(kAppearance, kColorScheme, 2u);
  follow();

  useWindowColour(kDarkWindow);
  // The expected scheme already holds, so waiting for it would return at once and prove nothing.
  // The pause gives a mistaken switch to Dark time to show.
  QTest::qWait(100);
  EXPECT_EQ(appearance_.colorScheme(), ColorScheme::Light);
}

TEST_F(DesktopAppearanceTest, ReadsAPortalThatComesLaterAndForgetsOneThatGoes) {
  useWindowColour(kLightWindow);
  follow();
  EXPECT_EQ(appearance_.colorScheme(), ColorScheme::Light);

  // The portal starts after the app, already holding a preference.
  portal().stopServing();
  // Set while the portal is off the bus, so the app has to read the value once the portal starts.
  portal().set(kAppearance, kColorScheme, 1u);
  ASSERT_TRUE(portal().startServing());
  EXPECT_TRUE(becomes(ColorScheme::Dark));

  portal().stopServing();
  // The light palette decides again. A follower that kept the departed portal's preference would
  // stay Dark.
  EXPECT_TRUE(becomes(ColorScheme::Light));
}

struct Setting {
  QString space;
  QString key;
  QVariant value;
};

struct TextSizeSituationCase {
  std::string name;
  bool portal;
  std::vector<Setting> settings;
  double textScale;
};

void PrintTo(const TextSizeSituationCase& c, std::ostream* out) { *out << c.name; }

class TextSizeSituationTest : public DesktopAppearanceTest,
                              public ::testing::WithParamInterface<TextSizeSituationCase> {};

// The scale is the scaling factor times the font size over the desktop's normal size. "Cantarell
// 24" at factor 1.0 gives 24 / 11, about 2.18, and KDE's size 20 gives 2.0, so the normal sizes
// are 11 and 10. GNOME's 1.5 wins over KDE's 2.0 when both are set, and a factor of 4.0 is held to
// 3.0.
TEST_P(TextSizeSituationTest, GivesTheTextSizeOfTheDesktop) {
  const TextSizeSituationCase& situation = GetParam();
  if (situation.portal) {
    for (const Setting& setting : situation.settings) {
      portal().set(setting.space, setting.key, setting.value);
    }
  }
  follow();
  // Compares within a few units in the last place, since 24 / 11 has no exact double.
  EXPECT_DOUBLE_EQ(appearance_.textScale(), situation.textScale);
}

// Under the offscreen platform the theme gives Qt's default font, so without the portal's
// settings the text size is the default.
INSTANTIATE_TEST_SUITE_P(
    Desktops, TextSizeSituationTest,
    ::testing::Values(
        TextSizeSituationCase{"GnomeLargeText", true, {{kGnome, kTextScalingFactor, 1.25}}, 1.25},
        TextSizeSituationCase{"GnomeInterfaceFontAt24",
                              true,
                              {{kGnome, kTextScalingFactor, 1.0},
                               {kGnome, kFontName, QStringLiteral("Cantarell 24")}},
                              24.0 / 11},
        TextSizeSituationCase{
            "KdeGeneralFontAt20",
            true,
            {{kKdeGeneral, kKdeFont, QStringLiteral("Noto Sans,20,-1,5,50,0,0,0,0,0")}},
            2.0},
        TextSizeSituationCase{
            "GnomesSettingsBeforeKdes",
            true,
            {{kGnome, kTextScalingFactor, 1.5},
             {kKdeGeneral, kKdeFont, QStringLiteral("Noto Sans,20,-1,5,50,0,0,0,0,0")}},
            1.5},
        TextSizeSituationCase{
            "BeyondTheLargestIsTheLargest", true, {{kGnome, kTextScalingFactor, 4.0}}, 3.0},
        TextSizeSituationCase{"UnusableSettingsLeaveItToTheTheme",
                              true,
                              {{kGnome, kTextScalingFactor, QStringLiteral("2")},
                               {kKdeGeneral, kKdeFont, QStringLiteral("Noto Sans")}},
                              1.0},
        TextSizeSituationCase{"APortalWithoutTextSettingsLeavesItToTheTheme", true, {}, 1.0},
        TextSizeSituationCase{"NoPortalLeavesItToTheTheme", false, {}, 1.0}),
    nameOf<TextSizeSituationCase>);

// Factor and font arrive as separate changes and must be combined each time. Factor 2.0 alone
// gives 2.0; adding a font of 16.5 gives 2.0 × 16.5 / 11 = 3.0; going back to factor 1.0 leaves
// 1.5, which shows that the font size was kept. These values are exact in a double, so plain
// equality is enough in the waits.
TEST_F(DesktopAppearanceTest, FollowsTheTextSizeAsTheDesktopChangesIt) {
  portal().set(kGnome, kTextScalingFactor, 1.0);
  follow();
  EXPECT_DOUBLE_EQ(appearance_.textScale(), 1.0);

  portal().set(kGnome, kTextScalingFactor, 2.0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return appearance_.textScale() == 2.0; }, 10'000));
  portal().set(kGnome, kFontName, QStringLiteral("Cantarell 16.5"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return appearance_.textScale() == 3.0; }, 10'000));
  portal().set(kGnome, kTextScalingFactor, 1.0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return appearance_.textScale() == 1.5; }, 10'000));
}

}  // namespace
}  // namespace quillnest::testing
