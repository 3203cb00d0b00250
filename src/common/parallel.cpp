#include "common/parallel.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace gowb::detail {

namespace {

// The helper threads: they wait for jobs, join one, take its items until none is left, and wait
// again. A job is taken off the queue once it has the helpers it wants or its caller is done.
class Pool {
 public:
  static Pool& instance() {
    static Pool pool;
    return pool;
  }

  void run(WorkerJob& job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(&job);
      for (int more = job.wanted - idle_; more > 0 && threads_.size() < MAX_THREADS; --more)
        threads_.emplace_back([this] { help(); });
    }
    wake_.notify_all();
    // Whatever happens to the caller's items, no helper may touch the job once this returns.
    struct Release {
      Pool& pool;
      WorkerJob& job;
      ~Release() {
        job.next.store(job.n);
        std::unique_lock lock(pool.mutex_);
        if (job.wanted > 0) std::erase(pool.jobs_, &job);
        job.wanted = 0;
        pool.done_.wait(lock, [&] { return job.active == 0; });
      }
    } release{*this, job};
    job.loop();
  }

 private:
  static constexpr std::size_t MAX_THREADS = 1024;

  Pool() = default;
  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void help() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (stopping_) return;
      WorkerJob* job = jobs_.front();
      if (--job->wanted == 0) jobs_.pop_front();
      ++job->active;
      lock.unlock();
      job->loop();
      lock.lock();
      if (--job->active == 0) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<WorkerJob*> jobs_;
  std::vector<std::thread> threads_;
  int idle_ = 0;
  bool stopping_ = false;
};

}  // namespace

void runOnPool(WorkerJob& job) { Pool::instance().run(job); }

}  // namespace gowb::detail
