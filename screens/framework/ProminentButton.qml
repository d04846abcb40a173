import QtQuick
import Quillnest.Framework

// A bordered prominent button: white text on the tint, grey while disabled, darker while
// pressed.
ControlItem {
    id: button

    property string text

    implicitWidth: label.implicitWidth + 28
    implicitHeight: label.implicitHeight + 14
    opacity: area.pressed ? 0.7 : 1
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: button.text

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: !button.enabled ? Styles.disabledFill : Styles.tint
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: Styles.body
        color: button.enabled ? Styles.white : Styles.tertiaryLabel
    }

    FocusRing {
        control: button
        anchors.fill: parent
        anchors.margins: -3
        radius: 11
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.click()
    }
}
