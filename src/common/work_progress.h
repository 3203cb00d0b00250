// How far a long piece of work has come, and whether it should stop. The work runs on a worker
// thread and writes `done` and `total` as it goes; the window reads them to draw its progress bar
// and sets `cancel` when the user presses Cancel. A function that takes a WorkProgress* accepts
// nullptr for "no one is watching".
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace gowb {

struct WorkProgress {
  std::atomic<long long> done{0};
  std::atomic<long long> total{0};  // 0: not known yet
  std::atomic<bool> cancel{false};

  // A short line beside the figures ("positions 1234"), written by the work, read by the window.
  void setNote(std::string text) {
    std::lock_guard<std::mutex> lock(noteMutex_);
    note_ = std::move(text);
  }
  std::string note() const {
    std::lock_guard<std::mutex> lock(noteMutex_);
    return note_;
  }

 private:
  mutable std::mutex noteMutex_;
  std::string note_;
};

// The helpers the work calls; all accept nullptr.
inline bool cancelRequested(const WorkProgress* p) { return p && p->cancel.load(std::memory_order_relaxed); }
inline void setTotal(WorkProgress* p, long long total) {
  if (p) p->total.store(total, std::memory_order_relaxed);
}
inline void setDone(WorkProgress* p, long long done) {
  if (p) p->done.store(done, std::memory_order_relaxed);
}

}  // namespace gowb
