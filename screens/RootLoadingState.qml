import QtQuick
import Quillnest
import Quillnest.Framework

// The root screen while its first entries load: an activity indicator labelled "加载中…",
// centred in all the room there is.
Item {
    id: loading

    Column {
        anchors.centerIn: parent
        spacing: 8

        ActivityIndicator {
            objectName: "loadingIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            // Read as one thing with its label, which is not read again.
            Accessible.name: label.text
        }
        Text {
            id: label
            objectName: "loadingLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "加载中…"
            textFormat: Text.PlainText
            font.pixelSize: Styles.body
            color: Styles.secondaryLabel
        }
    }
}
