// The screens' colours in the light and the dark scheme, as Styles gives them to every screen.

#include "platform/appearance.h"
#include "screens/app_look.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quillnest::testing {
namespace {

// The Styles singleton of a fresh engine, with the process's appearance as a test sets it.
class StylesTest : public ::testing::Test {
 protected:
  // Styles is a QML singleton, so a small QML object with a property holding it is made to get at
  // it from C++. The import path has to be added before setData(), which compiles the text and
  // resolves its imports.
  void SetUp() override {
    addScreensImportPath(engine_);
    QQmlComponent component(&engine_);
    component.setData(
        "import QtQml\nimport Quillnest\nQtObject { property QtObject styles: Styles }",
        QUrl(QStringLiteral("qrc:/styles_test.qml")));
    // create() returns null when the text did not compile, and the reason is then in
    // errorString().
    holder_.reset(component.create());
    ASSERT_NE(holder_, nullptr) << component.errorString().toStdString();
    styles_ = holder_->property("styles").value<QObject*>();
    ASSERT_NE(styles_, nullptr);
  }
  // The appearance is shared by the whole process, so a scheme or text scale left behind would
  // leak into the next test.
  void TearDown() override {
    Appearance::shared().setColorScheme(ColorScheme::Light);
    Appearance::shared().setTextScale(1.0);
  }

  // Read anew at each call, so it gives the value for the scheme set at that moment.
  QVariant style(const char* name) const { return styles_->property(name); }

  // Declared before holder_, because members are destroyed in reverse order and the QML object
  // must go before its engine.
  QQmlEngine engine_;
  std::unique_ptr<QObject> holder_;
  // Not owned here: the singleton belongs to the engine.
  QObject* styles_ = nullptr;
};

struct ColourCase {
  ColorScheme scheme;
  // The property's name in Styles, which also becomes part of the test's name.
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

// Channels run from 0 to 255 and alpha from 0 to 1, the way translucent colours are listed below:
// 60 becomes 60 / 255, about 0.235.
QColor rgba(int r, int g, int b, double alpha) {
  return QColor::fromRgbF(r / 255.0, g / 255.0, b / 255.0, alpha);
}

TEST_P(StyleColourTest, IsThePlatformsColourOfTheScheme) {
  // Set after SetUp() has made the Styles object, so a Dark case also checks that an existing
  // object follows a change of scheme.
  Appearance::shared().setColorScheme(GetParam().scheme);
  const QColor colour = style(GetParam().name).value<QColor>();
  const QColor expected = GetParam().expected;
  // rgb() leaves the alpha out, reporting every colour as opaque, so the alpha needs the check
  // that follows.
  EXPECT_EQ(colour.rgb(), expected.rgb()) << colour.name().toStdString();
  // Half a step of an 8-bit channel, about 0.002. An alpha of 0.29 rounded to 74 / 255 is 0.2902
  // and passes, while 0.30 in its place would fail.
  EXPECT_NEAR(colour.alphaF(), expected.alphaF(), 0.5 / 255);
}

// The same sixteen names in each scheme, so a new colour needs two rows. The elevated backgrounds
// equal the plain ones in Light but are a shade lighter in Dark, where the cell goes from #1C1C1E
// to #2C2C2E.
INSTANTIATE_TEST_SUITE_P(
    Colours, StyleColourTest,
    ::testing::Values(ColourCase{ColorScheme::Light, "groupedBackground", QColor("#F2F2F7")},
                      ColourCase{ColorScheme::Light, "cellBackground", QColor("#FFFFFF")},
                      ColourCase{ColorScheme::Light, "background", QColor("#FFFFFF")},
                      ColourCase{ColorScheme::Light, "elevatedGroupedBackground",
                                 QColor("#F2F2F7")},
                      ColourCase{ColorScheme::Light, "elevatedCellBackground", QColor("#FFFFFF")},
                      ColourCase{ColorScheme::Light, "label", QColor("#000000")},
                      ColourCase{ColorScheme::Light, "secondaryLabel", rgba(60, 60, 67, 0.6)},
                      ColourCase{ColorScheme::Light, "tertiaryLabel", rgba(60, 60, 67, 0.3)},
                      ColourCase{ColorScheme::Light, "separator", rgba(60, 60, 67, 0.29)},
                      ColourCase{ColorScheme::Light, "red", QColor("#FF3B30")},
                      ColourCase{ColorScheme::Light, "green", QColor("#34C759")},
                      ColourCase{ColorScheme::Light, "orange", QColor("#FF9500")},
                      ColourCase{ColorScheme::Light, "tint", QColor("#007AFF")},
                      ColourCase{ColorScheme::Light, "white", QColor("#FFFFFF")},
                      ColourCase{ColorScheme::Light, "cellPressed", QColor("#D1D1D6")},
                      ColourCase{ColorScheme::Light, "dimming", rgba(0, 0, 0, 0.4)},
                      ColourCase{ColorScheme::Dark, "groupedBackground", QColor("#000000")},
                      ColourCase{ColorScheme::Dark, "cellBackground", QColor("#1C1C1E")},
                      ColourCase{ColorScheme::Dark, "background", QColor("#000000")},
                      ColourCase{ColorScheme::Dark, "elevatedGroupedBackground", QColor("#1C1C1E")},
                      ColourCase{ColorScheme::Dark, "elevatedCellBackground", QColor("#2C2C2E")},
                      ColourCase{ColorScheme::Dark, "label", QColor("#FFFFFF")},
                      ColourCase{ColorScheme::Dark, "secondaryLabel", rgba(235, 235, 245, 0.6)},
                      ColourCase{ColorScheme::Dark, "tertiaryLabel", rgba(235, 235, 245, 0.3)},
                      ColourCase{ColorScheme::Dark, "separator", rgba(84, 84, 88, 0.6)},
                      ColourCase{ColorScheme::Dark, "red", QColor("#FF453A")},
                      ColourCase{ColorScheme::Dark, "green", QColor("#30D158")},
                      ColourCase{ColorScheme::Dark, "orange", QColor("#FF9F0A")},
                      ColourCase{ColorScheme::Dark, "tint", QColor("#0A84FF")},
                      ColourCase{ColorScheme::Dark, "white", QColor("#FFFFFF")},
                      ColourCase{ColorScheme::Dark, "cellPressed", QColor("#3A3A3C")},
                      ColourCase{ColorScheme::Dark, "dimming", rgba(0, 0, 0, 0.4)}),
    [](const ::testing::TestParamInfo<ColourCase>& info) {
      // Gives names such as Dark_label. The scheme has to be in it, since each property occurs
      // twice and GoogleTest refuses duplicate names.
      return schemeName(info.param.scheme) + "_" + info.param.name;
    });

}  // namespace
}  // namespace quillnest::testing
