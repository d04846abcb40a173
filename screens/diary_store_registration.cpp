/*
 * Stores the factory in a child object of the engine, where create() finds it again when QML asks
 * for the singleton. provideDiaryStore() must therefore run before the first read.
 */
#include "screens/diary_store_registration.h"

#include <QQmlEngine>

#include <utility>

namespace quillnest {
namespace {

// Lives as a child of its engine, so an engine and its factory go together.
class StoreProvider : public QObject {
 public:
  StoreProvider(std::function<DiaryStore*()> factory, QObject* parent)
      : QObject(parent), factory_(std::move(factory)) {}
  DiaryStore* make() { return factory_(); }

 private:
  std::function<DiaryStore*()> factory_;
};

StoreProvider* providerOf(QObject* engine) {
  for (QObject* child : engine->children()) {
    // StoreProvider has no Q_OBJECT macro, so qobject_cast cannot be used for it.
    if (auto* provider = dynamic_cast<StoreProvider*>(child)) return provider;
  }
  return nullptr;
}

}  // namespace

void provideDiaryStore(QQmlEngine& engine, std::function<DiaryStore*()> factory) {
  // The search returns the first provider it meets, so an old one left in place would win over the
  // new.
  delete providerOf(&engine);
  new StoreProvider(std::move(factory), &engine);
}

DiaryStore* DiaryStoreForeign::create(QQmlEngine* engine, QJSEngine*) {
  StoreProvider* provider = engine ? providerOf(engine) : nullptr;
  DiaryStore* store = provider ? provider->make() : nullptr;
  if (store == nullptr) qFatal("A screen read the diary store, but the shell provided none.");
  QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
  return store;
}

}  // namespace quillnest
