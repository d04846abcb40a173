# The platform's sources by concern, relative to platform/: one list for each library of
# platform/CMakeLists.txt, which the fuzzers' own build takes too, so the two cannot drift apart.
set(QUILLNEST_RUNTIME_SOURCES runtime/mailbox.cpp runtime/worker_thread.cpp)
set(QUILLNEST_SETTINGS_SOURCES settings/user_defaults.cpp)
set(QUILLNEST_MEMORY_SOURCES memory/allocation_policy.cpp memory/release_elsewhere.cpp)
set(QUILLNEST_NETWORK_SOURCES
  network/answer_body.cpp
  network/http_cache.cpp
  network/http_session.cpp
  network/http_validators.cpp
  network/network_thread.cpp
  network/transport_failure.cpp
  network/trust_store.cpp
  network/url_rule.cpp)
# What the core stands on (the store awaits tasks and sessions and keeps its address in the
# settings): the readers of outside input that the fuzzers build.
set(QUILLNEST_PLATFORM_SOURCES
  ${QUILLNEST_RUNTIME_SOURCES}
  ${QUILLNEST_SETTINGS_SOURCES}
  ${QUILLNEST_MEMORY_SOURCES}
  ${QUILLNEST_NETWORK_SOURCES})
