import QtQuick
import Quillnest

// A bordered prominent button: white text on the tint, grey while disabled, darker while
// pressed.
Rectangle {
    id: button

    property string text
    signal clicked()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: label.implicitHeight + 14
    radius: 8
    color: !enabled ? Styles.disabledFill : Styles.tint
    opacity: area.pressed ? 0.7 : 1

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: Styles.body
        color: button.enabled ? Styles.white : Styles.tertiaryLabel
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
