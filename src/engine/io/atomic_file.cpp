#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fmt/format.h>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

std::atomic<AtomicWriteProbe> g_probe{nullptr};

// Writes of this process are serialised: each process has one temporary name per target.
std::mutex& write_mutex() {
  static std::mutex m;
  return m;
}

// Runs while write_file_atomic holds the write mutex, so a probe that started another atomic write
// on the same thread would lock it twice.
void probe(AtomicWriteStep step) {
  if (AtomicWriteProbe p = g_probe.load(std::memory_order_acquire)) p(step);
}

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// Returns false so that callers can report and leave in one statement; a null error drops the
// message.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Closes on every path out of the write.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Returns the errno of a failed close, 0 on success.
  int close() {
    if (fd_ < 0) return 0;
    int rc = ::close(fd_);
    // Marks the descriptor as gone even when close failed, so the destructor cannot close a number
    // that the system may have handed out again.
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// One write call may take fewer bytes than offered: if 4 of 10 go out, the loop comes round with
// the other 6. A signal interruption is retried, and err is set only on failure.
bool write_all(int fd, std::string_view bytes, int* err) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  // A bare file name such as "save.json" has an empty parent path, which could not be opened as a
  // folder.
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// A leftover "<name>.tmp-<pid>" whose process is gone was cut off mid-write; its bytes
// were never renamed into place and are of no use. Files of live processes are theirs.
void remove_dead_temp_files(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  std::filesystem::directory_iterator it(folder_of(target), ec);
  // Clean-up is a side job: a folder that cannot be listed does not stop the write.
  if (ec) return;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    long pid = 0;
    auto [end, parse_error] = std::from_chars(first, last, pid);
    // The whole suffix must be a positive number, so "save.json.tmp-12x" is left alone. Zero and
    // negative values must not reach kill, where they address process groups instead of one
    // process.
    if (parse_error != std::errc() || end != last || pid <= 0) continue;
    if (pid == static_cast<long>(::getpid())) continue;  // ours is reopened with truncation
    // Signal 0 delivers nothing and only tests whether the process exists. ESRCH alone proves it
    // gone; EPERM means it is alive under another user, so its file stays.
    if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) {
      std::error_code remove_error;
      std::filesystem::remove(entry.path(), remove_error);
    }
  }
}

}  // namespace

std::string_view to_string(AtomicWriteStep step) {
  switch (step) {
    case AtomicWriteStep::AfterTempOpen: return "after-temp-open";
    case AtomicWriteStep::AfterPartialWrite: return "after-partial-write";
    case AtomicWriteStep::AfterWrite: return "after-write";
    case AtomicWriteStep::AfterFsync: return "after-fsync";
    case AtomicWriteStep::AfterRename: return "after-rename";
    case AtomicWriteStep::AfterDirFsync: return "after-dir-fsync";
  }
  return "unknown";
}

void set_atomic_write_probe(AtomicWriteProbe p) { g_probe.store(p, std::memory_order_release); }

std::filesystem::path atomic_temp_path(const std::filesystem::path& target, long pid) {
  std::filesystem::path tmp = target;
  // Appends to the file name itself, so "save.json" with pid 42 gives "save.json.tmp-42" in the
  // same folder. The rename needs both names on one file system.
  tmp += fmt::format(".tmp-{}", pid);
  return tmp;
}

bool ensure_directory(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail(error, fmt::format("cannot create folder '{}': {}", dir.string(), ec.message()));
  // create_directories reports success when the path exists as something else.
  if (!std::filesystem::is_directory(dir, ec)) {
    return fail(error, fmt::format("cannot create folder '{}': a file is in the way", dir.string()));
  }
  return true;
}

