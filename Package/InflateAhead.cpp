#include "Package/InflateAhead.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tabulon {
namespace {

// Blocks of this size amortise the hand-over between the threads; four
// of them waiting keep the parser fed through the inflater's hiccups.
constexpr size_t kBlock = 256 * 1024;
constexpr size_t kWaiting = 4;

// Thrown inside the inflating thread to unwind TZipArchive::Stream once
// the sink has failed.
struct TStopped {};

class TBlockQueue {
 public:
  // The inflating side: hands a full block over and gets an empty one
  // back; throws TStopped when the reading side has gone.
  void Put(std::string& block) {
    std::unique_lock lock(FMutex);
    FRoom.wait(lock, [this] { return FFull.size() < kWaiting || FStopped; });
    if (FStopped) throw TStopped{};
    FFull.push_back(std::move(block));
    block = TakeEmpty();
    FReady.notify_one();
  }

  void Finish(std::exception_ptr failure) {
    std::lock_guard lock(FMutex);
    FFinished = true;
    FFailure = std::move(failure);
    FReady.notify_one();
  }

  // The reading side: the next block, false once they are all read.
  bool Get(std::string& block) {
    std::unique_lock lock(FMutex);
    FReady.wait(lock, [this] { return !FFull.empty() || FFinished; });
    if (FFull.empty()) return false;
    if (!block.empty() || block.capacity() > 0) {
      block.clear();
      FEmpty.push_back(std::move(block));
    }
    block = std::move(FFull.front());
    FFull.pop_front();
    FRoom.notify_one();
    return true;
  }

  void Stop() {
    std::lock_guard lock(FMutex);
    FStopped = true;
    FRoom.notify_one();
  }

  std::exception_ptr Failure() {
    std::lock_guard lock(FMutex);
    return FFailure;
  }

 private:
  std::string TakeEmpty() {
    if (FEmpty.empty()) return {};
    std::string block = std::move(FEmpty.back());
    FEmpty.pop_back();
    return block;
  }

  std::mutex FMutex;
  std::condition_variable FReady;
  std::condition_variable FRoom;
  std::deque<std::string> FFull;
  std::vector<std::string> FEmpty;
  bool FFinished = false;
  bool FStopped = false;
  std::exception_ptr FFailure;
};

}  // namespace

void InflateAhead(const TZipArchive& archive, std::string_view name, uint64_t budget,
                  const std::function<void(std::string_view chunk)>& sink) {
  TBlockQueue queue;
  std::thread inflater;
  auto inflate = [&archive, name, budget, &queue] {
    std::exception_ptr failure;
    try {
      std::string block;
      block.reserve(kBlock);
      archive.Stream(name, budget, [&](std::string_view chunk) {
        block.append(chunk);
        if (block.size() >= kBlock) {
          queue.Put(block);
          block.reserve(kBlock);
        }
      });
      if (!block.empty()) queue.Put(block);
    } catch (const TStopped&) {
    } catch (...) {
      failure = std::current_exception();
    }
    queue.Finish(std::move(failure));
  };
  try {
    inflater = std::thread(inflate);
  } catch (const std::system_error&) {
    // No thread to be had: the same bytes, inflated in turn.
    archive.Stream(name, budget, sink);
    return;
  }
  try {
    std::string block;
    while (queue.Get(block)) sink(block);
  } catch (...) {
    queue.Stop();
    inflater.join();
    throw;
  }
  inflater.join();
  if (const std::exception_ptr failure = queue.Failure()) std::rethrow_exception(failure);
}

}  // namespace tabulon
