import QtQuick
import Quillnest.Framework

// A navigation bar item: a symbol or a text in the tint colour, grey while disabled, fading
// while pressed.
ControlItem {
    id: button

    property string symbol
    property string text
    property bool bold: false

    // Room between the edge of the touch area and the drawn item, so bars align the drawing.
    readonly property real contentInset: (width - content.implicitWidth) / 2

    implicitWidth: Math.max(44, content.implicitWidth)
    implicitHeight: 44
    opacity: area.pressed ? 0.25 : 1
    Behavior on opacity { NumberAnimation { duration: 120 } }
    activeFocusOnTab: true

    // A symbol alone says nothing to a screen reader: such a button is named where it is used.
    Accessible.role: Accessible.Button
    Accessible.name: button.text

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6

        SystemSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.symbol !== ""
            name: button.symbol
            pointSize: Styles.barSymbolSize
            color: button.enabled ? Styles.tint : Styles.tertiaryLabel
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.text !== ""
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: Styles.barItem
            font.weight: button.bold ? Font.DemiBold : Font.Normal
            color: button.enabled ? Styles.tint : Styles.tertiaryLabel
        }
    }

    FocusRing {
        control: button
        anchors.fill: parent
        radius: 8
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.click()
    }
}
