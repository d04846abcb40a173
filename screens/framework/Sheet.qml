import QtQuick
import Quillnest.Framework

// A sheet bound to a flag: while `presented` is true its content slides up from the bottom
// over the dimmed screen, leaving the top of that screen in sight. Dragging it down far
// enough, a tap on the dimmed strip above it, or its content's dismissRequested(), asks the
// presenter to clear the flag (`dismissed`). While `shown` (presented, or sliding in or out)
// the presenter keeps the screen behind from taking any input. The content is made anew each
// time the sheet opens.
Item {
    id: sheet

    property bool presented: false
    // Makes a SheetContent.
    property Component content
    signal dismissed()

    function dismiss() {
        if (sheet.presented) sheet.dismissed()
    }

    // 0 closed, 1 open; and how far a drag has pulled the open sheet down.
    property real progress: 0
    property real dragOffset: 0
    property bool animated: true
    readonly property real travel: Math.max(1, height - Styles.sheetTopGap)
    readonly property bool shown: presented || progress > 0

    visible: shown
    onPresentedChanged: progress = presented ? 1 : 0

    // The keyboard focus comes back from the sheet to what had it before the sheet came up.
    FocusReturn {
        scope: sheet
        active: sheet.shown
    }

    Behavior on progress {
        enabled: sheet.animated
        NumberAnimation { duration: 320; easing.type: Easing.OutCubic }
    }
    Behavior on dragOffset {
        enabled: sheet.animated && !drag.active
        NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
    }

    // Escape closes the sheet before anything behind it hears the key.
    Shortcut {
        sequence: "Escape"
        enabled: sheet.presented
        onActivated: sheet.dismiss()
    }

    Rectangle {
        objectName: "sheetDimming"
        anchors.fill: parent
        color: Styles.dimming
        opacity: Math.max(0, sheet.progress - sheet.dragOffset / sheet.travel)
        // Every press on the sheet ends here, on the panel too; only the strip above the
        // panel at rest dismisses it. (The presenter also keeps the screen behind disabled
        // while the sheet is shown: the pointer handlers of items below still see a press
        // that an item above took.)
        MouseArea { anchors.fill: parent }
        MouseArea {
            objectName: "sheetDismissStrip"
            width: parent.width
            height: Styles.sheetTopGap
            onClicked: sheet.dismiss()
        }
    }

    Item {
        id: panel
        objectName: "sheetPanel"
        y: Styles.sheetTopGap + (1 - sheet.progress) * sheet.travel + sheet.dragOffset
        width: parent.width
        height: sheet.travel
        clip: true
        Accessible.role: Accessible.Dialog
        Accessible.name: (shownContent.item as SheetContent)?.title ?? ""

        // Rounded at the top only: the rounding below is pushed out of the clip.
        Rectangle {
            width: parent.width
            height: parent.height + Styles.cardRadius
            radius: Styles.cardRadius
            color: Styles.elevatedGroupedBackground
        }

        Loader {
            id: shownContent
            anchors.fill: parent
            active: sheet.shown
            sourceComponent: sheet.content
        }
        Connections {
            target: shownContent.item as SheetContent
            function onDismissRequested() { sheet.dismiss() }
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onTranslationChanged: if (active) sheet.dragOffset = Math.max(0, translation.y)
            onActiveChanged: {
                if (active) return
                if (SheetGesture.dismissesOnRelease(sheet.dragOffset, sheet.travel,
                                                    centroid.velocity.y)) {
                    // The sheet goes on down from where the finger left it.
                    sheet.animated = false
                    sheet.progress = Math.max(0, 1 - sheet.dragOffset / sheet.travel)
                    sheet.dragOffset = 0
                    sheet.animated = true
                    sheet.dismissed()
                    if (sheet.presented) sheet.progress = 1
                } else {
                    sheet.dragOffset = 0
                }
            }
        }
    }
}
