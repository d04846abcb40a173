// A feed server for the network benchmark, with the sample server's caching behaviour (a
// strong ETag, Last-Modified, "Cache-Control: no-cache", 304 for a matching If-None-Match,
// gzip for clients that accept it) and no limit on the size of the feed, which the sample
// server caps at 64 MiB. It counts what it sends.
//
//   quillnest-bench-server --feed FILE [--no-gzip]
//
// Listens on 127.0.0.1 and prints its base address on the first line, then one line per
// answer: "<status> <body bytes>". Stops on SIGTERM or SIGINT.

#include <httplib.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr const char* kBasePath = "/qn/diary/api";

std::string gzipped(std::string_view bytes) {
  z_stream stream{};
  // 16 added to the window bits asks for a gzip wrapper rather than a zlib one.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string httpDate(time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const char* feedPath = nullptr;
  bool offerGzip = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--feed") == 0 && i + 1 < argc)
      feedPath = argv[++i];
    else if (std::strcmp(argv[i], "--no-gzip") == 0)
      offerGzip = false;
  }
  if (!feedPath) {
    std::fprintf(stderr, "Usage: quillnest-bench-server --feed FILE [--no-gzip]\n");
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
  const std::string compressed = offerGzip ? gzipped(feed) : std::string();
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char byte : feed) hash = (hash ^ byte) * 1099511628211ull;
  char tag[40];
  std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(hash));
  const std::string plainTag = tag;
  const std::string gzipTag = plainTag.substr(0, plainTag.size() - 1) + "-gzip\"";
  const std::string lastModified = httpDate(info.st_mtime);

  httplib::Server server;
  server.set_keep_alive_timeout(1);
  server.Get(std::string(kBasePath) + "/entries", [&](const httplib::Request& request,
                                                      httplib::Response& response) {
    const bool gzip =
        offerGzip && request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
    const std::string& entityTag = gzip ? gzipTag : plainTag;
    response.set_header("ETag", entityTag);
    response.set_header("Last-Modified", lastModified);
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
