// AtomicFile on a disk that fails: every way a write, flush, close or rename can fail or
// come up short leaves the previous file whole and reports why, and the preference store
// on top of it says so and keeps the progress in memory. A real full disk (a small tmpfs)
// confirms what the injected faults stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "support/FullDisk.h"
#include "support/HeadlessApp.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;
using Calls = AtomicFile::SystemCalls;

// Much shorter than the new text, so a partly overwritten file could not pass for either of the
// two.
const std::string kOldText = "the previous save, whole";
// Larger than one write call takes on a short-writing disk, so a save spans many.
const std::string kNewText(64 * 1024, 'n');

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty string, which matches neither text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in `dir`: a failed write must leave no temporary file behind.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, and the callers compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Fails the way a POSIX call does, with -1 and the cause in errno. Calls that return int cast the
// result.
ssize_t Refused(int error) {
  errno = error;
  return -1;
}

// The real calls with one of them changed.
Calls RealWith(const std::function<void(Calls&)>& change) {
  // Starts from the real calls, so a fault touches only the calls that `change` replaces and the
  // rest still act on the disk.
  Calls calls = AtomicFile::RealSystemCalls();
  change(calls);
  return calls;
}

// A disk with `room` bytes left: writes are cut to what fits, then refused.
Calls DiskWithRoom(std::size_t room) {
  return RealWith([room](Calls& c) {
    // `left` lives inside the lambda and counts down from call to call. With room for 1000 bytes,
    // a first write of 65536 returns 1000 and the next one is refused with ENOSPC.
    c.write = [left = room](int fd, const void* data, std::size_t size) mutable -> ssize_t {
      if (left == 0) return Refused(ENOSPC);
      const ssize_t n = ::write(fd, data, std::min(size, left));
      // Only bytes that reached the file use up room; a failed write returns -1 and must not be
      // subtracted.
      if (n > 0) left -= static_cast<std::size_t>(n);
      return n;
    };
  });
}

struct DiskFault {
  const char* name;
  // A factory and not a ready set of calls, because some faults carry a countdown. Each test that
  // calls it starts with the full room again.
  std::function<Calls()> calls;
  const char* reason;  // what the reason must say
};

const DiskFault kFaults[] = {
    {"FullDisk", [] { return DiskWithRoom(0); }, "No space left on device"},
    {"DiskFillsPartway", [] { return DiskWithRoom(1000); }, "No space left on device"},
    {"WriteTakesNothing",
     [] {
       return RealWith([](Calls& c) {
         c.write = [](int, const void*, std::size_t) -> ssize_t {
           // Clears errno so that the expected reason cannot come from a leftover code: a write
           // that takes 0 bytes without an error must itself be reported as a full disk.
           errno = 0;
           return 0;
         };
       });
     },
     "No space left on device"},
    {"DeviceErrorOnWrite",
     [] { return RealWith([](Calls& c) { c.write = [](int, const void*, std::size_t) { return Refused(EIO); }; }); },
     "cannot write the temporary file (Input/output error)"},
    {"FlushFails", [] { return RealWith([](Calls& c) { c.fsync = [](int) { return static_cast<int>(Refused(EIO)); }; }); },
     "cannot flush the temporary file to disk (Input/output error)"},
    {"CloseReportsALateWriteError",
     [] {
       return RealWith([](Calls& c) {
         // The descriptor is really closed before the failure is reported, so the fault leaks
         // nothing. Every byte was accepted by then, which makes this the last chance to notice a
         // write error before the rename.
         c.close = [](int fd) {
           ::close(fd);
           return static_cast<int>(Refused(EDQUOT));
         };
       });
     },
     "cannot close the temporary file (Disk quota exceeded)"},
    {"RenameRefused",
     [] {
       // The temporary file is complete at this point, so this fault checks the cleanup after
       // everything but the final step has worked.
       return RealWith(
           [](Calls& c) { c.rename = [](const char*, const char*) { return static_cast<int>(Refused(EACCES)); }; });
     },
     "cannot put the new file in place (Permission denied)"},
};

// GoogleTest finds this by argument-dependent lookup and prints the fault's name for a parameter
// instead of its raw bytes.
void PrintTo(const DiskFault& fault, std::ostream* out) { *out << fault.name; }

class FailingDisk : public ::testing::TestWithParam<DiskFault> {};

TEST_P(FailingDisk, KeepsThePreviousFileWholeAndSaysWhy) {
  // Each fault gets a directory of its own, so the listing below sees only the files of this case.
  const std::string dir = TestDataDir(std::string("AtomicFault") + GetParam().name);
  const std::string path = dir + "/save.json";
  ASSERT_EQ(AtomicFile::Write(path, kOldText), "");
  {
    // The override lasts until the end of the block. The first write above and the retry below
    // therefore run on the real calls.
    AtomicFile::SystemCallsOverride disk(GetParam().calls());
    const std::string reason = AtomicFile::Write(path, kNewText);
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << "reason: '" << reason << "'";
  }
  // Comparing inside EXPECT_TRUE keeps 64 KiB of text out of a failure message.
  EXPECT_TRUE(ReadFile(path) == kOldText) << "the previous file was replaced or torn";
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"save.json"});
  ASSERT_EQ(AtomicFile::Write(path, kNewText), "") << "a healthy disk writes again";
  EXPECT_TRUE(ReadFile(path) == kNewText);
}

