#include "analysis/ThreadPool.h"

#include <algorithm>
#include <exception>
#include <utility>

int ThreadPool::Cores() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

ThreadPool::ThreadPool(int threads) {
    SetThreads(threads);
}

ThreadPool::~ThreadPool() {
    stop();
}

void ThreadPool::SetThreads(int threads) {
    const int wanted = threads > 0 ? threads : Cores();
    if (wanted == threads_) return;
    stop();
    threads_ = wanted;
}

void ThreadPool::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = false;
    for (int worker = 1; worker < threads_; ++worker)
        workers_.emplace_back([this, worker] { serve(worker); });
}

void ThreadPool::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
    workers_.clear();
}

void ThreadPool::Run(int count, const std::function<void(int, int)>& task) {
    if (count <= 0) return;
    if (threads_ == 1 || count == 1) {
        for (int i = 0; i < count; ++i)
            task(i, 0);
        return;
    }
    if (workers_.empty()) start();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        running_ = 0;
        failure_ = nullptr;
        over_.store(false, std::memory_order_relaxed);
        ++job_;
        posted_.store(job_, std::memory_order_release);
    }
    wake_.notify_all();
    work(0);
    // The task belongs to the caller: Run may not return, nor let an exception leave,
    // while a worker still runs it.
    SpinWhile([this] { return !over_.load(std::memory_order_acquire); });
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return next_ >= count_ && running_ == 0; });
    task_ = nullptr;
    const std::exception_ptr failure = std::exchange(failure_, nullptr);
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
}

template <class Waiting> void ThreadPool::SpinWhile(Waiting&& waiting) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (waiting() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

void ThreadPool::serve(int worker) {
    long seen = 0;
    for (;;) {
        SpinWhile([&] { return posted_.load(std::memory_order_acquire) == seen; });
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || (job_ != seen && task_ != nullptr); });
            if (quit_) return;
            seen = job_;
        }
        work(worker);
    }
}

void ThreadPool::work(int worker) {
    for (;;) {
        int index;
        const std::function<void(int, int)>* task;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (task_ == nullptr || next_ >= count_) return;
            index = next_++;
            ++running_;
            task = task_;
        }
        std::exception_ptr thrown;
        try {
            (*task)(index, worker);
        } catch (...) {
            thrown = std::current_exception();
        }
        bool over;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (thrown) {
                // The first failure ends the job: no further task is handed out, and the
                // caller rethrows it once the tasks under way are done.
                if (!failure_) failure_ = thrown;
                next_ = count_;
            }
            --running_;
            over = next_ >= count_ && running_ == 0;
            if (over) over_.store(true, std::memory_order_release);
        }
        if (over) done_.notify_all();
    }
}
