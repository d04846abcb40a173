import QtQuick
import Quillnest.Framework

// The bar of a navigation stack: the back control (a chevron and the previous screen's title)
// or the page's leading item, the page's title in the middle, and its trailing item, as the
// page (a NavigationPage) says.
Rectangle {
    id: bar

    property NavigationPage page
    property string backTitle
    property bool canGoBack: false
    signal backClicked()

    // Bar buttons line up their drawing, not the edge of their touch area, with the bar's inset.
    readonly property BarButton leadingButton: leading.item as BarButton
    readonly property BarButton trailingButton: trailing.item as BarButton

    implicitHeight: Styles.barHeight
    color: page ? page.barBackground : Styles.groupedBackground

    ControlItem {
        id: back
        objectName: "backButton"
        visible: bar.canGoBack
        x: 8
        height: parent.height
        width: backRow.implicitWidth + 8
        opacity: backArea.pressed ? 0.25 : 1
        activeFocusOnTab: true
        onClicked: bar.backClicked()

        // Read as going back to the screen it names; the chevron is decoration.
        Accessible.role: Accessible.Button
        Accessible.name: bar.backTitle === "" ? "返回" : "返回 " + bar.backTitle

        Row {
            id: backRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.backward"
                pointSize: 30
                color: Styles.tint
            }
            Text {
                objectName: "backTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: bar.backTitle
                textFormat: Text.PlainText
                font.pixelSize: Styles.barItem
                color: Styles.tint
            }
        }
        FocusRing {
            control: back
            anchors.fill: parent
            radius: 8
        }
        MouseArea {
            id: backArea
            anchors.fill: parent
            onClicked: back.click()
        }
    }

    Loader {
        id: leading
        visible: !bar.canGoBack
        x: Styles.barItemInset - (bar.leadingButton ? bar.leadingButton.contentInset : 0)
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: bar.page ? bar.page.barLeading : null
    }

    Text {
        id: barTitle
        objectName: "barTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Math.max(back.width, 88))
        visible: !bar.page || bar.page.inlineTitleVisible
        text: bar.page ? bar.page.navigationTitle : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Styles.barTitle
        font.weight: Font.DemiBold
        color: Styles.label
    }

    // The screen's title as a reader hears it, whether the bar shows it or a large title does.
    Item {
        anchors.fill: barTitle
        Accessible.role: Accessible.Heading
        Accessible.name: barTitle.text
    }

    Loader {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: Styles.barItemInset
                             - (bar.trailingButton ? bar.trailingButton.contentInset : 0)
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: bar.page ? bar.page.barTrailing : null
    }

    Hairline {
        objectName: "barSeparator"
        anchors.bottom: parent.bottom
        width: parent.width
        visible: bar.page !== null && bar.page.barSeparatorVisible
    }
}
