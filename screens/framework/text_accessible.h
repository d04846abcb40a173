#pragma once
// What a screen reader reads of a text: a label (a Text that QML describes as static text) and
// an editable field (a TextField described as editable text). Qt Quick's own accessible object
// for them in this Qt answers a word or sentence query at the very end of the text by looping
// for ever on the GUI thread (its search for the item's end never sees the end), gives a label
// an empty text, and hands a field's placeholder to the reader as the field's description
// whatever the field holds. This one answers every text query from the item's own text, and
// offers the placeholder only while the field is empty.

#include <QAccessible>
#include <QString>

namespace quillnest {

// Makes TextAccessible the accessible object of those texts. Installed before the first item
// is made (a factory is asked only when an item's accessible object is first made).
void useTextAccessibles();

// Where the text item of `boundary` that holds `offset` starts and ends, as a reader asks for
// it (offset 0 to the length, both included). At the very end of the text it is the item that
// ends there (the last word, sentence or line), or nothing (start == end) when none does, as
// for a character. An offset outside the text gives -1 for both.
struct TextRange {
  int start = -1;
  int end = -1;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};
TextRange textItemAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

// The text interface of what a reader reads and does not edit: readableText(), with no caret
// and no selection, answered by textItemAt.
class ReadableText : public QAccessibleTextInterface {
 public:
  virtual QString readableText() const = 0;

  int characterCount() const override;
  QString text(int startOffset, int endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override;
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

}  // namespace quillnest
