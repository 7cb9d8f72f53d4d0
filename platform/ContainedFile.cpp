#include "platform/ContainedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>
#include <system_error>

namespace tabulon {
namespace {

namespace fs = std::filesystem;

// Whether `path` is `folder` itself or lies below it, both canonical.
bool Below(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return p != path.end();
}

TContainedFile Refused(std::string problem) { return {{}, std::move(problem)}; }

// Closes the descriptor it holds when it goes.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : FFd(fd) {}
  ~TDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

}  // namespace

TContainedFile ReadContainedFile(const std::string& folder, const std::string& name, size_t maxBytes,
                                 size_t headBytes) {
  if (name.empty()) return Refused("no file is named");
  if (name.find('\0') != std::string::npos) return Refused("the name holds a NUL character");
  const fs::path base(folder);
  if (!base.is_absolute()) return Refused("the workbook's folder is not known");
  std::error_code error;
  const fs::path root = fs::canonical(base, error);
  if (error) return Refused("the workbook's folder cannot be read");
  // An absolute name replaces the folder; it must still lead below it.
  const fs::path wanted = root / fs::path(name);
  const fs::path resolved = fs::canonical(wanted, error);
  if (error) {
    return Refused(error == std::errc::no_such_file_or_directory ? "no such file"
                                                                  : "the file cannot be reached: " + error.message());
  }
  if (!Below(resolved, root)) return Refused("the file is not below the workbook's folder");
  // The resolved path holds no link. It is opened step by step from the
  // folder, no step following a link, so that a link put in its way
  // after the check cannot lead out. O_NONBLOCK: a pipe never makes the
  // open wait.
  const TDescriptor folderHandle(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderHandle.Get() < 0) return Refused("the workbook's folder cannot be read");
  const fs::path inside = resolved.lexically_relative(root);
  std::vector<std::string> steps;
  for (const fs::path& step : inside) steps.push_back(step.string());
  int at = folderHandle.Get();
  std::vector<std::unique_ptr<TDescriptor>> folders;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    folders.push_back(std::make_unique<TDescriptor>(
        ::openat(at, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)));
    at = folders.back()->Get();
    if (at < 0) return Refused("the file's folder changed while it was opened");
  }
  if (steps.empty()) return Refused("no file is named");
  const TDescriptor file(::openat(at, steps.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) return Refused(std::string("the file cannot be opened: ") + std::strerror(errno));
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return Refused(std::string("the file cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Refused("not a regular file");
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes) {
    constexpr size_t kMB = 1024 * 1024;
    return Refused("the file is larger than " +
                   (maxBytes % kMB == 0 ? std::to_string(maxBytes / kMB) + " MB" : std::to_string(maxBytes) + " bytes"));
  }
  const size_t wantedBytes =
      headBytes > 0 ? std::min<size_t>(headBytes, static_cast<size_t>(info.st_size)) : static_cast<size_t>(info.st_size);
  TContainedFile out;
  out.Bytes.resize(wantedBytes);
  size_t done = 0;
  while (done < wantedBytes) {
    const ssize_t got = ::read(file.Get(), out.Bytes.data() + done, wantedBytes - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refused(std::string("the file cannot be read: ") + std::strerror(errno));
    if (got == 0) break;  // shortened meanwhile
    done += static_cast<size_t>(got);
  }
  out.Bytes.resize(done);
  return out;
}

}  // namespace tabulon
