import QtQuick
import QtQuick.Window
import Quillnest

// The app's only window, phone-sized and resizable, showing the root screen.
Window {
    id: window
    objectName: "quillnestWindow"

    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "日记"
    color: Styles.groupedBackground

    RootView {
        objectName: "rootView"
        anchors.fill: parent
    }
}
