import QtQuick
import Quillnest
import Quillnest.Framework

// The root screen with nothing to list: the closed book, the store's last failure or "还没有
// 日记", and a reload button, disabled while a refresh is under way; centred.
Item {
    id: empty

    required property RootState rootState
    // Where the keyboard focus goes in this state.
    readonly property Item focusTarget: reload

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 14

        SystemSymbol {
            objectName: "emptySymbol"
            anchors.horizontalCenter: parent.horizontalCenter
            name: "book.closed"
            pointSize: 46
            color: Styles.secondaryLabel
        }
        Text {
            objectName: "emptyText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 64)
            text: empty.rootState.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Styles.subheadline
            color: Styles.secondaryLabel
            // Read out as it appears: it says how the last refresh ended.
            Accessible.role: Accessible.Notification
            Accessible.name: text
        }
        ProminentButton {
            id: reload
            objectName: "reloadButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "重新加载"
            enabled: empty.rootState.reloadEnabled
            onClicked: DiaryStore.startRefresh()
        }
    }
}
