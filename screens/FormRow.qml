import QtQuick
import Quillnest

// A row of a form card: at least 44 high, as tall as its content with padding, with the
// separator above it when a row is shown above it. A pressable row highlights while pressed.
ControlItem {
    id: row

    property bool pressable: false
    default property alias content: holder.data

    width: parent ? parent.width : 0
    height: Math.max(Styles.minimumRowHeight,
                    (holder.children.length > 0 ? holder.children[0].implicitHeight : 0) + 22)
    activeFocusOnTab: pressable

    // Forms are shown in sheets only.
    Rectangle {
        anchors.fill: parent
        color: area.pressed ? Styles.cellPressed : Styles.elevatedCellBackground
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        // The first row shown sits at the top of its card.
        visible: row.y > 0
        x: Styles.cellPadding
        width: parent.width - x
        height: 0.5
        color: Styles.separator
    }

    FocusRing {
        control: row
        anchors.fill: parent
        radius: Styles.cardRadius
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: row.pressable
        onClicked: row.click()
    }
}
