import QtQuick
import QtQuick.Templates as T
import Quillnest
import Quillnest.Framework

// The settings sheet: the server address, edited live (every keystroke is stored at once,
// exactly as typed), a test button that starts a refresh, and the time of the last success and
// the last error from the store. It keeps nothing of its own.
SheetContent {
    id: settings

    title: "设置"

    NavigationStack {
        anchors.fill: parent
        initialPage: Component {
            NavigationPage {
                navigationTitle: "设置"
                // The sheet draws the background, with its rounded corners.
                barBackground: "transparent"
                barSeparatorVisible: form.contentY > 0
                // Built by the bar's Loader, which in Qt 6.4 cannot build a component bound to
                // this file: qmllint cannot follow the id it reads (docs/qml-lint.md).
                barTrailing: Component {
                    BarButton {
                        objectName: "doneButton"
                        text: "完成"
                        onClicked: settings.dismissRequested() // qmllint disable unqualified
                    }
                }

                color: "transparent"
                // The sheet opens with the address to edit, once its page is in place.
                T.StackView.onActivated: address.forceActiveFocus()

                AppStorage {
                    id: apiBase
                    key: ApiBaseSettingInfo.key
                    builtInDefault: ApiBaseSettingInfo.builtInDefault
                }

                Flickable {
                    id: form
                    objectName: "settingsForm"
                    anchors.fill: parent
                    contentHeight: sections.implicitHeight + 40
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds

                    Column {
                        id: sections
                        // In a wide window, a readable column in the middle.
                        x: ReadableColumn.inset(form.width)
                        y: 16
                        width: ReadableColumn.width(form.width)
                        spacing: 35

                        FormSection {
                            header: "服务器地址"

                            FormRow {
                                T.TextField {
                                    id: address
                                    objectName: "apiBaseField"
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: Styles.cellPadding
                                    width: parent.width - 2 * Styles.cellPadding
                                    implicitHeight: Math.max(contentHeight,
                                                             placeholder.implicitHeight)
                                                    + topPadding + bottomPadding
                                    leftPadding: 0
                                    rightPadding: 0
                                    topPadding: 6
                                    bottomPadding: 6
                                    verticalAlignment: TextInput.AlignVCenter
                                    text: apiBase.value
                                    placeholderText: "https://…/api"
                                    placeholderTextColor: Styles.tertiaryLabel
                                    color: Styles.label
                                    // A control's font comes from the platform's theme, not
                                    // from the application: named, like the app's.
                                    font.family: Styles.fontFamily
                                    font.pixelSize: Styles.body
                                    selectByMouse: true
                                    // Only while it is being edited does the field follow
                                    // its cursor; otherwise it shows where the address
                                    // starts, scheme and host first. Qt takes the scroll
                                    // back when the focus leaves but does not draw it.
                                    autoScroll: activeFocus
                                    onActiveFocusChanged: if (!activeFocus) ensureVisible(0)
                                    inputMethodHints: Qt.ImhUrlCharactersOnly
                                                      | Qt.ImhNoAutoUppercase
                                                      | Qt.ImhNoPredictiveText
                                    selectionColor: Styles.tint
                                    selectedTextColor: Styles.white
                                    onTextEdited: apiBase.value = text
                                    Accessible.role: Accessible.EditableText
                                    Accessible.name: "服务器地址"
                                    Accessible.editable: true

                                    background: FocusRing {
                                        control: address
                                        x: -8
                                        width: address.width + 16
                                        height: address.height
                                        radius: 6
                                    }

                                    // The usual edit menu: on a right click, a long press, the
                                    // menu key or Shift+F10.
                                    EditMenu {
                                        id: editMenu
                                        field: address
                                    }
                                    TapHandler {
                                        acceptedButtons: Qt.RightButton
                                        onTapped: eventPoint => editMenu.popup(
                                            eventPoint.position.x, eventPoint.position.y)
                                    }
                                    TapHandler {
                                        acceptedDevices: PointerDevice.TouchScreen
                                                         | PointerDevice.Stylus
                                        onLongPressed: editMenu.popup(point.position.x,
                                                                      point.position.y)
                                    }
                                    Keys.onPressed: event => {
                                        if (event.key === Qt.Key_Menu
                                            || (event.key === Qt.Key_F10
                                                && event.modifiers & Qt.ShiftModifier)) {
                                            editMenu.popup(cursorRectangle.x,
                                                           cursorRectangle.y
                                                           + cursorRectangle.height)
                                            event.accepted = true
                                        }
                                    }

                                    Text {
                                        id: placeholder
                                        objectName: "apiBasePlaceholder"
                                        x: address.leftPadding
                                        y: address.topPadding
                                        width: address.width - address.leftPadding
                                               - address.rightPadding
                                        height: address.height - address.topPadding
                                                - address.bottomPadding
                                        visible: address.length === 0
                                                 && address.preeditText.length === 0
                                        text: address.placeholderText
                                        textFormat: Text.PlainText
                                        font: address.font
                                        color: address.placeholderTextColor
                                        verticalAlignment: Text.AlignVCenter
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                            // The address is used all the same, for this session only.
                            FormRow {
                                objectName: "apiBaseNotSavedRow"
                                visible: !apiBase.saved

                                Text {
                                    objectName: "apiBaseNotSavedText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: Styles.cellPadding
                                    width: parent.width - 2 * Styles.cellPadding
                                    text: "地址没能保存，只在这次使用"
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Styles.caption
                                    color: Styles.red
                                    // Heard as it appears, as the error row is.
                                    Accessible.role: Accessible.Notification
                                    Accessible.name: text
                                }
                            }
                        }

                        FormSection {
                            FormRow {
                                objectName: "testButton"
                                pressable: true
                                onClicked: DiaryStore.startRefresh()
                                Accessible.role: Accessible.Button
                                Accessible.name: "测试连接"

                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: Styles.cellPadding
                                    text: "测试连接"
                                    textFormat: Text.PlainText
                                    font.pixelSize: Styles.body
                                    color: Styles.tint
                                }
                            }
                            FormRow {
                                objectName: "lastSuccessRow"
                                visible: DiaryStore.hasLastUpdated

                                Text {
                                    id: lastSuccessText
                                    objectName: "lastSuccessText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: Styles.cellPadding
                                    width: parent.width - 2 * Styles.cellPadding
                                    text: "上次成功：" + DiaryFormatter.timeOfDay(DiaryStore.lastUpdatedTime)
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Styles.caption
                                    color: Styles.secondaryLabel
                                    // Heard as it appears, and again at each new success.
                                    Accessible.role: Accessible.Notification
                                    Accessible.name: text
                                    LiveMessage {
                                        item: lastSuccessText
                                        message: lastSuccessText.text
                                    }
                                }
                            }
                            FormRow {
                                objectName: "lastErrorRow"
                                visible: DiaryStore.hasError

                                Text {
                                    objectName: "lastErrorText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: Styles.cellPadding
                                    width: parent.width - 2 * Styles.cellPadding
                                    text: DiaryStore.errorText
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Styles.caption
                                    color: Styles.red
                                    // Heard as it appears: a test's failure.
                                    Accessible.role: Accessible.Notification
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
