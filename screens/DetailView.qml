import QtQuick
import QtQuick.Templates as T
import Quillnest
import Quillnest.Framework

// One entry in full: the header (emoji, title, day), the things done, the problems and the
// full text, each section present only when it has something. The screen title is the
// author's name.
NavigationPage {
    id: detail

    required property entryPresentation entry

    navigationTitle: entry.displayName
    barSeparatorVisible: scroll.contentY > 0
    barBackground: Styles.background

    color: Styles.background

    // The keys scroll the entry, as they scroll a page on a desktop: the arrows by a line, the
    // page keys by a screenful, Home and End to either end.
    Keys.onPressed: event => {
        const line = Styles.body * 2
        if (event.key === Qt.Key_Down) scroll.scrollTo(scroll.contentY + line)
        else if (event.key === Qt.Key_Up) scroll.scrollTo(scroll.contentY - line)
        else if (event.key === Qt.Key_PageDown) scroll.scrollTo(scroll.contentY + scroll.height - line)
        else if (event.key === Qt.Key_PageUp) scroll.scrollTo(scroll.contentY - scroll.height + line)
        else if (event.key === Qt.Key_End) scroll.scrollTo(scroll.lastY)
        else if (event.key === Qt.Key_Home) scroll.scrollTo(0)
        else event.accepted = false
    }

    // A reader meets the entry as one document named by its author: it takes the focus when the
    // screen is pushed, and reads from the header to the body when asked to read it all.
    ReadingOrder {
        id: document
        objectName: "detailDocument"
        anchors.fill: parent
        activeFocusOnTab: true
        Accessible.role: Accessible.Document
        Accessible.name: detail.navigationTitle
    }
    onActiveFocusChanged: if (activeFocus) document.forceActiveFocus()

    Flickable {
        id: scroll
        objectName: "detailScroll"
        parent: document
        anchors.fill: parent
        contentWidth: width
        contentHeight: stack.height + 40
        boundsBehavior: Flickable.DragOverBounds
        T.ScrollIndicator.vertical: ScrollIndicatorBar {}

        readonly property real lastY: Math.max(0, contentHeight - height)
        function scrollTo(y) { contentY = Math.max(0, Math.min(lastY, y)) }

        // As wide as its widest child would be unwrapped, centred, never wider than the screen
        // or, in a wide window, than a readable column; the texts wrap within it.
        Column {
            id: stack
            objectName: "detailStack"

            readonly property real naturalWidth: Math.max(
                header.naturalWidth,
                doneSection.visible ? doneSection.naturalWidth : 0,
                problemsSection.visible ? problemsSection.naturalWidth : 0,
                bodySection.visible ? bodySection.naturalWidth : 0)

            x: (scroll.width - width) / 2
            y: 20
            width: Math.min(naturalWidth, ReadableColumn.width(scroll.width) - 40)
            spacing: 20

            Item {
                id: header
                objectName: "detailHeader"
                readonly property real naturalWidth: emoji.implicitWidth + 12
                    + Math.max(title.implicitWidth, date.implicitWidth)

                width: stack.width
                height: Math.max(emoji.height, titles.height)

                Text {
                    id: emoji
                    objectName: "detailEmoji"
                    // The author's picture: the bar's title names the author.
                    anchors.verticalCenter: parent.verticalCenter
                    text: detail.entry.emoji
                    textFormat: Text.PlainText
                    font.pixelSize: 40
                }
                Column {
                    id: titles
                    anchors.verticalCenter: parent.verticalCenter
                    x: emoji.width + 12
                    width: parent.width - x
                    spacing: 4

                    Text {
                        id: title
                        objectName: "detailTitle"
                        width: parent.width
                        text: detail.entry.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Styles.title3
                        font.weight: Font.DemiBold
                        color: Styles.label
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        id: date
                        objectName: "detailDate"
                        width: parent.width
                        text: detail.entry.date
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Styles.caption
                        color: Styles.secondaryLabel
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            DetailSection {
                id: doneSection
                objectName: "doneSection"
                width: stack.width
                visible: detail.entry.hasDone
                title: "今天做成了"
                items: detail.entry.done
                tint: Styles.green
                symbol: "checkmark.circle.fill"
            }

            DetailSection {
                id: problemsSection
                objectName: "problemsSection"
                width: stack.width
                visible: detail.entry.hasProblems
                title: "卡在哪"
                items: detail.entry.problems
                tint: Styles.orange
                symbol: "exclamationmark.triangle.fill"
            }

            Column {
                id: bodySection
                objectName: "bodySection"
                readonly property real naturalWidth: Math.max(bodyHeading.implicitWidth,
                                                              bodyText.implicitWidth)
                width: stack.width
                visible: detail.entry.hasBody
                spacing: 8

                Text {
                    id: bodyHeading
                    text: qsTr("详细记录")
                    textFormat: Text.PlainText
                    font.pixelSize: Styles.headline
                    font.weight: Font.DemiBold
                    color: Styles.label
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    id: bodyText
                    objectName: "detailBody"
                    width: parent.width
                    text: detail.entry.body
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Styles.body
                    color: Styles.label
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
