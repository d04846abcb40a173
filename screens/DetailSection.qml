pragma ComponentBehavior: Bound
import QtQuick
import Quillnest
import Quillnest.Framework

// A titled list of the detail screen: the symbol and the title in the section's colour, then
// one line per item, in order and by position (equal items are all shown), each with a bullet
// beside its first line. A reader meets the title as a heading and the lines as a list.
Column {
    id: section

    required property string title
    required property list<string> items
    required property color tint
    required property string symbol

    // The width it would take with nothing wrapped.
    readonly property real naturalWidth: Math.max(label.implicitWidth, lines.implicitWidth)

    spacing: 10

    Row {
        id: label
        objectName: "sectionLabel"
        spacing: 8
        Accessible.role: Accessible.Heading
        Accessible.name: section.title

        SystemSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: section.symbol
            pointSize: Styles.headline
            color: section.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: section.title
            textFormat: Text.PlainText
            font.pixelSize: Styles.headline
            font.weight: Font.DemiBold
            color: section.tint
        }
    }

    // Each line is as wide as it would be unwrapped, so the column's own width is the widest
    // of them; the text inside wraps within the section.
    Column {
        id: lines
        spacing: section.spacing
        Accessible.role: Accessible.List

        Repeater {
            model: section.items

            Item {
                id: line
                objectName: "sectionItem"
                required property string modelData

                width: itemText.x + itemText.implicitWidth
                height: Math.max(itemText.height, 13)

                Rectangle {
                    y: 7
                    width: 6
                    height: 6
                    radius: 3
                    color: Qt.rgba(section.tint.r, section.tint.g, section.tint.b, 0.6)
                }
                Text {
                    id: itemText
                    objectName: "sectionItemText"
                    x: 14
                    width: Math.min(implicitWidth, section.width - x)
                    text: line.modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Styles.subheadline
                    color: Styles.label
                    Accessible.role: Accessible.ListItem
                    Accessible.name: text
                }
            }
        }
    }
}
