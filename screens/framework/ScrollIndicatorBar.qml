import QtQuick
import QtQuick.Templates as T
import Quillnest.Framework

// The thin bar at a scrolling view's edge that shows, while the view moves and a moment after,
// where in its content it is.
T.ScrollIndicator {
    id: indicator

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 2
    // Readers pass the scroll indicators by: they only show where the view is, which a reader
    // hears from the list's own position.
    Accessible.ignored: true

    contentItem: Rectangle {
        implicitWidth: 3
        implicitHeight: 3
        radius: 1.5
        color: Styles.secondaryLabel
        visible: indicator.size < 1.0
        opacity: 0.0

        states: State {
            name: "moving"
            when: indicator.active
            PropertyChanges { target: indicator.contentItem; opacity: 1.0 }
        }
        transitions: Transition {
            from: "moving"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { property: "opacity"; to: 0.0; duration: 200 }
            }
        }
    }
}
