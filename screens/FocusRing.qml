import QtQuick
import Quillnest

// The ring around the control that has the keyboard focus, in the tint colour. Laid over the
// control (anchors and radius where it is used); it takes no input.
Rectangle {
    required property Item control

    objectName: "focusRing"
    visible: control.activeFocus
    color: "transparent"
    border.width: 2
    border.color: Styles.tint
}
