import QtQuick
import Quillnest.Framework

// The ring around the control that has the keyboard focus, in the tint colour, once the keyboard
// is in use (a screen that puts the focus on its first control by itself shows no ring to a
// pointer user). Laid over the control (anchors and radius where it is used); it takes no input.
Rectangle {
    required property Item control

    objectName: "focusRing"
    visible: control.activeFocus && InputModality.keyboard
    color: "transparent"
    border.width: 2
    border.color: Styles.tint
}
