// The screens' colours in the light and the dark scheme, and their text sizes at the user's text
// size, as Styles gives them to every screen.

#include "platform/appearance/appearance.h"
#include "screens/framework/app_look.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace quillnest::testing {
namespace {

// The Styles singleton of a fresh engine, with the process's appearance as a test sets it.
class StylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before setData(), because the engine resolves the imports of the QML text while
    // compiling it.
    addScreensImportPath(engine_);
    QQmlComponent component(&engine_);
    // A QML singleton can't be instantiated like an ordinary type, so a small wrapper object hands
    // it out through a property. The URL only gives the in-memory text a name and a base for
    // relative paths.
    component.setData(
        "import QtQml\nimport Quillnest.Framework\nQtObject { property QtObject styles: Styles }",
        QUrl(QStringLiteral("qrc:/styles_test.qml")));
    // create() returns null when the text failed to compile, and the component's error string then
    // says why. The caller owns the result.
    holder_.reset(component.create());
    ASSERT_NE(holder_, nullptr) << component.errorString().toStdString();
    styles_ = holder_->property("styles").value<QObject*>();
    ASSERT_NE(styles_, nullptr);
  }
  void TearDown() override {
    // The appearance is shared by the whole process, so a scheme or scale left set here would
    // carry over into the next test. GoogleTest runs TearDown even after a failed assertion in the
    // test body.
    Appearance::shared().setColorScheme(ColorScheme::Light);
    Appearance::shared().setTextScale(1.0);
  }

  // An unknown name gives an invalid QVariant, which toInt() turns into 0, a size that no text
  // case expects.
  QVariant style(const char* name) const { return styles_->property(name); }

  // Declared before holder_ so that it is destroyed after it: members go in reverse order, and the
  // wrapper object needs its engine.
  QQmlEngine engine_;
  std::unique_ptr<QObject> holder_;
  // Not owned: the singleton belongs to the engine, so this pointer is good only while engine_
  // lives.
  QObject* styles_ = nullptr;
};

struct ColourCase {
  ColorScheme scheme;
  const char* name;
  QColor expected;
};

std::string schemeName(ColorScheme scheme) {
  return scheme == ColorScheme::Dark ? "Dark" : "Light";
}

void PrintTo(const ColourCase& colour, std::ostream* out) {
  *out << schemeName(colour.scheme) << ' ' << colour.name;
}

class StyleColourTest : public StylesTest, public ::testing::WithParamInterface<ColourCase> {};

// Channels are given as 0 to 255 and scaled to the fractions fromRgbF() takes; alpha is already a
// fraction.
QColor rgba(int r, int g, int b, double alpha) {
  return QColor::fromRgbF(r / 255.0, g / 255.0, b / 255.0, alpha);
}

TEST_P(StyleColourTest, IsThePlatformsColourOfTheScheme) {
  Appearance::shared().setColorScheme(GetParam().scheme);
  const QColor colour = style(GetParam().name).value<QColor>();
  const QColor expected = GetParam().expected;
  // rgb() leaves the alpha out, so that is compared on its own, within half an 8-bit step. For
  // example, 0.29 stored in 8 bits becomes 74/255, about 0.2902, which still passes.
  EXPECT_EQ(colour.rgb(), expected.rgb()) << colour.name().toStdString();
  EXPECT_NEAR(colour.alphaF(), expected.alphaF(), 0.5 / 255);
}

// The palette: each colour in the light scheme and in the dark one.
struct PaletteColour {
  const char* name;
  QColor light;
  QColor dark;
};