TEST_P(FailingDisk, ThePreferenceStoreKeepsTheOldSaveOnDiskAndTheNewValuesInMemory) {
  const std::string path = TestDataDir(std::string("PrefsFault") + GetParam().name) + "/prefs.json";
  PreferenceStore store(path);
  store.SetInt("level", 7);
  ASSERT_TRUE(store.Save());
  store.SetInt("level", 8);
  store.SetString("payload", kNewText);
  // Drops earlier messages, so the log checks below can only be met by the save that fails here.
  log::ClearRecent();
  {
    AtomicFile::SystemCallsOverride disk(GetParam().calls());
    EXPECT_FALSE(store.Save());
  }
  EXPECT_TRUE(store.lastSaveFailed());
  EXPECT_TRUE(log::Contains("Preferences could not be saved to " + path));
  EXPECT_TRUE(log::Contains(GetParam().reason));
  EXPECT_EQ(store.GetInt("level"), 8);
  // A second store built on the same path reads what is on disk, while `store` still answers from
  // memory.
  EXPECT_EQ(PreferenceStore(path).GetInt("level"), 7) << "the save on disk must be the previous one, whole";
  // Nothing was set since the failure, so the failed save must not have marked the values as
  // written; this one has to store level 8.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.lastSaveFailed());
  EXPECT_EQ(PreferenceStore(path).GetInt("level"), 8);
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Faults, FailingDisk, ::testing::ValuesIn(kFaults),
                         [](const auto& param) { return std::string(param.param.name); });

// Hiccups a healthy disk has: the write is continued until every byte is in the file.
struct DiskHiccup {
  const char* name;
  std::function<Calls()> calls;
};

const DiskHiccup kHiccups[] = {
    {"ShortWrites",
     [] {
       return RealWith([](Calls& c) {
         // At 7 bytes a call the 65536 bytes need at least 9363 writes, the last with 2 bytes. A
         // writer that takes a short count for success or for failure does not pass.
         c.write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, std::min<std::size_t>(size, 7)); };
       });
     }},
    {"InterruptedWrites",
     [] {
       return RealWith([](Calls& c) {
         c.write = [interrupt = true](int fd, const void* data, std::size_t size) mutable -> ssize_t {
           // The flag starts true and flips first, so the first call writes up to 4096 bytes, the
           // second is interrupted, and so on by turns. EINTR means that nothing was written, so
           // the same bytes have to be offered again.
           interrupt = !interrupt;
           return interrupt ? Refused(EINTR) : ::write(fd, data, std::min<std::size_t>(size, 4096));
         };
       });
     }},
};

void PrintTo(const DiskHiccup& hiccup, std::ostream* out) { *out << hiccup.name; }

class HiccupingDisk : public ::testing::TestWithParam<DiskHiccup> {};

TEST_P(HiccupingDisk, StillWritesTheWholeText) {
  const std::string dir = TestDataDir(std::string("AtomicHiccup") + GetParam().name);
  const std::string path = dir + "/save.json";
  ASSERT_EQ(AtomicFile::Write(path, kOldText), "");
  {
    AtomicFile::SystemCallsOverride disk(GetParam().calls());
    EXPECT_EQ(AtomicFile::Write(path, kNewText), "");
  }
  EXPECT_TRUE(ReadFile(path) == kNewText) << "the file holds " << ReadFile(path).size() << " bytes";
  // A write that had to be continued must still end with its temporary file renamed away.
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"save.json"});
}

INSTANTIATE_TEST_SUITE_P(Hiccups, HiccupingDisk, ::testing::ValuesIn(kHiccups),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AtomicFileOnARealDisk, AFullTmpfsKeepsThePreviousSaveAndTheStoreSaysSo) {
  const std::string dir = TestDataDir("AtomicFullTmpfs");
  // The first callback saves while there is room and the second runs once the disk is full. The
  // second returns its complaints as text, so several can be reported at once, and no text means
  // that all its checks held.
  const FullDiskResult result = OnFullDisk(
      dir,
      [](const std::string& disk) {
        PreferenceStore store(disk + "/prefs.json");
        store.SetInt("level", 7);
        store.Save();
      },
      [](const std::string& disk) -> std::string {
        PreferenceStore store(disk + "/prefs.json");
        store.SetInt("level", 8);
        store.SetString("payload", kNewText);
        log::ClearRecent();
        std::string findings;
        if (store.Save()) findings += "a save on a full disk succeeded; ";
        if (!store.lastSaveFailed()) findings += "lastSaveFailed() is false; ";
        if (!log::Contains("No space left on device")) findings += "the log does not say the disk is full; ";
        if (PreferenceStore(disk + "/prefs.json").GetInt("level") != 7) findings += "the previous save was lost; ";
        // "filler" is the file that takes up the disk. The names are sorted, so any further name
        // would be a leftover of the failed save.
        if (FilesIn(disk) != std::vector<std::string>{"filler", "prefs.json"}) findings += "a temporary file was left; ";
        return findings;
      });
  // Where a full disk cannot be set up the test is skipped, since empty findings would then prove
  // nothing.
  if (!result.skipped.empty()) GTEST_SKIP() << "no full disk to try: " << result.skipped;
  EXPECT_EQ(result.findings, "");
}

}  // namespace
}  // namespace velto::test
