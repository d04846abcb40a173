# The core's platform sources, one list for the core library and for the fuzzers' own build.
set(QUILLNEST_PLATFORM_SOURCES
  allocation_policy.cpp
  answer_body.cpp
  appearance.cpp
  http_cache.cpp
  http_session.cpp
  http_validators.cpp
  mailbox.cpp
  network_thread.cpp
  transport_failure.cpp
  trust_store.cpp
  url_rule.cpp
  user_defaults.cpp)
