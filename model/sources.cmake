# The model's sources, one list for the core library and for the fuzzer's own build. The domain
# lies in model/, the JSON engine behind its decoder (and the storage of the texts) in json/.
set(QUILLNEST_MODEL_SOURCES
  diary_text.cpp
  diary_entry.cpp
  json/text_arena.cpp
  feed_decoder.cpp
  json/feed_walk.cpp
  json/distinct_texts.cpp
  json/text_interner.cpp
  json/text_classification.cpp
  json/dom_feed_decoder.cpp
  feed_encoder.cpp
  json/json_syntax_locator.cpp
  author_identity.cpp)
