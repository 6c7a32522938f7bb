// The game can be killed at any moment (the OS reclaims a phone app without warning). A child
// process writes a stream of progress records, acknowledging each one over a pipe once the
// store call has returned; the parent kills it with SIGKILL mid-stream and reopens the store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

[[noreturn]] void writeForever(const std::string& path, int ackFd) {
  Log log;
  SettingsStore store(path, log);
  for (int i = 1;; ++i) {
    // The record first, then its counter: a reader may see the record one step ahead.
    if (!store.setString("SaveGame", std::to_string(i) + "|1") || !store.setInt("Counter", i))
      _exit(2);
    if (write(ackFd, &i, sizeof i) != sizeof i) _exit(3);
  }
}

// Kills the writer after `acks` acknowledgements; returns the last one received.
int killWriterAfter(const std::string& path, int acks) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    writeForever(path, fds[1]);
  }
  close(fds[1]);
  int last = 0, value = 0;
  while (last < acks && read(fds[0], &value, sizeof value) == sizeof value) last = value;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
  while (read(fds[0], &value, sizeof value) == sizeof value) last = value;  // acks in flight
  close(fds[0]);
  return last;
}

TEST(SettingsStoreKill, HoldsTheLastAcknowledgedRecordAfterSigkill) {
  sky::testing::TempFolder dir;
  for (int acks : {1, 37, 150}) {
    SCOPED_TRACE(acks);
    std::string path = dir.file("settings-" + std::to_string(acks) + ".db");
    int last = killWriterAfter(path, acks);
    ASSERT_GE(last, acks);

    Log log;
    SettingsStore store(path, log);
    EXPECT_TRUE(store.movedAsidePath().empty()) << "the store was whole after the kill";
    int counter = store.getInt("Counter", -1);
    EXPECT_GE(counter, last);
    EXPECT_LE(counter, last + 1);  // at most the write that was under way
    int record = std::stoi(store.getString("SaveGame", "-1"));
    EXPECT_TRUE(record == counter || record == counter + 1) << record << " vs " << counter;
  }
}

}  // namespace
}  // namespace sky