const PaletteColour kPalette[] = {
    {"groupedBackground", QColor("#F2F2F7"), QColor("#000000")},
    {"cellBackground", QColor("#FFFFFF"), QColor("#1C1C1E")},
    {"background", QColor("#FFFFFF"), QColor("#000000")},
    {"elevatedGroupedBackground", QColor("#F2F2F7"), QColor("#1C1C1E")},
    {"elevatedCellBackground", QColor("#FFFFFF"), QColor("#2C2C2E")},
    {"label", QColor("#000000"), QColor("#FFFFFF")},
    {"secondaryLabel", rgba(60, 60, 67, 0.6), rgba(235, 235, 245, 0.6)},
    {"tertiaryLabel", rgba(60, 60, 67, 0.3), rgba(235, 235, 245, 0.3)},
    {"separator", rgba(60, 60, 67, 0.29), rgba(84, 84, 88, 0.6)},
    {"red", QColor("#FF3B30"), QColor("#FF453A")},
    {"green", QColor("#34C759"), QColor("#30D158")},
    {"orange", QColor("#FF9500"), QColor("#FF9F0A")},
    {"tint", QColor("#007AFF"), QColor("#0A84FF")},
    {"white", QColor("#FFFFFF"), QColor("#FFFFFF")},
    {"cellPressed", QColor("#D1D1D6"), QColor("#3A3A3C")},
    {"dimming", rgba(0, 0, 0, 0.4), rgba(0, 0, 0, 0.4)},
};

// Every colour of the palette in the light scheme, then every one in the dark scheme.
std::vector<ColourCase> colourCases() {
  std::vector<ColourCase> cases;
  for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
    for (const PaletteColour& colour : kPalette) {
      // The 16 palette rows become 32 cases, each with the one expected colour of its scheme.
      cases.push_back(
          {scheme, colour.name, scheme == ColorScheme::Dark ? colour.dark : colour.light});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Colours, StyleColourTest, ::testing::ValuesIn(colourCases()),
                         [](const ::testing::TestParamInfo<ColourCase>& info) {
                           // Test names must be unique within the suite, and each colour occurs
                           // twice; the scheme in front tells them apart, as in Light_label and
                           // Dark_label.
                           return schemeName(info.param.scheme) + "_" + info.param.name;
                         });

// The text styles, in this order.
constexpr std::array kTextStyles = {"title2",      "title3",   "headline", "body",
                                    "subheadline", "footnote", "caption",  "caption2"};

struct TextSizeCase {
  std::string name;
  double factor;
  // sizes[i] belongs to kTextStyles[i]. A style added there without a size here leaves a trailing
  // 0 in each case, while a surplus size does not compile.
  std::array<int, kTextStyles.size()> sizes;
};

void PrintTo(const TextSizeCase& sizes, std::ostream* out) { *out << sizes.name; }

class TextSizeTest : public StylesTest, public ::testing::WithParamInterface<TextSizeCase> {};

TEST_P(TextSizeTest, ScalesEachStyleToTheNearestPoint) {
  Appearance::shared().setTextScale(GetParam().factor);
  for (std::size_t i = 0; i < kTextStyles.size(); ++i) {
    EXPECT_EQ(style(kTextStyles[i]).toInt(), GetParam().sizes[i]) << kTextStyles[i];
  }
  // These three keep their size at every factor, from the smallest to the largest.
  EXPECT_EQ(style("largeTitle").toInt(), 34);
  EXPECT_EQ(style("barTitle").toInt(), 17);
  EXPECT_EQ(style("barItem").toInt(), 17);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, TextSizeTest,
    ::testing::Values(
        // The sizes in the order of kTextStyles.
        TextSizeCase{"Default", 1.0, {22, 20, 17, 17, 15, 13, 12, 11}},
        TextSizeCase{"LargeText125", 1.25, {28, 25, 21, 21, 19, 16, 15, 14}},
        TextSizeCase{"OneAndAHalf", 1.5, {33, 30, 26, 26, 23, 20, 18, 17}},
        TextSizeCase{"Double", 2.0, {44, 40, 34, 34, 30, 26, 24, 22}},
        TextSizeCase{"Largest", 3.0, {66, 60, 51, 51, 45, 39, 36, 33}},
        TextSizeCase{"BeyondTheLargest", 5.0, {66, 60, 51, 51, 45, 39, 36, 33}},
        TextSizeCase{"Smaller", 0.8, {18, 16, 14, 14, 12, 10, 10, 9}},
        TextSizeCase{"Smallest", 0.5, {11, 10, 9, 9, 8, 7, 6, 6}},
        TextSizeCase{"BelowTheSmallest", 0.1, {11, 10, 9, 9, 8, 7, 6, 6}}),
    [](const ::testing::TestParamInfo<TextSizeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest::testing
