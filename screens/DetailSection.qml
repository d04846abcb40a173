pragma ComponentBehavior: Bound
import QtQuick
import Quillnest

// A titled list of the detail screen: the symbol and the title in the section's colour, then
// one line per item, in order and by position (equal items are all shown), each with a bullet
// beside its first line.
Column {
    id: section

    property string title
    property var items: []
    property color tint
    property string symbol

    // The width it would take with nothing wrapped.
    readonly property real naturalWidth: {
        let widest = label.implicitWidth
        for (let i = 0; i < lines.count; ++i) {
            const line = lines.itemAt(i)
            if (line) widest = Math.max(widest, line.naturalWidth)
        }
        return widest
    }

    spacing: 10

    Row {
        id: label
        objectName: "sectionLabel"
        spacing: 8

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

    Repeater {
        id: lines
        model: section.items

        Item {
            id: item
            objectName: "sectionItem"
            required property string modelData
            readonly property real naturalWidth: itemText.x + itemText.implicitWidth

            width: section.width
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
                width: parent.width - x
                text: item.modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Styles.subheadline
                color: Styles.label
            }
        }
    }
}
