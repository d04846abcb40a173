#include "screens/framework/text_accessible.h"

#include "screens/framework/item_accessible.h"

#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextBoundaryFinder>

namespace quillnest {
namespace {

// The word or sentence around `offset`: from the nearest start or end of an item at or before
// it to the next one after. Every step moves the finder one boundary on, and each loop stops at
// either end of the text.
TextRange itemAround(QTextBoundaryFinder::BoundaryType type, const QString& text, int offset) {
  const int length = static_cast<int>(text.size());
  QTextBoundaryFinder finder(type, text);
  const auto atItemEdge = [&finder] {
    return (finder.boundaryReasons() &
            (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
  };
  finder.setPosition(offset);
  while (finder.position() > 0 && !atItemEdge()) finder.toPreviousBoundary();
  const int start = static_cast<int>(finder.position());
  if (start == length) {
    // The very end, where an item ends: that item.
    do {
      finder.toPreviousBoundary();
    } while (finder.position() > 0 && !atItemEdge());
    return {static_cast<int>(finder.position()), length};
  }
  int end = length;
  for (qsizetype next = finder.toNextBoundary(); next > 0 && next < length;
       next = finder.toNextBoundary()) {
    if (atItemEdge()) {
      end = static_cast<int>(next);
      break;
    }
  }
  return {start, end};
}

TextRange characterAround(const QString& text, int offset) {
  const int length = static_cast<int>(text.size());
  if (offset == length) return {length, length};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(offset);
  if (!finder.isAtBoundary()) finder.toPreviousBoundary();
  const int start = static_cast<int>(finder.position());
  const qsizetype next = finder.toNextBoundary();
  return {start, next < 0 ? length : static_cast<int>(next)};
}

// The line around `offset`, with its line break; the texts read here break lines only where
// they hold a line break.
TextRange lineAround(const QString& text, int offset) {
  const int length = static_cast<int>(text.size());
  const int start = offset == 0 ? 0 : static_cast<int>(text.lastIndexOf(u'\n', offset - 1)) + 1;
  if (start == length && start > 0) {
    // After a final line break: the empty line there.
    return {length, length};
  }
  const qsizetype lineBreak = text.indexOf(u'\n', offset);
  return {start, lineBreak < 0 ? length : static_cast<int>(lineBreak) + 1};
}

bool isField(const QQuickItem* item) {
  return item->metaObject()->indexOfProperty("placeholderText") >= 0;
}

class TextAccessible : public ItemAccessible,
                       public ReadableText,
                       public QAccessibleActionInterface {
 public:
  explicit TextAccessible(QQuickItem* item) : ItemAccessible(item) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface && readAsText()) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::ActionInterface && readAsText()) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    return QAccessibleObject::interface_cast(type);
  }

