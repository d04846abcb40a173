pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quillnest
import Quillnest.Framework

// The root screen's list: one inset grouped section per day of the store, newest first, headed
// by the day's Chinese heading, one row per entry that opens the entry. Pulling it down
// refreshes, and the indicator stays until that refresh has returned. The store's last
// failure shows as a red banner over its bottom.
Item {
    id: listState

    required property RootState rootState
    required property RefreshAction refreshAction
    // A row was tapped: its entry, as the navigation value.
    signal entryChosen(entryPresentation entry)

    // The large title has scrolled out of sight, so the bar shows the title instead.
    readonly property bool titleScrolledAway: list.contentY + list.topMargin
                                              > Styles.largeTitleHeight * 0.7
    readonly property real pullDistance: Math.max(0, -list.verticalOvershoot)
    // The column the cards, headings and title keep: the whole width, or a readable one
    // centred in a wide window.
    readonly property real columnWidth: ReadableColumn.width(width)
    readonly property real columnInset: ReadableColumn.inset(width)
    readonly property int indicatorRoom: 56
    // Where the keyboard focus goes in this state.
    readonly property Item focusTarget: list

    RootListHeadings {
        id: headings
    }

    // The rows, every one of the diary's, with the day headings read beside them.
    RowList {
        id: rowList
        anchors.fill: parent
        view: list
        Accessible.role: Accessible.List
    }

    ListView {
        id: list
        parent: rowList
        objectName: "diaryList"
        anchors.fill: parent
        topMargin: listState.refreshAction.refreshing ? listState.indicatorRoom : 0
        // While the banner shows, the end of the list leaves room for it, so that the last row
        // can be read above it.
        bottomMargin: listState.rootState.showsErrorBanner ? banner.height + 24 : 24
        boundsBehavior: Flickable.DragAndOvershootBounds
        // The content follows the pointer from the first move, so that the whole of a drag
        // goes into the pull; past the top it moves half as far as the pointer.
        synchronousDrag: true
        // Past either end the view itself is moved by the overshoot, and its content stays in
        // bounds: a view moved past its end builds and drops rows at the far end as it goes,
        // and its guess of where its content starts then moves the pulled content about.
        boundsMovement: Flickable.StopAtBounds
        transform: Translate { y: -list.verticalOvershoot }
        // Rows are built as they come into sight, and a few beyond for smooth flicking.
        cacheBuffer: 400
        reuseItems: true
        T.ScrollIndicator.vertical: ScrollIndicatorBar {}

        // With the keyboard the list is one stop of the Tab order: the focus goes to its
        // current row, the arrows, the page keys, Home and End move it, Space and Enter open it.
        activeFocusOnTab: true
        readonly property int rowsInSight:
            currentItem ? Math.max(1, Math.floor(height / currentItem.height)) : 1
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Home) {
                currentIndex = 0
                positionViewAtBeginning()
            } else if (event.key === Qt.Key_End) {
                currentIndex = count - 1
                positionViewAtEnd()
            } else if (event.key === Qt.Key_PageDown) {
                currentIndex = Math.min(count - 1, currentIndex + rowsInSight)
                positionViewAtIndex(currentIndex, ListView.Contain)
            } else if (event.key === Qt.Key_PageUp) {
                currentIndex = Math.max(0, currentIndex - rowsInSight)
                positionViewAtIndex(currentIndex, ListView.Contain)
            } else {
                event.accepted = false
            }
        }
        // The row the keys moved to comes into sight (the arrows' by the view itself); a
        // refresh's new rows move nothing, though the list has the focus from launch.

        model: DiaryListModel { store: DiaryStore }

        onDragEnded: listState.refreshAction.release(listState.pullDistance)

        Connections {
            target: listState.refreshAction
            function onFinished() { list.returnToBounds() }
        }

        header: headings.largeTitle
        section.property: "section"
        section.criteria: ViewSection.FullString
        section.delegate: headings.day

        delegate: ControlItem {
            id: cell
            objectName: "diaryRow"

            required property int index
            required property entryPresentation entry
            required property string day
            required property bool firstInDay
            required property bool lastInDay

            width: ListView.view.width
            height: row.implicitHeight + 2 * Styles.cellVerticalPadding
            focus: ListView.isCurrentItem
            // However the row got the focus (a reader can give it), the keys go on from it.
            onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = index
            // The row of an entry that went is kept for one to come, where it was; hidden
            // meanwhile, so that no screen reader finds it there.
            ListView.onPooled: visible = false
            ListView.onReused: visible = true
            onClicked: listState.entryChosen(cell.entry)

            // One item, heard as one phrase that opens an entry; its parts are not read apart.
            // Its day follows, as the heading above it says it to the eye.
            Accessible.role: Accessible.ListItem
            Accessible.name: cell.entry.accessibleName
            Accessible.description: DiaryFormatter.prettyDate(cell.day)
            Accessible.focusable: true

            // The card's corners: rounded above the first row of a day and below its last.
            Item {
                objectName: "rowCard"
                x: listState.columnInset + Styles.listInset
                width: listState.columnWidth - 2 * Styles.listInset
                height: parent.height
                clip: cell.firstInDay !== cell.lastInDay

                Rectangle {
                    y: cell.lastInDay && !cell.firstInDay ? -Styles.cardRadius : 0
                    width: parent.width
                    height: parent.height + (cell.firstInDay !== cell.lastInDay
                                             ? Styles.cardRadius : 0)
                    radius: cell.firstInDay || cell.lastInDay ? Styles.cardRadius : 0
                    color: tap.pressed ? Styles.cellPressed : Styles.cellBackground
                }

                RowView {
                    id: row
                    x: Styles.cellPadding
                    y: Styles.cellVerticalPadding
                    width: parent.width - x - chevron.width - 2 * Styles.cellPadding + 4
                    entry: cell.entry
                }

                SystemSymbol {
                    id: chevron
                    anchors.right: parent.right
                    anchors.rightMargin: Styles.cellPadding
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.forward"
                    pointSize: 20
                    color: Styles.tertiaryLabel
                }

                Hairline {
                    objectName: "rowSeparator"
                    visible: !cell.lastInDay
                    anchors.bottom: parent.bottom
                    x: row.x + row.textLeading
                    width: parent.width - x
                }

                FocusRing {
                    control: cell
                    anchors.fill: parent
                    radius: Styles.cardRadius
                }
            }

            TapHandler {
                id: tap
                onTapped: cell.click()
            }
        }
    }

    ActivityIndicator {
        objectName: "pullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, (listState.refreshAction.refreshing
                        ? Math.max(listState.indicatorRoom, listState.pullDistance)
                        : listState.pullDistance) - height) / 2
        visible: listState.refreshAction.refreshing || listState.pullDistance > 4
        running: listState.refreshAction.refreshing
        opacity: listState.refreshAction.refreshing
                 ? 1 : Math.min(1, listState.pullDistance / listState.refreshAction.threshold)
    }

    ErrorBanner {
        id: banner
        objectName: "errorBanner"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        // Clear of the window's edges, as the cards are.
        maximumWidth: listState.columnWidth - 2 * Styles.listInset
        width: implicitWidth
        text: listState.rootState.bannerText
    }
}
