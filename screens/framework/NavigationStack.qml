import QtQuick
import QtQuick.Templates as T
import Quillnest.Framework

// A navigation stack: a bar over a stack of pages. push() shows a destination built for a
// value; the bar's back control, Escape and Alt+Left go back, and so do a finger's swipe from
// the leading edge, the mouse's back button and a touchpad's swipe towards the trailing edge.
// Pages learn that they come into or leave the view through StackView's attached signals.
Item {
    id: navigation

    property Component initialPage
    readonly property bool canGoBack: pages.depth > 1

    // A swipe back from the leading edge: how far the shown page follows the finger, while the
    // page under it comes out from under it.
    property real swipeOffset: 0
    property bool swiping: false
    readonly property Item pageBelow:
        canGoBack ? pages.get(pages.depth - 2, T.StackView.DontLoad) : null

    // Keys go to the screen shown, never to one hidden behind it; going back brings the focus
    // back where it was.
    function push(destination, properties) {
        const leaving = pages.currentItem as NavigationPage
        if (leaving) leaving.focusToRestore = navigation.Window.activeFocusItem
        const page = pages.push(destination, properties)
        page.forceActiveFocus()
        return page
    }
    function pop(operation) {
        if (!canGoBack) return
        pages.pop(operation === undefined ? T.StackView.PopTransition : operation)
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

    // The page follows the finger, and the one under it moves a third as far from its place to
    // the left; let go, the swipe goes on to the end or back, from where the finger left it.
    Binding {
        when: navigation.swiping
        target: pages.currentItem
        property: "x"
        value: navigation.swipeOffset
    }
    Binding {
        when: navigation.swiping
        target: navigation.pageBelow
        property: "x"
        value: -0.3 * (pages.width - navigation.swipeOffset)
    }
    Binding {
        when: navigation.swiping
        target: navigation.pageBelow
        property: "visible"
        value: true
    }
    NumberAnimation {
        id: swipeEnd
        target: navigation
        property: "swipeOffset"
        duration: 250
        easing.type: Easing.OutCubic
        onFinished: {
            const back = navigation.swipeOffset >= pages.width
            navigation.swiping = false
            navigation.swipeOffset = 0
            if (back) navigation.pop(T.StackView.Immediate)
        }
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

    Item {
        objectName: "backSwipeEdge"
        anchors.left: pages.left
        anchors.top: pages.top
        anchors.bottom: pages.bottom
        width: BackGesture.edgeWidth
        enabled: navigation.canGoBack && !pages.busy

        DragHandler {
            id: swipe
            target: null
            yAxis.enabled: false
            acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
            onTranslationChanged: if (active) navigation.swipeOffset = Math.max(0, translation.x)
            onActiveChanged: {
                if (active) {
                    swipeEnd.stop()
                    navigation.swiping = true
                    return
                }
                swipeEnd.to = BackGesture.completesOnRelease(navigation.swipeOffset, pages.width,
                                                             centroid.velocity.x)
                              ? pages.width : 0
                swipeEnd.start()
            }
        }
    }

    // The mouse's back button, anywhere on the stack; every other button goes on through.
    MouseArea {
        anchors.fill: parent
        z: 2
        acceptedButtons: Qt.BackButton
        enabled: navigation.canGoBack
        onClicked: navigation.pop()
    }

    // A touchpad's swipe towards the trailing edge, a third of the width in one gesture (from
    // its first event to its last, or, where the touchpad says neither, with no pause of more
    // than a moment); the lists scroll only up and down, so a sideways swipe comes here.
    WheelHandler {
        property real swept: 0
        property real lastAt: 0
        target: null
        orientation: Qt.Horizontal
        acceptedDevices: PointerDevice.TouchPad
        enabled: navigation.canGoBack
        onWheel: event => {
            const now = Date.now()
            if (event.phase === Qt.ScrollBegin || now - lastAt > 300) swept = 0
            lastAt = now
            swept += event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 8
            if (swept > pages.width / 3) {
                swept = -Infinity
                navigation.pop()
            }
        }
    }

    Shortcut {
        sequences: ["Escape", "Alt+Left"]
        enabled: navigation.enabled && navigation.canGoBack
        onActivated: navigation.pop()
    }
}
