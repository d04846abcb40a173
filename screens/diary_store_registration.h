#pragma once
// The one diary store, as every screen finds it: the QML singleton `DiaryStore`.
//
// The shell gives the engine a factory, not a store: the factory runs the first time a screen
// reads the singleton, that is when the window's content is first built, and its store is kept
// (owned by whoever made it) for every later read. A screen that reads the singleton on an
// engine that was given no factory is a programming error and stops the program.

#include "store/diary_store.h"

#include <QtQml/qqml.h>

#include <QObject>

#include <functional>

class QJSEngine;
class QQmlEngine;

namespace quillnest {

// The factory's store must outlive `engine`; the engine never deletes it.
void provideDiaryStore(QQmlEngine& engine, std::function<DiaryStore*()> factory);

struct DiaryStoreForeign {
  Q_GADGET
  QML_FOREIGN(quillnest::DiaryStore)
  QML_NAMED_ELEMENT(DiaryStore)
  QML_SINGLETON

 public:
  static DiaryStore* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};

}  // namespace quillnest
