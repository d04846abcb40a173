import QtQuick
import QtQuick.Templates as T
import Quillnest
import Quillnest.Framework

// The app's top screen: the root of the navigation stack, showing the diary in one of three
// states (loading, empty, list) chosen from the store, with the refresh and settings buttons
// in its bar. It refreshes when it comes into view, when the list is pulled, and from its two
// reload buttons; a row opens its entry; the gear opens the settings sheet. Its only own
// state is showSettings.
Item {
    id: root

    property bool showSettings: false

    NavigationStack {
        id: navigation
        objectName: "rootNavigation"
        anchors.fill: parent
        initialPage: rootPage
        // While the sheet is up, or sliding, nothing behind it takes a press, a wheel turn or
        // a key.
        enabled: !settingsSheet.shown
    }

    Component {
        id: rootPage

        NavigationPage {
            id: page
            objectName: "rootPage"

            navigationTitle: "日记"
            // Only the list scrolls its large title away; the other states keep it in place.
            readonly property RootListState shownList: content.item as RootListState
            inlineTitleVisible: shownList !== null && shownList.titleScrolledAway
            barSeparatorVisible: inlineTitleVisible
            barBackground: Styles.groupedBackground
            // The bar's items and the page's states are built by Loaders, which in Qt 6.4 cannot
            // build a component bound to this file: the ids they read here are found at run
            // time, where qmllint cannot follow them (docs/qml-lint.md).
            barLeading: Component {
                BarButton {
                    id: refreshButton
                    objectName: "refreshButton"
                    symbol: "arrow.clockwise"
                    Accessible.name: "刷新"
                    enabled: screenState.reloadEnabled // qmllint disable unqualified
                    onClicked: DiaryStore.startRefresh()
                    // F5 and Ctrl+R press the button: where it is, and as long as it is enabled;
                    // once however long they are held.
                    Shortcut {
                        sequences: CommandKeys.refresh
                        autoRepeat: false
                        enabled: refreshButton.enabled
                        onActivated: refreshButton.click()
                    }
                }
            }
            barTrailing: Component {
                BarButton {
                    id: settingsButton
                    objectName: "settingsButton"
                    symbol: "gearshape"
                    Accessible.name: "设置"
                    onClicked: root.showSettings = true // qmllint disable unqualified
                    Shortcut {
                        sequences: CommandKeys.preferences
                        enabled: settingsButton.enabled
                        onActivated: settingsButton.click()
                    }
                }
            }

            color: Styles.groupedBackground

            RootState {
                id: screenState
                store: DiaryStore
            }

            AppearanceTask {
                id: appearance
                objectName: "appearanceTask"
                store: DiaryStore
            }
            T.StackView.onActivating: appearance.appear()
            T.StackView.onActivated: appearance.appear()
            T.StackView.onDeactivating: appearance.disappear()

            // The focus goes to the list, or to the empty state's reload button, when the window
            // shows and whenever the control that had it went away with its state.
            FocusHome {
                scope: page
                target: (content.item as RootListState)?.focusTarget
                        ?? (content.item as RootEmptyState)?.focusTarget ?? null
                active: page.T.StackView.status === T.StackView.Active && page.enabled
            }

            RefreshAction {
                id: pull
                objectName: "pullToRefresh"
                store: DiaryStore
            }

            // The large title of the states that do not scroll.
            LargeTitle {
                objectName: "staticLargeTitle"
                visible: screenState.mode !== RootState.List
                x: ReadableColumn.inset(page.width) + Styles.listInset
                y: Styles.largeTitleHeight - height - 6
                text: "日记"
            }

            Loader {
                id: content
                anchors.fill: parent
                anchors.topMargin: screenState.mode === RootState.List ? 0 : Styles.largeTitleHeight
                sourceComponent: screenState.mode === RootState.Loading ? loadingState
                               : screenState.mode === RootState.Empty ? emptyState : listState
            }

            Component {
                id: loadingState
                RootLoadingState {}
            }
            Component {
                id: emptyState
                RootEmptyState { rootState: screenState } // qmllint disable unqualified
            }
            Component {
                id: listState
                RootListState {
                    rootState: screenState // qmllint disable unqualified
                    refreshAction: pull // qmllint disable unqualified
                    onEntryChosen: entry => navigation.push(detailDestination, { entry: entry })
                }
            }
        }
    }

    // Where a navigation value leads: an entry gives its detail screen.
    Component {
        id: detailDestination
        DetailView {}
    }

    Sheet {
        id: settingsSheet
        objectName: "settingsSheet"
        anchors.fill: parent
        z: 2
        presented: root.showSettings
        onDismissed: root.showSettings = false
        content: Component { SettingsView {} }
    }
}