  // What is drawn inside (a field's placeholder) is not read apart.
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return editable() ? content() : QString();
    // A field's placeholder says what goes in it while it is empty; once it holds a value, the
    // value is what is read.
    if (kind == QAccessible::Description && isField(item())) {
      return content().isEmpty() ? item()->property("placeholderText").toString() : QString();
    }
    return ItemAccessible::text(kind);
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value && editable()) item()->setProperty("text", text);
  }

  QAccessible::State state() const override {
    QAccessible::State state = ItemAccessible::state();
    if (!readAsText()) return state;
    state.editable = editable();
    state.readOnly = !editable();
    state.selectableText = true;
    return state;
  }

  // The text interface, for a field: its caret, its selection, where its characters are.
  QString readableText() const override { return content(); }
  int cursorPosition() const override {
    return editable() ? item()->property("cursorPosition").toInt() : 0;
  }
  void setCursorPosition(int position) override {
    if (editable()) item()->setProperty("cursorPosition", position);
  }
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    ReadableText::selection(selectionIndex, startOffset, endOffset);
    if (selectionIndex != 0 || selectionCount() == 0) return;
    *startOffset = item()->property("selectionStart").toInt();
    *endOffset = item()->property("selectionEnd").toInt();
  }
  int selectionCount() const override {
    return editable() && item()->property("selectionStart") != item()->property("selectionEnd") ? 1
                                                                                                : 0;
  }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int) override {
    if (editable()) QMetaObject::invokeMethod(item(), "deselect");
  }
  void setSelection(int, int startOffset, int endOffset) override {
    if (editable())
      QMetaObject::invokeMethod(item(), "select", Q_ARG(int, startOffset), Q_ARG(int, endOffset));
  }
  QRect characterRect(int offset) const override {
    QRectF local;
    if (!editable() ||
        !QMetaObject::invokeMethod(item(), "positionToRectangle", Q_RETURN_ARG(QRectF, local),
                                   Q_ARG(int, offset))) {
      return {};
    }
    const QQuickWindow* window = item()->window();
    if (window == nullptr) return {};
    const QRectF scene = item()->mapRectToScene(local);
    return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QQuickWindow* window = item()->window();
    int position = -1;
    if (!editable() || window == nullptr) return position;
    const QPointF local = item()->mapFromScene(window->mapFromGlobal(point));
    QMetaObject::invokeMethod(item(), "positionAt", Q_RETURN_ARG(int, position),
                              Q_ARG(qreal, local.x()), Q_ARG(qreal, local.y()));
    return position;
  }

  // A text takes the focus when a reader gives it, as Qt Quick's own texts do.
  QStringList actionNames() const override { return {setFocusAction()}; }
  void doAction(const QString& name) override {
    if (name == setFocusAction() && item()->isEnabled()) {
      item()->forceActiveFocus(Qt::OtherFocusReason);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // What QML describes as a label or an editable text; a heading, a list item or a notification
  // is read by its name.
  bool readAsText() const {
    const QAccessible::Role described = role();
    return described == QAccessible::StaticText || described == QAccessible::EditableText;
  }
  QString content() const { return item()->property("text").toString(); }
  bool editable() const {
    return role() == QAccessible::EditableText && !item()->property("readOnly").toBool();
  }
};

}  // namespace

int ReadableText::characterCount() const { return static_cast<int>(readableText().size()); }

QString ReadableText::text(int startOffset, int endOffset) const {
  const QString all = readableText();
  if (endOffset < 0 || endOffset > all.size()) endOffset = static_cast<int>(all.size());
  if (startOffset < 0 || startOffset > endOffset) return {};
  return all.mid(startOffset, endOffset - startOffset);
}

QString ReadableText::textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                                   int* startOffset, int* endOffset) const {
  const QString all = readableText();
  if (offset == -2) offset = cursorPosition();
  if (offset == -1) offset = static_cast<int>(all.size());
  const TextRange range = textItemAt(all, offset, boundary);
  *startOffset = range.start;
  *endOffset = range.end;
  return range.start < 0 ? QString() : all.mid(range.start, range.end - range.start);
}

void ReadableText::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
}

QString ReadableText::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

TextRange textItemAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  const int length = static_cast<int>(text.size());
  if (offset < 0 || offset > length) return {};
  if (length == 0) return {0, 0};
  switch (boundary) {
    case QAccessible::CharBoundary: return characterAround(text, offset);
    case QAccessible::WordBoundary: return itemAround(QTextBoundaryFinder::Word, text, offset);
    case QAccessible::SentenceBoundary:
      return itemAround(QTextBoundaryFinder::Sentence, text, offset);
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary: return lineAround(text, offset);
    case QAccessible::NoBoundary: return {0, length};
  }
  return {};
}

void useTextAccessibles() {
  static const bool installed = [] {
    QAccessible::installFactory(
        [](const QString& className, QObject* object) -> QAccessibleInterface* {
          // Whatever QML says of it, since a text's accessible object may be made (for an event)
          // before all of it is said.
          if ((className != QLatin1String("QQuickText") &&
               className != QLatin1String("QQuickTextField")) ||
              !describedForReaders(object)) {
            return nullptr;
          }
          return new TextAccessible(static_cast<QQuickItem*>(object));
        });
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace quillnest
