import QtQuick
import Quillnest
import Quillnest.Framework

// One entry as a row of the root list: the author's emoji, then a column with the name line
// (name, and at the trailing edge the badges of things done and problems, each present only
// when its list is not empty) and the title, at most two lines.
Item {
    id: row

    required property entryPresentation entry
    // Where the text column starts, for the list's separators.
    readonly property real textLeading: column.x

    implicitWidth: emoji.implicitWidth + 12 + column.implicitWidth
    implicitHeight: Math.max(emoji.implicitHeight, column.implicitHeight) + 8

    Text {
        id: emoji
        objectName: "rowEmoji"
        y: 4
        text: row.entry.emoji
        textFormat: Text.PlainText
        font.pixelSize: Styles.title2
    }

    Column {
        id: column
        x: emoji.width + 12
        y: 4
        width: row.width - x
        spacing: 4

        Item {
            id: nameLine
            // Beside the badges the name keeps room for two characters at least. With less
            // (large text, a narrow window) the badges go under it, still at the trailing
            // edge, and one under the other when they do not fit side by side.
            readonly property real badgesInOneLine:
                (row.entry.hasDone ? doneBadge.implicitWidth : 0)
                + (row.entry.hasProblems ? problemsBadge.implicitWidth : 0)
                + (row.entry.hasDone && row.entry.hasProblems ? badges.columnSpacing : 0)
            readonly property bool badgesBelow: badgesInOneLine + 8 + 2 * Styles.headline > width

            width: parent.width
            implicitWidth: name.implicitWidth + 8 + badgesInOneLine
            height: badgesBelow ? name.height + column.spacing + badges.height
                                : Math.max(name.height, badges.height)

            Text {
                id: name
                objectName: "rowName"
                y: nameLine.badgesBelow ? 0 : (nameLine.height - height) / 2
                width: Math.min(implicitWidth, nameLine.badgesBelow
                                ? nameLine.width : nameLine.width - badges.width - 8)
                text: row.entry.displayName
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Styles.headline
                font.weight: Font.DemiBold
                color: Styles.label
            }

            Grid {
                id: badges
                anchors.right: parent.right
                y: nameLine.badgesBelow ? name.height + column.spacing
                                        : (nameLine.height - height) / 2
                // Two columns only for two badges side by side: a lone badge in a column of
                // its own ends at the trailing edge, not a column's spacing short of it.
                columns: row.entry.hasDone && row.entry.hasProblems
                         && nameLine.badgesInOneLine <= nameLine.width ? 2 : 1
                columnSpacing: 8
                rowSpacing: column.spacing
                horizontalItemAlignment: Grid.AlignRight

                Badge {
                    id: doneBadge
                    objectName: "doneBadge"
                    visible: row.entry.hasDone
                    text: row.entry.doneBadge
                    tint: Styles.green
                }
                Badge {
                    id: problemsBadge
                    objectName: "problemsBadge"
                    visible: row.entry.hasProblems
                    text: row.entry.problemsBadge
                    tint: Styles.orange
                }
            }
        }

        Text {
            id: title
            objectName: "rowTitle"
            width: parent.width
            text: row.entry.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Styles.subheadline
            color: Styles.secondaryLabel
        }
    }
}
