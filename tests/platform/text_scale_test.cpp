// Reading the user's text size from what each desktop keeps: font descriptions and factors.

#include "platform/desktop/text_scale.h"

#include <QFont>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillnest::testing {
namespace {

template <class Case>
std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

struct FontCase {
  std::string name;
  QString description;
  std::optional<double> points;
};

void PrintTo(const FontCase& font, std::ostream* out) { *out << font.name; }

class PangoFontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(PangoFontTest, GivesTheSizeInPoints) {
  EXPECT_EQ(pointSizeOfPangoFont(GetParam().description), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, PangoFontTest,
    ::testing::Values(FontCase{"GnomesDefault", "Cantarell 11", 11},
                      FontCase{"WithStylesAndAFraction", "Noto Sans CJK SC Bold Italic 10.5", 10.5},
                      FontCase{"InPixels", "Sans 16px", 12},
                      FontCase{"WithVariations", "Adwaita Sans 24 @wght=400", 24},
                      FontCase{"FamilyOnly", "Cantarell", std::nullopt},
                      FontCase{"ANumberAlone", "11", std::nullopt},
                      FontCase{"StyleLast", "Cantarell Bold", std::nullopt},
                      FontCase{"ZeroSize", "Cantarell 0", std::nullopt},
                      FontCase{"NegativeSize", "Cantarell -4", std::nullopt},
                      FontCase{"NotANumber", "Cantarell nan", std::nullopt},
                      FontCase{"Empty", "", std::nullopt}),
    nameOf<FontCase>);

class QtFontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(QtFontTest, GivesTheSizeInPoints) {
  EXPECT_EQ(pointSizeOfQtFont(GetParam().description), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, QtFontTest,
    ::testing::Values(FontCase{"PlasmasDefault", "Noto Sans,10,-1,5,50,0,0,0,0,0", 10},
                      FontCase{"QtSixsLongerForm", "Noto Sans,24,-1,5,400,0,0,0,0,0,0,0,0,0,0,1",
                               24},
                      FontCase{"InPixels", "Noto Sans,-1,20,5,50,0,0,0,0,0", 15},
                      FontCase{"FamilyOnly", "Noto Sans", std::nullopt},
                      FontCase{"NoSizeAtAll", "Noto Sans,-1,-1,5,50,0,0,0,0,0", std::nullopt},
                      FontCase{"SizeNotANumber", "Noto Sans,big,-1,5,50,0,0,0,0,0", std::nullopt},
                      FontCase{"Empty", "", std::nullopt}),
    nameOf<FontCase>);

struct GnomeCase {
  std::string name;
  QVariant factor;
  QVariant fontName;
  std::optional<double> scale;
};

void PrintTo(const GnomeCase& gnome, std::ostream* out) { *out << gnome.name; }

class GnomeTextScaleTest : public ::testing::TestWithParam<GnomeCase> {};

TEST_P(GnomeTextScaleTest, IsTheFactorTimesTheFontAgainstItsDefault) {
  EXPECT_EQ(gnomeTextScale(GetParam().factor, GetParam().fontName), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GnomeTextScaleTest,
    ::testing::Values(
        GnomeCase{"Defaults", 1.0, QStringLiteral("Cantarell 11"), 1.0},
        GnomeCase{"LargeText", 1.25, QStringLiteral("Cantarell 11"), 1.25},
        GnomeCase{"ALargerFont", 1.0, QStringLiteral("Cantarell 22"), 2.0},
        GnomeCase{"Both", 1.5, QStringLiteral("Cantarell 22"), 3.0},
        GnomeCase{"TheFactorAlone", 2.0, {}, 2.0},
        GnomeCase{"TheFontAlone", {}, QStringLiteral("Cantarell 16.5"), 1.5},
        GnomeCase{"AFontWithoutASizeCountsAsTheDefault", 1.25, QStringLiteral("Cantarell"), 1.25},
        GnomeCase{"AWholeNumberFactor", 2, {}, 2.0},
        GnomeCase{"AFactorAsTextSaysNothing", QStringLiteral("2.0"), {}, std::nullopt},
        GnomeCase{"AZeroFactorSaysNothing", 0.0, {}, std::nullopt},
        GnomeCase{"AFontOfAnotherTypeSaysNothing", {}, 22, std::nullopt},
        GnomeCase{"NothingSaysNothing", {}, {}, std::nullopt}),
    nameOf<GnomeCase>);

TEST(KdeTextScaleTest, IsTheGeneralFontAgainstPlasmasDefault) {
  EXPECT_EQ(kdeTextScale(QStringLiteral("Noto Sans,10,-1,5,50,0,0,0,0,0")), 1.0);
  EXPECT_EQ(kdeTextScale(QStringLiteral("Noto Sans,24,-1,5,50,0,0,0,0,0")), 2.4);
  EXPECT_EQ(kdeTextScale(QStringLiteral("Noto Sans")), std::nullopt);
  EXPECT_EQ(kdeTextScale(24), std::nullopt);
  EXPECT_EQ(kdeTextScale({}), std::nullopt);
}

TEST(SystemFontTextScaleTest, IsTheThemesFontAgainstQtsDefault) {
  EXPECT_EQ(systemFontTextScale(QFont(QStringLiteral("Sans Serif"), 9)), 1.0);
  EXPECT_EQ(systemFontTextScale(QFont(QStringLiteral("Noto Sans"), 18)), 2.0);
  QFont inPixels(QStringLiteral("Noto Sans"));
  inPixels.setPixelSize(24);
  EXPECT_EQ(systemFontTextScale(inPixels), 2.0);
}

}  // namespace
}  // namespace quillnest::testing
