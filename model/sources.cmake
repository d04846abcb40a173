# The model's sources, one list for the core library and for the fuzzer's own build.
set(QUILLNEST_MODEL_SOURCES
  diary_text.cpp
  diary_entry.cpp
  text_arena.cpp
  feed_decoder.cpp
  feed_walk.cpp
  json_escapes.cpp
  distinct_texts.cpp
  text_interner.cpp
  text_classification.cpp
  dom_feed_decoder.cpp
  feed_encoder.cpp
  json_syntax_locator.cpp
  author_identity.cpp)
