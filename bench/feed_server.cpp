// A feed server for the network benchmark, with the sample server's caching behaviour (a
// strong ETag, Last-Modified, "Cache-Control: no-cache", 304 for a matching If-None-Match,
// gzip for clients that accept it) and no limit on the size of the feed, which the sample
// server caps at 64 MiB. It counts what it sends.
//
//   quillnest-bench-server --feed FILE [--no-gzip] [--changing]
//
// --changing: every request is answered as if the feed had changed since the last one (a new
// entity tag and date each time, the same bytes), so that every refresh brings the whole body
// and the client's cache writes it again, as when a feed changes between refreshes.
//
// Listens on 127.0.0.1 and prints its base address on the first line, then one line per
// answer: "<status> <body bytes>". Stops on SIGTERM or SIGINT.

#include "tools/feed_serving.h"

#include <httplib.h>
#include <sys/stat.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace serving = quillnest::serving;

constexpr const char* kBasePath = "/qn/diary/api";

}  // namespace

int main(int argc, char** argv) {
  const char* feedPath = nullptr;
  bool offerGzip = true;
  bool changing = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--feed") == 0 && i + 1 < argc)
      feedPath = argv[++i];
    else if (std::strcmp(argv[i], "--no-gzip") == 0)
      offerGzip = false;
    else if (std::strcmp(argv[i], "--changing") == 0)
      changing = true;
  }
  if (!feedPath) {
    std::fprintf(stderr, "Usage: quillnest-bench-server --feed FILE [--no-gzip] [--changing]\n");
    return 2;
  }
  std::ifstream in(feedPath, std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  const std::string feed = std::move(read).str();
  struct stat info {};
  if (!in || stat(feedPath, &info) != 0) {
    std::fprintf(stderr, "quillnest-bench-server: cannot read %s\n", feedPath);
    return 1;
  }
  // Compressed quickly: the feeds here run to a hundred megabytes and more.
  const std::string compressed =
      offerGzip ? serving::gzipped(feed, Z_DEFAULT_COMPRESSION).value_or(std::string()) : "";
  char tag[40];
  std::snprintf(tag, sizeof tag, "\"%016llx\"",
                static_cast<unsigned long long>(serving::fnv1a64(feed)));
  const std::string plainTag = tag;
  const std::string gzipTag = plainTag.substr(0, plainTag.size() - 1) + "-gzip\"";
  const std::string lastModified = serving::httpDate(info.st_mtime);
  std::atomic<long long> version{0};  // of the feed, for --changing; answers run on a pool

  httplib::Server server;
  server.set_keep_alive_timeout(1);
  server.Get(std::string(kBasePath) + "/entries", [&](const httplib::Request& request,
                                                      httplib::Response& response) {
    const bool gzip =
        offerGzip && request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
    std::string entityTag = gzip ? gzipTag : plainTag;
    std::string modified = lastModified;
    if (changing) {
      const long long current = ++version;
      entityTag.insert(entityTag.size() - 1, "-" + std::to_string(current));
      modified = serving::httpDate(info.st_mtime + static_cast<time_t>(current));
    }
    response.set_header("ETag", entityTag);
    response.set_header("Last-Modified", modified);
    response.set_header("Cache-Control", "no-cache");
    response.set_header("Vary", "Accept-Encoding");
    if (request.get_header_value("If-None-Match") == entityTag) {
      response.status = 304;
      response.set_header("Content-Length", std::to_string(gzip ? compressed.size() : feed.size()));
      std::printf("304 0\n");
    } else {
      if (gzip) response.set_header("Content-Encoding", "gzip");
      response.set_content(gzip ? compressed : feed, "application/json; charset=utf-8");
      std::printf("200 %zu\n", gzip ? compressed.size() : feed.size());
    }
    std::fflush(stdout);
  });

  const int port = server.bind_to_any_port("127.0.0.1");
  if (port < 0) {
    std::fprintf(stderr, "quillnest-bench-server: cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::printf("http://127.0.0.1:%d%s\n", port, kBasePath);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