// False does not always mean the old file still stands: the failures that come after the rename
// leave the new bytes in place.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  std::lock_guard lock(write_mutex());
  const std::filesystem::path dir = folder_of(path);
  if (!ensure_directory(dir, error)) return false;
  remove_dead_temp_files(path);

  const std::filesystem::path tmp = atomic_temp_path(path, static_cast<long>(::getpid()));
  // O_TRUNC clears what an earlier failed attempt of this process may have left, and O_NOFOLLOW
  // refuses a symbolic link at the temporary name instead of writing through it.
  Fd file(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file.valid()) {
    return fail(error, fmt::format("cannot create temporary file '{}': {}", tmp.string(), errno_text(errno)));
  }
  probe(AtomicWriteStep::AfterTempOpen);

  // For failures up to and including the rename, while the temporary file still exists. The
  // message is formatted before the call, so closing and removing cannot disturb the errno it
  // reports.
  auto abandon = [&](std::string message) {
    file.close();
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return fail(error, std::move(message));
  };
  int err = 0;
  // Split only to give the probe a point with part of the data written: 7 bytes go out as 3 and 4.
  // With 0 or 1 byte the first half is empty and write_all succeeds at once.
  const size_t half = bytes.size() / 2;
  if (!write_all(file.get(), bytes.substr(0, half), &err)) {
    return abandon(fmt::format("cannot write '{}': {}", tmp.string(), errno_text(err)));
  }
  probe(AtomicWriteStep::AfterPartialWrite);
  if (!write_all(file.get(), bytes.substr(half), &err)) {
    return abandon(fmt::format("cannot write '{}': {}", tmp.string(), errno_text(err)));
  }
  probe(AtomicWriteStep::AfterWrite);
  // Must come before the rename; otherwise a power cut could leave the target's name on a file
  // whose bytes never reached the disk.
  if (::fsync(file.get()) != 0) {
    return abandon(fmt::format("cannot flush '{}' to disk: {}", tmp.string(), errno_text(errno)));
  }
  probe(AtomicWriteStep::AfterFsync);
  // Some file systems report a delayed write error only at close, so the result is checked while
  // the old file is still untouched.
  if (int close_err = file.close(); close_err != 0) {
    return abandon(fmt::format("cannot close '{}': {}", tmp.string(), errno_text(close_err)));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    return abandon(fmt::format("cannot replace '{}': {}", path.string(), errno_text(errno)));
  }
  probe(AtomicWriteStep::AfterRename);

  // The new bytes are in place; flushing the folder makes the rename survive a power cut.
  Fd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) {
    return fail(error, fmt::format("'{}' was replaced but its folder cannot be opened to flush it: {}",
                                   path.string(), errno_text(errno)));
  }
  // Some file systems cannot flush a folder (EINVAL); they order the rename themselves.
  if (::fsync(folder.get()) != 0 && errno != EINVAL) {
    return fail(error, fmt::format("'{}' was replaced but its folder could not be flushed to disk: {}",
                                   path.string(), errno_text(errno)));
  }
  probe(AtomicWriteStep::AfterDirFsync);
  return true;
}

std::optional<std::string> read_file(const std::filesystem::path& path, std::string* error, size_t max_bytes) {
  if (error) error->clear();
  // Non-blocking, so that a named pipe in the file's place is opened at once (and then refused
  // below) instead of waiting forever for a writer; regular files ignore the flag.
  Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) {
    // ENOTDIR: a file stands where a folder of the path should be, so this file is not there either.
    if (errno != ENOENT && errno != ENOTDIR && error) *error = fmt::format("cannot open '{}': {}", path.string(), errno_text(errno));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (error) *error = fmt::format("cannot read '{}': it is not a regular file", path.string());
    return std::nullopt;
  }
  auto too_large = [&](uint64_t size) {
    if (error) {
      *error = fmt::format("cannot read '{}': it is {} bytes, over the limit of {}", path.string(), size, max_bytes);
    }
    return std::nullopt;
  };
  if (uint64_t(info.st_size) > max_bytes) return too_large(uint64_t(info.st_size));
  std::string bytes;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = fmt::format("cannot read '{}': {}", path.string(), errno_text(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<size_t>(n) > max_bytes) return too_large(bytes.size() + static_cast<size_t>(n));
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

}  // namespace engine
