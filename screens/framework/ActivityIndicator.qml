pragma ComponentBehavior: Bound
import QtQuick
import Quillnest.Framework

// An indeterminate activity indicator: eight spokes, the brightest one going round. A screen
// reader hears it as busy while it runs.
ControlItem {
    id: indicator

    property bool running: true
    property color tint: "#8E8E93"

    busy: running
    Accessible.role: Accessible.ProgressBar

    implicitWidth: 24
    implicitHeight: 24

    Item {
        id: spokes
        anchors.fill: parent

        Repeater {
            model: 8

            Rectangle {
                id: spoke
                required property int index
                x: (indicator.width - width) / 2
                y: 0
                width: 3
                height: indicator.height * 0.3
                radius: width / 2
                color: indicator.tint
                opacity: 1 - index * 0.1
                transform: Rotation {
                    origin.x: 1.5
                    origin.y: indicator.height / 2
                    angle: -spoke.index * 45
                }
            }
        }

        RotationAnimator on rotation {
            running: indicator.running && indicator.visible
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
