pragma Singleton
import QtQuick

// The text styles and colours of the screens, as a phone shows them at the default text size.
QtObject {
    // The application's font (app_look.h), for the controls that do not take it by themselves.
    readonly property string fontFamily: Qt.application.font.family

    // Text styles: pixel sizes (device-independent).
    readonly property int largeTitle: 34
    readonly property int title2: 22
    readonly property int title3: 20
    readonly property int headline: 17
    readonly property int body: 17
    readonly property int subheadline: 15
    readonly property int footnote: 13
    readonly property int caption: 12
    readonly property int caption2: 11

    // Colours.
    readonly property color label: "#000000"
    readonly property color secondaryLabel: Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.6)
    readonly property color tertiaryLabel: Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.3)
    readonly property color separator: Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.29)
    readonly property color red: "#FF3B30"
    readonly property color green: "#34C759"
    readonly property color orange: "#FF9500"
    readonly property color blue: "#007AFF"
    readonly property color tint: blue
    readonly property color white: "#FFFFFF"
    readonly property color groupedBackground: "#F2F2F7"
    readonly property color cellBackground: "#FFFFFF"
    readonly property color cellPressed: "#D1D1D6"
    readonly property color disabledFill: Qt.rgba(120 / 255, 120 / 255, 128 / 255, 0.12)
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
    readonly property int sheetTopGap: 56
}
