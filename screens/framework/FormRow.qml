import QtQuick
import Quillnest.Framework

// A row of a form card: at least 44 high, as tall as its content with padding, with the
// separator above it when a row is shown above it. The card draws the rows' fill, with its
// rounded corners; a pressable row highlights while pressed, within those corners.
ControlItem {
    id: row

    property bool pressable: false
    default property alias content: holder.data

    // The first and the last row shown meet the card's rounded corners.
    readonly property bool firstInCard: y <= 0
    readonly property bool lastInCard: !parent || y + height >= parent.height

    width: parent ? parent.width : 0
    height: Math.max(Styles.minimumRowHeight,
                    (holder.children.length > 0 ? holder.children[0].implicitHeight : 0) + 22)
    activeFocusOnTab: pressable

    Item {
        anchors.fill: parent
        visible: area.pressed
        clip: !(row.firstInCard && row.lastInCard)

        // The rounding it should not have is pushed out of the clip.
        Rectangle {
            y: row.firstInCard ? 0 : -Styles.cardRadius
            width: parent.width
            height: parent.height + (row.firstInCard ? 0 : Styles.cardRadius)
                    + (row.lastInCard ? 0 : Styles.cardRadius)
            radius: Styles.cardRadius
            color: Styles.cellPressed
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Hairline {
        objectName: "formSeparator"
        visible: !row.firstInCard
        x: Styles.cellPadding
        width: parent.width - x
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
