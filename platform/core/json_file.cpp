#include "platform/core/json_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Assets.hpp"

namespace {

// The line and column of byte `offset` of `text`, both from 1.
std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

std::string at(const std::string& file, std::string_view text, size_t offset) {
  const auto [line, column] = lineAndColumn(text, offset);
  return file + ": not valid JSON: line " + std::to_string(line) + ", column " +
         std::to_string(column) + ": ";
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1,
// column 2: " prefix, which the caller's own position replaces.
std::string shortMessage(const std::string& what) {
  const auto colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Offset of the bracket that opens level `maxDepth + 1`, or npos when the text stays within
// `maxDepth` levels. Texts inside strings do not count.
size_t tooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

const char* kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string sizeLimit(size_t maxBytes) {
  if (maxBytes % (size_t{1} << 20) == 0) return std::to_string(maxBytes >> 20) + " MiB";
  return std::to_string(maxBytes) + " bytes";
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

nlohmann::json parseJsonText(std::string_view text, const std::string& file, int maxDepth) {
  // Checked before parsing, so a hostile nesting costs one pass over the text and no memory.
  if (size_t deep = tooDeepAt(text, maxDepth); deep != std::string_view::npos)
    throw ContentError(at(file, text, deep) + "nests deeper than " + std::to_string(maxDepth) +
                       " levels of lists and objects");
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann counts the byte after the bad token; point at the bad token itself.
    throw ContentError(at(file, text, e.byte > 0 ? e.byte - 1 : 0) + shortMessage(e.what()));
  } catch (const nlohmann::json::exception& e) {
    // The parser's other refusals (a number beyond the range of a double) carry no position.
    const std::string what = e.what();
    const auto bracket = what.find("] ");
    throw ContentError(file + ": not valid JSON: " +
                       (bracket == std::string::npos ? what : what.substr(bracket + 2)));
  }
}

std::string readTextFile(const std::filesystem::path& path, const std::string& shownAs,
                         size_t maxBytes) {
  const std::string shown = shownAs.empty() ? path.string() : shownAs;
  auto cannot = [&](int error) -> ContentError {
    if (error == ENOENT || error == ENOTDIR) return ContentError(shown + ": cannot read the file");
    return ContentError(shown + ": cannot read the file (" + std::strerror(error) + ")");
  };
  auto check = [&](const struct stat& st) {
    if (!S_ISREG(st.st_mode))
      throw ContentError(shown + ": cannot read the file: " + kindOfFile(st.st_mode) +
                         ", not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
      throw ContentError(shown + ": the file is larger than " + sizeLimit(maxBytes));
  };
  // Links are followed; what they lead to is looked at before it is opened.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw cannot(errno);
  check(st);
  // Without blocking, should a FIFO take the file's place between the look and the opening.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) throw cannot(errno);
  if (::fstat(file.fd, &st) != 0) throw cannot(errno);
  check(st);
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t used = 0;
  while (true) {
    if (used == bytes.size()) {
      // The file may have grown since: read on, up to one byte past the limit.
      if (bytes.size() > maxBytes)
        throw ContentError(shown + ": the file is larger than " + sizeLimit(maxBytes));
      bytes.resize(std::min(maxBytes + 1, std::max<size_t>(bytes.size() * 2, 4096)));
    }
    const ssize_t n = ::read(file.fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw cannot(errno);
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  if (used > maxBytes)
    throw ContentError(shown + ": the file is larger than " + sizeLimit(maxBytes));
  bytes.resize(used);
  return bytes;
}

nlohmann::json readJsonFile(const std::filesystem::path& path, const std::string& shownAs,
                            int maxDepth) {
  const std::string shown = shownAs.empty() ? path.string() : shownAs;
  return parseJsonText(readTextFile(path, shown), shown, maxDepth);
}
