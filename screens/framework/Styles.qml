pragma Singleton
import QtQuick
import Quillnest.Framework

// The text styles and colours of the screens: in the desktop's colour scheme and at the user's
// text size (Appearance).
QtObject {
    // The application's font (app_look.h), for the controls that do not take it by themselves.
    // Qt Quick's application object has a font; qmllint 6.4 knows only QtQml's, which has none.
    readonly property string fontFamily: Qt.application.font.family // qmllint disable type

    // Text styles: pixel sizes (device-independent) at the user's text size, each its default
    // size times the platform's factor, to the nearest whole point.
    readonly property real textScale: Appearance.textScale
    readonly property int title2: Math.round(22 * textScale)
    readonly property int title3: Math.round(20 * textScale)
    readonly property int headline: Math.round(17 * textScale)
    readonly property int body: Math.round(17 * textScale)
    readonly property int subheadline: Math.round(15 * textScale)
    readonly property int footnote: Math.round(13 * textScale)
    readonly property int caption: Math.round(12 * textScale)
    readonly property int caption2: Math.round(11 * textScale)
    // The navigation bars keep their sizes at every text size: they have a fixed height to fit
    // in, and their titles name the screen rather than being read at length.
    readonly property int largeTitle: 34
    readonly property int barTitle: 17
    readonly property int barItem: 17

    // Colours, named by what they are for (label, secondary label, separator, grouped
    // background...), in the scheme the desktop asks for. Sheets sit a
    // level above the screen they cover; in dark their backgrounds are lighter than the
    // screen's, so that the sheet stands out from the dimmed screen behind it.
    readonly property bool dark: Appearance.dark
    readonly property color label: dark ? "#FFFFFF" : "#000000"
    readonly property color secondaryLabel: dark ? Qt.rgba(235 / 255, 235 / 255, 245 / 255, 0.6)
                                                 : Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.6)
    readonly property color tertiaryLabel: dark ? Qt.rgba(235 / 255, 235 / 255, 245 / 255, 0.3)
                                                : Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.3)
    readonly property color separator: dark ? Qt.rgba(84 / 255, 84 / 255, 88 / 255, 0.6)
                                            : Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.29)
    readonly property color red: dark ? "#FF453A" : "#FF3B30"
    readonly property color green: dark ? "#30D158" : "#34C759"
    readonly property color orange: dark ? "#FF9F0A" : "#FF9500"
    readonly property color blue: dark ? "#0A84FF" : "#007AFF"
    readonly property color tint: blue
    readonly property color white: "#FFFFFF"
    readonly property color background: dark ? "#000000" : "#FFFFFF"
    readonly property color groupedBackground: dark ? "#000000" : "#F2F2F7"
    readonly property color cellBackground: dark ? "#1C1C1E" : "#FFFFFF"
    readonly property color elevatedGroupedBackground: dark ? "#1C1C1E" : "#F2F2F7"
    readonly property color elevatedCellBackground: dark ? "#2C2C2E" : "#FFFFFF"
    readonly property color cellPressed: dark ? "#3A3A3C" : "#D1D1D6"
    readonly property color disabledFill: Qt.rgba(120 / 255, 120 / 255, 128 / 255,
                                                  dark ? 0.24 : 0.12)
    readonly property color dimming: Qt.rgba(0, 0, 0, 0.4)

    // Metrics of the bars, lists and forms.
    readonly property int barHeight: 44
    readonly property int largeTitleHeight: 52
    readonly property int barItemInset: 16
    readonly property int barSymbolSize: 20
    readonly property int listInset: 16
    readonly property int cellPadding: 16
    readonly property int cellVerticalPadding: 7
    readonly property int minimumRowHeight: 44
    readonly property int cardRadius: 10
    // A sheet leaves the bar of the screen below it in sight, and no more: the top of that
    // screen's content (its large title) would show cut off.
    readonly property int sheetTopGap: barHeight
}
