import QtQuick
import Quillnest.Framework

// A section of an inset grouped form: an optional header over a card with rounded
// corners. Rows go into the card one under the other; a row draws the separator above itself
// when a row is shown above it.
Column {
    id: section

    property string header
    default property alias rows: card.data

    spacing: 0
    width: parent ? parent.width : 0

    Text {
        objectName: "formSectionHeader"
        visible: section.header !== ""
        x: Styles.listInset + Styles.cellPadding
        width: section.width - 2 * x
        topPadding: 0
        bottomPadding: 7
        text: section.header
        textFormat: Text.PlainText
        font.pixelSize: Styles.footnote
        color: Styles.secondaryLabel
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Rectangle {
        objectName: "formCard"
        x: Styles.listInset
        width: section.width - 2 * Styles.listInset
        height: card.height
        radius: Styles.cardRadius
        // Forms are shown in sheets only.
        color: Styles.elevatedCellBackground

        Column {
            id: card
            width: parent.width
        }
    }
}
