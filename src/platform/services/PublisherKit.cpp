#include "platform/services/PublisherKit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/base/CodeLocation.h"
#include "platform/base/DataFile.h"
#include "platform/base/DataFolder.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"

namespace dw {
namespace {

// Hex digits in an id, four random bits each, so 128 bits. `IsInstallId` checks the same length:
// changing it would make ids already on disk invalid, and `InstallId` would replace them.
constexpr size_t kIdLength = 32;


/// FNV-1a: the same on every build and platform, unlike std::hash.
uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  // The bytes must be unsigned: where plain char is signed, one above 127 would be sign-extended
  // and hash differently.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

/// Spreads every input bit over every output bit (FNV's low bits are weak on their own).
uint64_t Mix(uint64_t h) {
  // Each step can be undone (xor with a shifted copy, multiplication by an odd number), so
  // different hashes stay different.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

std::string NewInstallId() {
  // Not the game's seeded random: every install must differ, whatever --seed says
  std::random_device device;
  static const char* const kDigits = "0123456789abcdef";
  std::string id;
  while (id.size() < kIdLength) {
    uint32_t bits = device();
    // One 32-bit draw gives eight digits, lowest four bits first: bits ending in 0x2f add 'f',
    // then '2'. Four draws fill an id.
    for (int i = 0; i < 8 && id.size() < kIdLength; ++i, bits >>= 4) id.push_back(kDigits[bits & 0xFu]);
  }
  return id;
}

// Upper-case digits are refused, as `NewInstallId` writes lower case only.
bool IsInstallId(const std::string& text) {
  return text.size() == kIdLength && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string TrimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

bool WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    // A write may take only part of the text, so the loop goes on from what was taken.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop could spin without progress.
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

PublisherKit::PublisherKit(Engine& engine) : engine_(engine) {
  const std::filesystem::path& folder = engine.Options().dataDir;
  // Both paths stay empty, which `Append` and `InstallId` test for.
  if (folder.empty()) return;
  reportFile_ = folder / "publisher.jsonl";
  idFile_ = folder / "install-id";
}

void PublisherKit::OnGameStarted(int level) {
  nlohmann::ordered_json report;
  report["event"] = "OnGameStarted";
  report["level"] = level;
  report["time"] = engine_.Time();
  report["unixTime"] = static_cast<int64_t>(std::time(nullptr));
  Append(report.dump());
}

void PublisherKit::OnGameFinished(bool levelComplete, int score) {
  nlohmann::ordered_json report;
  report["event"] = "OnGameFinished";
  report["levelComplete"] = levelComplete;
  report["score"] = score;
  report["time"] = engine_.Time();
  report["unixTime"] = static_cast<int64_t>(std::time(nullptr));
  Append(report.dump());
}

void PublisherKit::Append(const std::string& line) {
  if (reportFile_.empty()) {
    if (!warnedNoFolder_) Log::Error("There is no data folder: publisher reports are not kept");
    warnedNoFolder_ = true;
    return;
  }
  if (!DataFolder::Ensure(reportFile_.parent_path())) return;
  std::string text = line + "\n";
  int fd = OpenReports();
  // Years of play would fill the disk: past its size the file goes to one older copy and starts afresh
  struct stat before = {};
  if (fd >= 0 && ::fstat(fd, &before) == 0 && before.st_size + static_cast<off_t>(text.size()) > kMaxReportBytes &&
      before.st_size > 0) {
    ::close(fd);
    std::filesystem::path older = reportFile_;
    older += ".1";
    if (::rename(reportFile_.c_str(), older.c_str()) != 0) {
      const std::string error = std::strerror(errno);
      if (error != lastAppendError_) Log::Error("Could not start a new " + QuotedPath(reportFile_) + ": " + error);
      lastAppendError_ = error;
      return;
    }
    checkedReportEnd_ = true;
    fd = OpenReports();
  }
  if (fd < 0) {
    // A folder we may not write refuses every report alike: one line says so
    const std::string error = std::strerror(errno);
    if (error != lastAppendError_) Log::Error("Could not append a report to " + QuotedPath(reportFile_) + ": " + error);
    lastAppendError_ = error;
    return;
  }
  lastAppendError_.clear();
  // A crash may have cut the last line short; the next report starts on a line of its own
  if (!checkedReportEnd_) {
    struct stat info = {};
    char last = '\n';
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') {
      text.insert(text.begin(), '\n');
    }
    checkedReportEnd_ = true;
  }
  if (!WriteAll(fd, text)) {
    Log::Error("Could not append a report to " + QuotedPath(reportFile_) + ": " + std::strerror(errno));
    checkedReportEnd_ = false;
  }
  ::close(fd);
}

int PublisherKit::OpenReports() {
  // A report file made now is the player's alone, whatever the umask lets through
  const bool existed = ::access(reportFile_.c_str(), F_OK) == 0;
  const int fd = ::open(reportFile_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0 && !existed) ::fchmod(fd, 0600);
  return fd;
}

const std::string& PublisherKit::InstallId() {
  if (!installId_.empty()) return installId_;
  // Made up front so that every failure below still has an id to return, which then stays the same
  // for this run.
  const std::string candidate = NewInstallId();
  if (idFile_.empty()) {
    Log::Error("There is no data folder: A/B sample answers hold for this run only");
    return installId_ = candidate;
  }
  std::string error;
  // No text and no error falls through to creating the file.
  if (const std::optional<std::string> text = DataFile::Read(idFile_, error)) {
    const std::string id = TrimmedLine(*text);
    if (IsInstallId(id)) return installId_ = id;
    std::string failure;
    const std::optional<std::filesystem::path> movedTo = DataFile::MoveAside(idFile_, failure);
    if (!movedTo) {
      Log::Error("Install id file " + QuotedPath(idFile_) + " does not hold an install id; it could not be moved aside (" +
                 failure + "), so A/B sample answers hold for this run only");
      return installId_ = candidate;
    }
    Log::Error("Install id file " + QuotedPath(idFile_) + " does not hold an install id; moved it to " + QuotedPath(*movedTo) +
               " and made a new one");
  } else if (!error.empty()) {
    // The file is left alone here, since it may still hold a good id that a later start can read.
    Log::Error("Install id file " + QuotedPath(idFile_) + " could not be read (" + error +
               "); A/B sample answers hold for this run only");
    return installId_ = candidate;
  }
  if (!DataFolder::Ensure(idFile_.parent_path())) return installId_ = candidate;
  if (DataFile::CreateAtomically(idFile_, candidate + "\n", error)) return installId_ = candidate;
  if (error.empty()) {
    // Another engine on this folder made one first: share it
    const std::optional<std::string> text = DataFile::Read(idFile_, error);
    if (text && IsInstallId(TrimmedLine(*text))) return installId_ = TrimmedLine(*text);
  }
  Log::Error("Could not keep the install id in " + QuotedPath(idFile_) + " (" + (error.empty() ? "unreadable" : error) +
             "); A/B sample answers hold for this run only");
  return installId_ = candidate;
}

// The shift leaves only the top bit of the mixed hash, 0 or 1, which splits installs about evenly.
// Changing the hash, the separator or a test's name would reassign players.
bool PublisherKit::IsPlayerSample(const std::string& testName) {
  // The test name is part of the hash, so one player's answers to different tests are independent
  return (Mix(Fnv1a(InstallId() + "/" + testName)) >> 63) != 0;
}

PublisherKit& Publisher(Engine& engine) {
  PublisherKit* kit = engine.FindModule<PublisherKit>();
  if (kit == nullptr) {
    Misuse("dw::Publisher: this engine has no publisher kit; call dw::InstallPlatform(engine) after creating it");
  }
  return *kit;
}

}  // namespace dw
