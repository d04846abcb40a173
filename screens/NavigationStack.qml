import QtQuick
import QtQuick.Templates as T
import Quillnest

// A navigation stack: a bar over a stack of pages. push() shows a destination built for a
// value; the bar's back control, Escape and Alt+Left go back. Pages learn that they come into
// or leave the view through StackView's attached signals.
Item {
    id: navigation

    property Component initialPage
    readonly property bool canGoBack: pages.depth > 1

    // Keys go to the screen shown, never to one hidden behind it; going back brings the focus
    // back where it was.
    function push(destination, properties) {
        const leaving = pages.currentItem as NavigationPage
        if (leaving) leaving.focusToRestore = navigation.Window.activeFocusItem
        const page = pages.push(destination, properties)
        page.forceActiveFocus()
        return page
    }
    function pop() {
        if (!canGoBack) return
        pages.pop()
        const shown = pages.currentItem as NavigationPage
        if (shown && shown.focusToRestore) shown.focusToRestore.forceActiveFocus()
    }

    NavigationBar {
        id: bar
        objectName: "navigationBar"
        z: 1
        width: parent.width
        page: pages.currentItem as NavigationPage
        canGoBack: navigation.canGoBack
        backTitle: {
            if (!navigation.canGoBack) return ""
            const previous = pages.get(pages.depth - 2, T.StackView.DontLoad) as NavigationPage
            return previous ? previous.navigationTitle : ""
        }
        onBackClicked: navigation.pop()
    }

    T.StackView {
        id: pages
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        initialItem: navigation.initialPage

        pushEnter: Transition {
            XAnimator { from: pages.width; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            XAnimator { from: 0; to: -pages.width * 0.3; duration: 300; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            XAnimator { from: -pages.width * 0.3; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            XAnimator { from: 0; to: pages.width; duration: 300; easing.type: Easing.OutCubic }
        }
    }

    Shortcut {
        sequences: ["Escape", "Alt+Left"]
        enabled: navigation.enabled && navigation.canGoBack
        onActivated: navigation.pop()
    }
}
