import QtQuick
import Quillnest
import Quillnest.Framework

// The root list's headings: its large title above the rows, and each day's Chinese heading above
// that day's rows. Qt 6.4's ListView makes its header and its section headings in a context of
// their own, which a component bound to its file (as the list's rows are) refuses; so these two
// are made here, in a file whose components are not bound, and reach nothing outside themselves.
// Each is as wide as the list and keeps the list's readable column by that width.
QtObject {
    readonly property Component largeTitle: Item {
        id: header
        width: ListView.view.width
        height: Styles.largeTitleHeight

        LargeTitle {
            objectName: "largeTitle"
            x: ReadableColumn.inset(header.width) + Styles.listInset
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            text: "日记"
        }
    }

    readonly property Component day: Item {
        id: day
        required property string section
        width: ListView.view.width
        height: heading.implicitHeight + 22

        Text {
            id: heading
            objectName: "dayHeading"
            x: ReadableColumn.inset(day.width) + Styles.listInset + Styles.cellPadding
            width: ReadableColumn.width(day.width) - 2 * (Styles.listInset + Styles.cellPadding)
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 7
            text: DiaryFormatter.sectionHeading(day.section)
            textFormat: Text.PlainText
            // Whole at any text size: a heading too long for one line goes on to the next.
            wrapMode: Text.Wrap
            font.pixelSize: Styles.subheadline
            font.weight: Font.DemiBold
            color: Styles.secondaryLabel
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
}
